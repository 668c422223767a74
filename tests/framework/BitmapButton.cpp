// The picture button: pressed in while the mouse is down, its message on the release (also when
// the pointer has left it), and a disabled button that ignores presses and casts no shadow.
#include <vector>

#include "PictureBarTesting.h"
#include "alBitmapButton.h"
#include "alHPictureBar.h"

using namespace picture_bar_testing;

namespace {

using BitmapButton = PictureTest;

// The two faces differ clearly in colour, so a single pixel tells which picture is drawn.
const rgb_color kReleased = {200, 40, 40, 255};
const rgb_color kPressed = {40, 40, 200, 255};

class OneButton : public PictureTest {
protected:
	void SetUp() override
	{
		PictureTest::SetUp();
		auto released = Picture(kReleased);
		auto pressed = Picture(kPressed);
		// The bar and both pictures are locals that end with SetUp, while the button lives on in
		// the window. It therefore cannot depend on any of them later.
		alHPictureBar bar(10, 30, window);
		button = bar.AddButton(released.get(), pressed.get(), new BMessage(7));
		ShowAndSettle(window);
	}
	BPoint Centre() { return TestDriver::OnScreen(button, BPoint(20, 20)); }

	alBitmapButton* button = nullptr;
};

TEST_F(OneButton, APressShowsThePressedFaceAndTheReleaseSendsTheMessage)
{
	ASSERT_TRUE(TestDriver::PressMouse(Centre()));
	EXPECT_EQ(ValueOf(button), 1);
	EXPECT_TRUE(Sent().empty());
	// The pressed picture begins further in: (4, 4) shows it, (3, 3) is black and (1, 1) white,
	// whereas (1, 1) belongs to the picture once the button is released.
	EXPECT_TRUE(SameColor(Pixel(button, BPoint(4, 4)), kPressed));
	EXPECT_TRUE(SameColor(Pixel(button, BPoint(3, 3)), kBlack));
	EXPECT_TRUE(SameColor(Pixel(button, BPoint(1, 1)), kWhite));
	Screenshot("bitmap-button-pressed");
	ASSERT_TRUE(TestDriver::ReleaseMouse(Centre()));
	EXPECT_EQ(ValueOf(button), 0);
	EXPECT_EQ(Sent(), std::vector<uint32>{7});
	EXPECT_TRUE(SameColor(Pixel(button, BPoint(1, 1)), kReleased));
}

TEST_F(OneButton, AReleaseAfterThePointerLeftStillSendsTheMessage)
{
	// Presses at the button's centre and releases at a point of the window outside the button.
	ASSERT_TRUE(TestDriver::Drag(Centre(), TestDriver::OnScreen(window, BPoint(300, 150))));
	EXPECT_EQ(ValueOf(button), 0);
	EXPECT_EQ(Sent(), std::vector<uint32>{7});
}

TEST_F(OneButton, ADisabledButtonIgnoresPressesAndHasNoShadow)
{
	ASSERT_TRUE(window->Lock());
	button->SetEnabled(false);
	button->Invalidate();
	window->Unlock();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	// This corner pixel would be dark if the shadow were drawn; on a disabled button the white
	// background shows.
	EXPECT_TRUE(SameColor(Pixel(button, BPoint(43, 43)), kWhite));
	ASSERT_TRUE(TestDriver::PressMouse(Centre()));
	EXPECT_EQ(ValueOf(button), 0);
	ASSERT_TRUE(TestDriver::ReleaseMouse(Centre()));
	EXPECT_TRUE(Sent().empty());
	EXPECT_TRUE(SameColor(Pixel(button, BPoint(1, 1)), kReleased));
}

TEST_F(BitmapButton, TheButtonKeepsCopiesOfTheCallersPictures)
{
	auto released = Picture(kReleased);
	alHPictureBar bar(10, 30, window);
	alBitmapButton* button = bar.AddButton(released.get(), released.get(), new BMessage(1));
	// The caller's picture is freed before the window is first shown, so the colour read below can
	// only come from the button's own copy.
	released.reset();
	ShowAndSettle(window);
	ASSERT_NE(button->B1, nullptr);
	EXPECT_NE(button->B1, button->B2);
	EXPECT_TRUE(SameColor(Pixel(button, BPoint(20, 20)), kReleased));
}

} // namespace
