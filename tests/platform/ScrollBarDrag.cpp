// A scroll bar moves by its arrows, pages on its trough and follows a dragged thumb, telling
// ValueChanged about each new value once; a held arrow or trough repeats; its target finds it
// wherever it stands.
#include <ScrollBar.h>

#include <cmath>

#include "ControlTesting.h"

using namespace control_testing;

namespace {

// Keeps each reported value in order, so tests can check the sequence of notifications and not
// just the final value. Values() hands out a copy taken under the lock, which later notifications
// cannot change while a test walks through it.
class RecordingBar : public BScrollBar {
public:
	using BScrollBar::BScrollBar;
	void ValueChanged(float value) override
	{
		{
			std::lock_guard<std::mutex> guard(lock);
			values.push_back(value);
		}
		// Called after the guard's scope has ended, so the lock covers the append alone and is not
		// held while the base class does its work.
		BScrollBar::ValueChanged(value);
	}
	std::vector<float> Values()
	{
		std::lock_guard<std::mutex> guard(lock);
		return values;
	}
	std::mutex lock;
	std::vector<float> values;
};

class ScrollBarDrag : public ControlTest {
protected:
	// Builds the whole view tree before the window is shown. Both bars get content as their
	// target, which shows 200 by 100 pixels, and they start with default steps and proportion;
	// tests that need others set them under the window's lock.
	void SetUp() override
	{
		ControlTest::SetUp();
		window = MakeWindow();
		content = new BView(BRect(10, 10, 209, 109), "content", B_FOLLOW_NONE, B_WILL_DRAW);
		window->AddChild(content);
		vertical =
		    new RecordingBar(BRect(211, 10, 225, 109), "vertical", content, 0, 300, B_VERTICAL);
		window->AddChild(vertical);
		// The horizontal bar stands inside another view: its target still finds it.
		auto* holder = new BView(BRect(0, 110, 300, 140), "holder", B_FOLLOW_NONE, 0);
		holder->SetViewColor(216, 216, 216);
		// This frame is in the holder's coordinates, not the window's.
		horizontal =
		    new RecordingBar(BRect(10, 1, 209, 15), "horizontal", content, 0, 100, B_HORIZONTAL);
		holder->AddChild(horizontal);
		window->AddChild(holder);
		ShowAndSettle(window);
	}
	// Test points are in the bar's own coordinates, but the driver takes screen positions.
	BPoint OnBar(BScrollBar* bar, BPoint point) { return TestDriver::OnScreen(bar, point); }

	CommandWindow* window = nullptr;
	BView* content = nullptr;
	RecordingBar* vertical = nullptr;
	RecordingBar* horizontal = nullptr;
};

TEST_F(ScrollBarDrag, DraggingTheThumbReportsEachValueOnceAndScrollsTheTarget)
{
	BRect thumb = vertical->ThumbFrame();
	// Three pixels below the thumb's top, so the press lands on the thumb and not on the trough.
	BPoint grab((thumb.left + thumb.right) / 2, thumb.top + 3);
	BPoint end(grab.x, grab.y + 40);
	ASSERT_TRUE(TestDriver::MoveMouse(OnBar(vertical, grab)));
	ASSERT_TRUE(TestDriver::PressMouse(OnBar(vertical, grab)));
	// One pixel per move gives the bar 40 chances to report. With a 70-pixel trough and an
	// 18-pixel thumb, 52 pixels of travel cover 300, so 40 pixels come to about 231, short of the
	// maximum.
	for (float y = grab.y + 1; y <= end.y; y += 1)
		ASSERT_TRUE(
		    TestDriver::MoveMouse(OnBar(vertical, BPoint(grab.x, y)), B_PRIMARY_MOUSE_BUTTON));
	// Moving back and forth over the same place gives nothing new.
	ASSERT_TRUE(TestDriver::MoveMouse(OnBar(vertical, end), B_PRIMARY_MOUSE_BUTTON));
	Screenshot(window, "scroll-bars-dragging");
	ASSERT_TRUE(TestDriver::ReleaseMouse(OnBar(vertical, end)));

	std::vector<float> values = vertical->Values();
	ASSERT_GE(values.size(), 20u);
	// Strictly rising values also rule out repeats, since an equal neighbour fails the comparison.
	for (size_t i = 1; i < values.size(); i++)
		EXPECT_LT(values[i - 1], values[i]) << "at " << i;
	EXPECT_EQ(values.back(), vertical->Value());
	EXPECT_GT(vertical->Value(), 0);
	EXPECT_LT(vertical->Value(), 300);
	// Scrolling down by some amount moves the target's origin up by the same amount, hence the
	// minus sign.
	EXPECT_FLOAT_EQ(content->Origin().y, -vertical->Value());

	// Dragged far beyond the end: held at the maximum.
	thumb = vertical->ThumbFrame();
	// The first drag moved the thumb, so the grab point has to be worked out from its new frame.
	BPoint again((thumb.left + thumb.right) / 2, thumb.top + 3);
	ASSERT_TRUE(TestDriver::Drag(OnBar(vertical, again), OnBar(vertical, BPoint(again.x, 600))));
	EXPECT_FLOAT_EQ(vertical->Value(), 300);
	EXPECT_FLOAT_EQ(vertical->Values().back(), 300);
}

TEST_F(ScrollBarDrag, ArrowsStepAndTheTroughPages)
{
	Locked(window, [&] { horizontal->SetSteps(5, 40); });
	BRect bounds = horizontal->Bounds();
	struct Click {
		const char* where;
		BPoint point;
		float value;
	};
	// The clicks build on one another, so their order matters: 0 stays 0 at the minimum, then 5,
	// 10, 10 + 40 = 50, 50 + 40 = 90 and 90 - 5 = 85.
	const Click clicks[] = {
	    {"start arrow at the minimum", BPoint(3, 7), 0},
	    {"end arrow", BPoint(bounds.right - 3, 7), 5},
	    {"end arrow again", BPoint(bounds.right - 3, 7), 10},
	    {"trough after the thumb", BPoint(bounds.right - 20, 7), 50},
	    {"trough after the thumb, held at the end", BPoint(bounds.right - 20, 7), 90},
	    {"start arrow", BPoint(3, 7), 85},
	};
	for (const Click& click : clicks) {
		SCOPED_TRACE(click.where);
		ASSERT_TRUE(TestDriver::Click(OnBar(horizontal, click.point)));
		EXPECT_FLOAT_EQ(horizontal->Value(), click.value);
	}
	// At 85 of 100 the thumb stands far enough right for this point to lie on the trough before
	// it; one page back gives 85 - 40 = 45.
	ASSERT_TRUE(TestDriver::Click(OnBar(horizontal, BPoint(bounds.left + 20, 7))));
	EXPECT_FLOAT_EQ(horizontal->Value(), 45) << "trough before the thumb pages back";
}

TEST_F(ScrollBarDrag, AHeldArrowRepeatsUntilReleased)
{
	BRect bounds = vertical->Bounds();
	BPoint arrow = OnBar(vertical, BPoint(7, bounds.bottom - 3));
	ASSERT_TRUE(TestDriver::MoveMouse(arrow));
	ASSERT_TRUE(TestDriver::PressMouse(arrow));
	EXPECT_GE(vertical->Value(), 16) << "the press steps at once";
	// Reads the value under the window's lock, because the bar keeps stepping while the test
	// polls. Four steps of 16 can only come from repeating, as the mouse was pressed once.
	EXPECT_TRUE(kivrel_test::WaitUntil([&] {
		window->Lock();
		float value = vertical->Value();
		window->Unlock();
		return value >= 4 * 16;
	})) << "held, it goes on stepping";
	ASSERT_TRUE(TestDriver::ReleaseMouse(arrow));
	float released = vertical->Value();
	// This needs the release to come before the bar reaches its end: 18 steps give 288, and being
	// held at 300 would leave a remainder of 12.
	EXPECT_EQ(std::fmod(released, 16.0f), 0) << "by whole steps";
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_FLOAT_EQ(vertical->Value(), released) << "released, it stops";
	std::vector<float> values = vertical->Values();
	for (size_t i = 1; i < values.size(); i++)
		EXPECT_FLOAT_EQ(values[i] - values[i - 1], 16) << "at " << i;
}

TEST_F(ScrollBarDrag, AHeldTroughPagesUntilTheThumbReachesThePointer)
{
	// The trough runs from 15 to 84 with an 18-pixel thumb; paging by 89 of 300 takes the thumb
	// under the point in three pages, short of the end.
	BPoint trough(7, 70);
	ASSERT_TRUE(TestDriver::MoveMouse(OnBar(vertical, trough)));
	ASSERT_TRUE(TestDriver::PressMouse(OnBar(vertical, trough)));
	EXPECT_TRUE(kivrel_test::WaitUntil([&] {
		bool under = false;
		window->Lock();
		under = vertical->ThumbFrame().Contains(trough);
		window->Unlock();
		return under;
	}));
	// The button is still down here, so a fourth page would show up in the list below.
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	// The 52 pixels of travel put the thumb's top near 15 + 178 / 300 * 52 = 46 after two pages,
	// ending above 70. At 267 the top is near 61 and the thumb covers the pointer.
	EXPECT_EQ(vertical->Values(), (std::vector<float>{89, 178, 267}));
	ASSERT_TRUE(TestDriver::ReleaseMouse(OnBar(vertical, trough)));
}

TEST_F(ScrollBarDrag, TheTargetFindsItsBarsAndRangesHoldTheValue)
{
	EXPECT_EQ(content->ScrollBar(B_VERTICAL), vertical);
	EXPECT_EQ(content->ScrollBar(B_HORIZONTAL), horizontal);
	// Narrowing the range pulls the value from 250 to 100 and reports that as a change of its own,
	// which is why two values are expected.
	Locked(window, [&] {
		vertical->SetValue(250);
		vertical->SetRange(0, 100);
	});
	EXPECT_FLOAT_EQ(vertical->Value(), 100);
	EXPECT_EQ(vertical->Values(), (std::vector<float>{250, 100}));
	Locked(window, [&] {
		// A maximum below the minimum is taken as the minimum, so the range becomes 0 to 0 and the
		// following 5 is held at 0.
		vertical->SetRange(0, -20);
		vertical->SetValue(5);
	});
	float min = -1, max = -1;
	vertical->GetRange(&min, &max);
	EXPECT_EQ(min, 0);
	EXPECT_EQ(max, 0);
	EXPECT_FLOAT_EQ(vertical->Value(), 0);
	EXPECT_FALSE(vertical->ThumbFrame().IsValid()) << "a bar that cannot move has no thumb";
	Screenshot(window, "scroll-bars-vertical-cannot-move");
	// The bar leaves its parent before it is deleted, all under the window's lock. The fixture's
	// pointer dangles from here on and must not be used again.
	Locked(window, [&] {
		horizontal->RemoveSelf();
		delete horizontal;
	});
	EXPECT_EQ(content->ScrollBar(B_HORIZONTAL), nullptr);
}

TEST_F(ScrollBarDrag, TheThumbShowsTheProportion)
{
	// BRect edges are inclusive, so a length in pixels is the width plus one: 10 to 209 is 200
	// pixels.
	auto length = [](BScrollBar* bar) { return bar->ThumbFrame().Width() + 1; };
	float trough = horizontal->TroughFrame().Width() + 1;
	// The target shows 200 of 200 + 100 pixels.
	EXPECT_NEAR(length(horizontal), trough * 2 / 3, 1);
	Locked(window, [&] { horizontal->SetProportion(0.25f); });
	EXPECT_NEAR(length(horizontal), trough / 4, 1);
	Locked(window, [&] { horizontal->SetProportion(0.001f); });
	EXPECT_GE(length(horizontal), 12) << "never too small to grab";
	Screenshot(window, "scroll-bars");
}

} // namespace
