// The mouse wheel reaches the view under the pointer as B_MOUSE_WHEEL_CHANGED; a view that does
// not handle it scrolls by its bars, or lets a scrolled parent take it. Shift turns the wheel
// sideways, and a trackpad's fractions of a notch add up to whole pixels.
#include <ScrollBar.h>

#include <cmath>

#include "ControlTesting.h"

using namespace control_testing;

namespace {

// Keeps the wheel messages that reach it instead of scrolling.
class WheelRecorder : public BView {
public:
	WheelRecorder(BRect frame) : BView(frame, "recorder", B_FOLLOW_NONE, B_WILL_DRAW) {}
	void MessageReceived(BMessage* message) override
	{
		if (message->what != B_MOUSE_WHEEL_CHANGED) {
			BView::MessageReceived(message);
			return;
		}
		std::lock_guard<std::mutex> guard(lock);
		message->FindFloat("be:wheel_delta_x", &dx);
		message->FindFloat("be:wheel_delta_y", &dy);
		turns++;
	}
	std::mutex lock;
	float dx = 0, dy = 0;
	int turns = 0;
};

class MouseWheel : public ControlTest {
protected:
	void SetUp() override
	{
		ControlTest::SetUp();
		window = MakeWindow();
		content = new BView(BRect(10, 10, 209, 109), "content", B_FOLLOW_NONE, B_WILL_DRAW);
		child = new BView(BRect(20, 20, 59, 59), "child", B_FOLLOW_NONE, B_WILL_DRAW);
		content->AddChild(child);
		window->AddChild(content);
		vertical =
		    new BScrollBar(BRect(211, 10, 225, 109), "vertical", content, 0, 300, B_VERTICAL);
		window->AddChild(vertical);
		horizontal =
		    new BScrollBar(BRect(10, 111, 209, 125), "horizontal", content, 0, 100, B_HORIZONTAL);
		window->AddChild(horizontal);
		recorder = new WheelRecorder(BRect(250, 10, 349, 109));
		window->AddChild(recorder);
		ShowAndSettle(window);
	}
	static BPoint On(BView* view, BPoint point) { return TestDriver::OnScreen(view, point); }

	CommandWindow* window = nullptr;
	BView* content = nullptr;
	BView* child = nullptr;
	BScrollBar* vertical = nullptr;
	BScrollBar* horizontal = nullptr;
	WheelRecorder* recorder = nullptr;
};

// Bars without steps of their own move 16 pixels a small step, three steps a notch.
TEST_F(MouseWheel, TheViewUnderThePointerScrollsByItsBarsOrItsParentsBars)
{
	struct Turn {
		const char* what;
		BView* over;
		float dx, dy;
		uint32 modifiers;
		float vertical, horizontal;
	};
	const Turn turns[] = {
	    {"a notch down over the content", content, 0, 1, 0, 48, 0},
	    {"two notches down", content, 0, 2, 0, 144, 0},
	    {"a notch up", content, 0, -1, 0, 96, 0},
	    {"Shift turns the wheel sideways", content, 0, 1, B_SHIFT_KEY, 96, 48},
	    {"a sideways wheel, held at the end", content, 2, 0, 0, 96, 100},
	    {"over a child without bars: its parent scrolls", child, -1, -1, 0, 48, 52},
	    {"over the bar itself", vertical, 0, 1, 0, 96, 52},
	    {"over the horizontal bar, a plain wheel moves it", horizontal, 0, -1, 0, 96, 4},
	    {"far beyond the end: held there", content, 0, 40, 0, 300, 4},
	};
	for (const Turn& turn : turns) {
		SCOPED_TRACE(turn.what);
		ASSERT_TRUE(
		    TestDriver::TurnWheel(On(turn.over, BPoint(5, 5)), turn.dx, turn.dy, turn.modifiers));
		EXPECT_FLOAT_EQ(vertical->Value(), turn.vertical);
		EXPECT_FLOAT_EQ(horizontal->Value(), turn.horizontal);
		EXPECT_EQ(content->Origin(), BPoint(-turn.horizontal, -turn.vertical));
	}
	EXPECT_EQ(recorder->turns, 0);
	Screenshot(window, "mouse-wheel-scrolled");
}

TEST_F(MouseWheel, ATrackpadsFractionsAddUpToWholePixels)
{
	// A 32nd of a notch is a pixel and a half: the target moves by whole pixels only, and eight
	// such turns make twelve.
	std::vector<float> seen;
	for (int i = 0; i < 8; i++) {
		ASSERT_TRUE(TestDriver::TurnWheel(On(content, BPoint(5, 5)), 0, 1.0f / 32));
		seen.push_back(vertical->Value());
	}
	EXPECT_EQ(seen, (std::vector<float>{1, 3, 4, 6, 7, 9, 10, 12}));
	// Turned back, the saved-up half pixel is not paid first.
	ASSERT_TRUE(TestDriver::TurnWheel(On(content, BPoint(5, 5)), 0, -1.0f / 32));
	EXPECT_FLOAT_EQ(vertical->Value(), 11);
	EXPECT_EQ(content->Origin(), BPoint(0, -11));
}

TEST_F(MouseWheel, AViewThatHandlesTheWheelGetsTheDeltas)
{
	ASSERT_TRUE(TestDriver::TurnWheel(On(recorder, BPoint(50, 50)), -0.5f, 1.5f));
	std::lock_guard<std::mutex> guard(recorder->lock);
	EXPECT_EQ(recorder->turns, 1);
	EXPECT_FLOAT_EQ(recorder->dx, -0.5f);
	EXPECT_FLOAT_EQ(recorder->dy, 1.5f);
	EXPECT_FLOAT_EQ(vertical->Value(), 0) << "it reached no other view";
}

TEST_F(MouseWheel, AWindowBehindTheActiveOneScrollsTooButNotOneAModalWindowBlocks)
{
	auto* front = new BWindow(BRect(600, 100, 799, 299), "front", B_TITLED_WINDOW, 0);
	ShowAndSettle(front);
	ASSERT_TRUE(front->IsActive());
	ASSERT_TRUE(TestDriver::TurnWheel(On(content, BPoint(5, 5)), 0, 1));
	EXPECT_FLOAT_EQ(vertical->Value(), 48);
	EXPECT_TRUE(front->IsActive()) << "the wheel activates nothing";

	auto* modal = new BWindow(BRect(600, 400, 799, 499), "modal", B_MODAL_WINDOW_LOOK,
	                          B_MODAL_APP_WINDOW_FEEL, 0);
	ShowAndSettle(modal);
	ASSERT_TRUE(TestDriver::TurnWheel(On(content, BPoint(5, 5)), 0, 1));
	EXPECT_FLOAT_EQ(vertical->Value(), 48);
	for (BWindow* other : {modal, front}) {
		ASSERT_TRUE(other->Lock());
		other->Quit();
	}
}

} // namespace
