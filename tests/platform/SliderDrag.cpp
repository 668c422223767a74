// A slider follows the pointer within its limits and sends its message once, on the release;
// the arrow keys move it by one while it has the focus.
#include <Slider.h>

#include "ControlTesting.h"

using namespace control_testing;

namespace {

// Drives a BSlider in a shown window with the test driver's mouse and keys, and checks its value,
// its drawing and the messages its window receives. The fixture builds a WatchedSlider with the
// range 30 to 100, adds it before the window is shown and lets the window settle. Mouse points are
// worked out from the slider's own frames and turned into screen coordinates. Direct calls that
// change the slider run inside Locked. Codes() keeps growing during a test, so the expected counts
// are running totals.
constexpr uint32 kFieldResize = 17;

// Records every value the slider takes.
class WatchedSlider : public BSlider {
public:
	using BSlider::BSlider;
	// Records Value() after the base class has run, not the argument, so the list holds what the
	// slider really took: SetValue(500) is recorded as 100.
	void SetValue(int32 value) override
	{
		BSlider::SetValue(value);
		std::lock_guard<std::mutex> guard(lock);
		seen.push_back(Value());
	}
	// Returns a copy, so a test can walk the values without holding the lock.
	std::vector<int32> Seen()
	{
		std::lock_guard<std::mutex> guard(lock);
		return seen;
	}
	std::mutex lock;
	std::vector<int32> seen;
};

class SliderDrag : public ControlTest {
protected:
	void SetUp() override
	{
		ControlTest::SetUp();
		window = MakeWindow(500, 400);
		slider = new WatchedSlider(BRect(350, 30, 500, 60), "non", "Field size",
		                           new BMessage(kFieldResize), 30, 100, B_TRIANGLE_THUMB,
		                           B_FOLLOW_LEFT | B_FOLLOW_TOP,
		                           B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
		window->AddChild(slider);
		ShowAndSettle(window);
	}
	// Midway across the thumb and 3 above its bottom edge, on screen. The thumb moves with the
	// value, so this has to be asked again before each drag.
	BPoint ThumbCentre()
	{
		BRect thumb = slider->ThumbFrame();
		return TestDriver::OnScreen(slider,
		                            BPoint((thumb.left + thumb.right) / 2, thumb.bottom - 3));
	}

	CommandWindow* window = nullptr;
	WatchedSlider* slider = nullptr;
};

TEST_F(SliderDrag, StartsAtItsMinimum)
{
	EXPECT_EQ(slider->Value(), 30);
	Screenshot(window, "slider-triangle");
}

TEST_F(SliderDrag, DraggedToTheEndItSendsOneMessageWithTheMaximumAndNeverLeavesTheRange)
{
	BPoint start = ThumbCentre();
	// The slider is only 150 wide, so 400 to the right is well past its end.
	BPoint farRight(start.x + 400, start.y + 30);
	ASSERT_TRUE(TestDriver::MoveMouse(start));
	ASSERT_TRUE(TestDriver::PressMouse(start));
	for (int32 step = 1; step <= 10; step++) {
		// Moves 40 further each step, from start.x + 40 to start.x + 400, on one height; only the
		// release is 30 lower.
		BPoint at(start.x + (farRight.x - start.x) * step / 10, start.y);
		ASSERT_TRUE(TestDriver::MoveMouse(at, B_PRIMARY_MOUSE_BUTTON));
		if (step == 3)
			Screenshot(window, "slider-dragging");
	}
	EXPECT_TRUE(window->Codes().empty()) << "nothing is sent before the release";
	ASSERT_TRUE(TestDriver::ReleaseMouse(farRight));
	EXPECT_EQ(window->Codes(), std::vector<uint32>{kFieldResize});
	EXPECT_EQ(slider->Value(), 100);
	// Looks at the values taken on the way as well, since a value outside the range could be
	// corrected before the final check.
	for (int32 value : slider->Seen()) {
		EXPECT_GE(value, 30);
		EXPECT_LE(value, 100);
	}
	// And back beyond the left end.
	ASSERT_TRUE(TestDriver::Drag(ThumbCentre(), TestDriver::OnScreen(slider, BPoint(-300, 20))));
	EXPECT_EQ(slider->Value(), 30);
	EXPECT_EQ(window->Codes().size(), 2u);
}

TEST_F(SliderDrag, AtEitherEndTheThumbIsDrawnWholeInsideTheWindow)
{
	// The slider's frame reaches one pixel past the window's right edge, as in the main window.
	for (int32 value : {100, 30}) {
		SCOPED_TRACE(value);
		Locked(window, [&] { slider->SetValue(value); });
		// The thumb's frame is in the slider's coordinates; adding the slider's left-top puts it
		// in the window's, where Bounds and PixelAt are compared.
		BRect thumb = slider->ThumbFrame().OffsetByCopy(slider->Frame().left, slider->Frame().top);
		EXPECT_TRUE(window->Bounds().Contains(thumb)) << thumb.left << ".." << thumb.right;
		// The triangle's two bottom corners are both drawn in its outline's colour.
		rgb_color left = TestDriver::PixelAt(window, thumb.LeftBottom());
		rgb_color right = TestDriver::PixelAt(window, thumb.RightBottom());
		EXPECT_TRUE(SameColor(left, right));
		// Two corners showing mere background would also match each other, so the right one must
		// differ from the pixel two rows below it.
		EXPECT_FALSE(
		    SameColor(right, TestDriver::PixelAt(window, thumb.RightBottom() + BPoint(0, 2))))
		    << "the corner stands out from what is below it";
		Screenshot(window, value == 100 ? "slider-at-maximum" : "slider-at-minimum");
	}
}

TEST_F(SliderDrag, AClickOnTheRailMovesTheThumbThere)
{
	BRect bar = slider->BarFrame();
	BPoint middle((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2);
	ASSERT_TRUE(TestDriver::Click(TestDriver::OnScreen(slider, middle)));
	// Halfway between 30 and 100 is 65; the tolerance of 1 allows for rounding to a pixel.
	EXPECT_NEAR(slider->Value(), 65, 1);
	EXPECT_EQ(window->Codes().size(), 1u);
	EXPECT_EQ(slider->ValueForPoint(BPoint(bar.right, 0)), 100);
	EXPECT_EQ(slider->ValueForPoint(BPoint(bar.left, 0)), 30);
}

TEST_F(SliderDrag, ArrowKeysMoveItByOneWhileFocused)
{
	const char right[] = {B_RIGHT_ARROW, 0};
	const char left[] = {B_LEFT_ARROW, 0};
	const char up[] = {B_UP_ARROW, 0};
	ASSERT_TRUE(TestDriver::TypeKey(right));
	EXPECT_EQ(slider->Value(), 30) << "not focused";
	Locked(window, [&] { slider->MakeFocus(true); });
	// A key with the value and the total number of messages expected after it. From 30 the values
	// run 30, 31, 32, 31, and up counts like right.
	struct Key {
		const char* key;
		int32 value;
		size_t messages;
	};
	const Key keys[] = {
	    {left, 30, 0}, // already at the minimum: nothing changes, nothing is sent
	    {right, 31, 1},
	    {up, 32, 2},
	    {left, 31, 3},
	};
	for (const Key& key : keys) {
		ASSERT_TRUE(TestDriver::TypeKey(key.key));
		EXPECT_EQ(slider->Value(), key.value);
		EXPECT_EQ(window->Codes().size(), key.messages);
	}
	Screenshot(window, "slider-focused");
}

TEST_F(SliderDrag, ValuesAndLimitsFromTheProgramAreHeldInOrder)
{
	Locked(window, [&] { slider->SetValue(500); });
	EXPECT_EQ(slider->Value(), 100);
	Locked(window, [&] { slider->SetValue(-7); });
	EXPECT_EQ(slider->Value(), 30);
	int32 minimum = 0, maximum = 0;
	Locked(window, [&] {
		// The limits are given the wrong way round and come back as 40 and 80. The value, 30 until
		// now, lies below the new minimum and is raised to 40.
		slider->SetLimits(80, 40);
		slider->GetLimits(&minimum, &maximum);
	});
	EXPECT_EQ(minimum, 40);
	EXPECT_EQ(maximum, 80);
	EXPECT_EQ(slider->Value(), 40);
	EXPECT_TRUE(window->Codes().empty()) << "the program's own changes send nothing";
}

TEST_F(SliderDrag, TheBlockThumbAndTheDisabledSlider)
{
	auto* block =
	    new BSlider(BRect(20, 100, 219, 140), "block", "Block thumb", new BMessage(1), 0, 10);
	auto* disabled =
	    new BSlider(BRect(20, 160, 219, 200), "off", "Disabled", new BMessage(2), 0, 10);
	// The window is already on screen, so the children are added and set up under its lock. The
	// value 6 is set before disabling, so the click has something to leave unchanged.
	Locked(window, [&] {
		window->AddChild(block);
		window->AddChild(disabled);
		block->SetValue(4);
		disabled->SetValue(6);
		disabled->SetEnabled(false);
	});
	ASSERT_TRUE(TestDriver::Click(TestDriver::OnScreen(disabled, BPoint(200, 30))));
	EXPECT_EQ(disabled->Value(), 6);
	EXPECT_TRUE(window->Codes().empty());
	Screenshot(window, "slider-block-and-disabled");
}

} // namespace
