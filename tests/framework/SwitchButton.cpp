// The picture switch: the states 0, 3, 2, 4 and back to 0 with the message of each press, the
// face of each state, a disabled switch that still completes a press, and a value set from
// outside.
#include <vector>

#include "PictureBarTesting.h"
#include "alHPictureBar.h"
#include "alSwitchButton.h"

using namespace picture_bar_testing;

namespace {

constexpr uint32 kTurnedOn = 30;
constexpr uint32 kTurnedOff = 31;

const rgb_color kOffPicture = {200, 40, 40, 255};
const rgb_color kOnPicture = {40, 40, 200, 255};

class SwitchButton : public PictureTest {
protected:
	void SetUp() override
	{
		PictureTest::SetUp();
		auto off = Picture(kOffPicture);
		auto on = Picture(kOnPicture);
		alHPictureBar bar(10, 30, window);
		toggle =
		    bar.AddSwitch(off.get(), on.get(), new BMessage(kTurnedOn), new BMessage(kTurnedOff));
		ShowAndSettle(window);
	}
	BPoint Centre() { return TestDriver::OnScreen(toggle, BPoint(20, 20)); }
	void SetEnabled(bool enabled)
	{
		ASSERT_TRUE(window->Lock());
		toggle->SetEnabled(enabled);
		window->Unlock();
	}

	alSwitchButton* toggle = nullptr;
};

struct Step {
	const char* what;
	bool press;
	int32 value;
	std::vector<uint32> sent;
	// Where the face starts and which picture it shows.
	float faceAt;
	rgb_color picture;
};

TEST_F(SwitchButton, EachPressFlipsItAndSendsTheMessageOfTheNewState)
{
	const std::vector<Step> steps = {
	    {"press while off", true, 3, {kTurnedOn}, 4, kOnPicture},
	    {"release", false, 2, {kTurnedOn}, 3, kOnPicture},
	    {"press while on", true, 4, {kTurnedOn, kTurnedOff}, 4, kOnPicture},
	    {"release", false, 0, {kTurnedOn, kTurnedOff}, 0, kOffPicture},
	};
	for (const Step& step : steps) {
		SCOPED_TRACE(step.what);
		ASSERT_TRUE(step.press ? TestDriver::PressMouse(Centre())
		                       : TestDriver::ReleaseMouse(Centre()));
		EXPECT_EQ(ValueOf(toggle), step.value);
		EXPECT_EQ(Sent(), step.sent);
		EXPECT_TRUE(SameColor(Pixel(toggle, BPoint(step.faceAt, step.faceAt)), kBlack));
		EXPECT_TRUE(
		    SameColor(Pixel(toggle, BPoint(step.faceAt + 2, step.faceAt + 2)), step.picture));
		if (step.value == 3)
			Screenshot("switch-held-down");
		if (step.value == 2)
			Screenshot("switch-on");
	}
	// Held down, the outline reaches one pixel further than the face; latched on it does not.
	ASSERT_TRUE(TestDriver::PressMouse(Centre()));
	EXPECT_TRUE(SameColor(Pixel(toggle, BPoint(44, 44)), kBlack));
	ASSERT_TRUE(TestDriver::ReleaseMouse(Centre()));
	EXPECT_TRUE(SameColor(Pixel(toggle, BPoint(44, 44)), kShadow));
}

TEST_F(SwitchButton, ADisabledSwitchIgnoresPressesButCompletesOneThatBeganBefore)
{
	ASSERT_TRUE(TestDriver::PressMouse(Centre()));
	SetEnabled(false);
	ASSERT_TRUE(TestDriver::ReleaseMouse(Centre()));
	EXPECT_EQ(ValueOf(toggle), 2);

	ASSERT_TRUE(TestDriver::Click(Centre()));
	EXPECT_EQ(ValueOf(toggle), 2);
	EXPECT_EQ(Sent(), std::vector<uint32>{kTurnedOn});

	SetEnabled(true);
	ASSERT_TRUE(TestDriver::PressMouse(Centre()));
	SetEnabled(false);
	ASSERT_TRUE(TestDriver::ReleaseMouse(Centre()));
	EXPECT_EQ(ValueOf(toggle), 0);
	EXPECT_EQ(Sent(), (std::vector<uint32>{kTurnedOn, kTurnedOff}));
	// Disabled, it draws without the shadow.
	EXPECT_TRUE(SameColor(Pixel(toggle, BPoint(43, 43)), kWhite));
}

TEST_F(SwitchButton, AValueSetFromOutsideShowsItOnWithoutAMessage)
{
	ASSERT_TRUE(window->Lock());
	toggle->SetValue(2);
	window->Unlock();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_TRUE(SameColor(Pixel(toggle, BPoint(5, 5)), kOnPicture));
	EXPECT_TRUE(Sent().empty());
	ASSERT_TRUE(TestDriver::Click(Centre()));
	EXPECT_EQ(ValueOf(toggle), 0);
	EXPECT_EQ(Sent(), std::vector<uint32>{kTurnedOff});

	// Values with no face of their own show only the background and the shadow.
	ASSERT_TRUE(window->Lock());
	toggle->SetValue(1);
	window->Unlock();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_TRUE(SameColor(Pixel(toggle, BPoint(20, 20)), kShadow));
	EXPECT_TRUE(SameColor(Pixel(toggle, BPoint(1, 1)), kWhite));
}

} // namespace
