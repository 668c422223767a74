// A window's frame: the program's own moves and resizes are reported once, child views follow
// the resize by their resizing modes, and the window manager's gestures become messages.
#include <Screen.h>

#include <atomic>

#include "WindowTesting.h"

using namespace window_testing;

namespace {

// The hooks run on the window's thread and the tests read the records from their own, so the lists
// are guarded by a mutex and the two switches are atomic.
class CountingWindow : public BWindow {
public:
	CountingWindow(BRect frame) : BWindow(frame, "counting", B_TITLED_WINDOW, 0) {}
	void FrameMoved(BPoint where) override
	{
		std::lock_guard<std::mutex> guard(lock);
		moves.push_back(where);
	}
	void FrameResized(float width, float height) override
	{
		std::lock_guard<std::mutex> guard(lock);
		resizes.push_back(BPoint(width, height));
	}
	void DispatchMessage(BMessage* message, BHandler* target) override
	{
		// The window minimizes itself in the base class's handling of this message, so returning
		// early leaves it up. Other messages have to go on to the base class, or the window would
		// stop working.
		if (message->what == B_MINIMIZE && swallowMinimize)
			return;
		BWindow::DispatchMessage(message, target);
	}
	// Returning false turns a close request down and the window stays open.
	bool QuitRequested() override { return allowQuit; }

	std::mutex lock;
	std::vector<BPoint> moves, resizes;
	std::atomic<bool> swallowMinimize{false};
	std::atomic<bool> allowQuit{true};
};

using WindowFrame = HeadlessApplication;

TEST_F(WindowFrame, TheProgramsOwnMoveAndResizeAreReportedOnceEach)
{
	auto* window = new CountingWindow(BRect(50, 50, 249, 149));
	ShowAndSettle(window);
	ASSERT_TRUE(window->Lock());
	window->MoveTo(120, 80);
	window->ResizeTo(300, 200);
	// Width and height are the distance between the edges: 120 + 300 = 420 and 80 + 200 = 280.
	EXPECT_EQ(window->Frame(), BRect(120, 80, 420, 280)); // at once, before any report
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 300, 200));
	window->Unlock();
	// The reports are delivered by the window's thread, so the lock must be given up before
	// waiting for them.
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	std::lock_guard<std::mutex> guard(window->lock);
	// Comparing the whole list catches a second report of the same move as well as a missing one.
	EXPECT_EQ(window->moves, (std::vector<BPoint>{BPoint(120, 80)}));
	EXPECT_EQ(window->resizes, (std::vector<BPoint>{BPoint(300, 200)}));
}

TEST_F(WindowFrame, ChildViewsFollowTheResizeByTheirResizingModes)
{
	auto* window = new BWindow(BRect(0, 0, 199, 99), "modes", B_TITLED_WINDOW, 0);
	struct Case {
		uint32 mode;
		BRect expected; // after the window grows by 40 × 20
	};
	// The views start at (10, 10, 29, 29). Following the right edge adds 40 to left and right (50
	// to 69), following both sides adds it to the right only (10 to 69), and centring moves the
	// view by half the growth, 20 and 10.
	const Case cases[] = {
	    {B_FOLLOW_LEFT | B_FOLLOW_TOP, BRect(10, 10, 29, 29)},
	    {B_FOLLOW_NONE, BRect(10, 10, 29, 29)},
	    {B_FOLLOW_RIGHT | B_FOLLOW_TOP, BRect(50, 10, 69, 29)},
	    {B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, BRect(10, 10, 69, 29)},
	    {B_FOLLOW_LEFT | B_FOLLOW_BOTTOM, BRect(10, 30, 29, 49)},
	    {B_FOLLOW_LEFT | B_FOLLOW_TOP_BOTTOM, BRect(10, 10, 29, 49)},
	    {B_FOLLOW_ALL_SIDES, BRect(10, 10, 69, 49)},
	    {B_FOLLOW_H_CENTER | B_FOLLOW_V_CENTER, BRect(30, 20, 49, 39)},
	};
	std::vector<RecordingView*> views;
	for (const Case& c : cases) {
		// B_FRAME_EVENTS is what makes a view receive FrameResized(), which the last two checks
		// rely on.
		views.push_back(new RecordingView(BRect(10, 10, 29, 29), "mode", {0, 0, 0, 255}, c.mode,
		                                  B_WILL_DRAW | B_FRAME_EVENTS));
		window->AddChild(views.back());
	}
	ShowAndSettle(window);
	ASSERT_TRUE(window->Lock());
	window->ResizeBy(40, 20);
	// The frames are right as soon as ResizeBy() returns, while the lock is still held. The
	// FrameResized() records are read only after the wait.
	for (size_t i = 0; i < views.size(); i++)
		EXPECT_EQ(views[i]->Frame(), cases[i].expected) << "case " << i;
	window->Unlock();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	// Case 6 follows all sides and ends as (10, 10, 69, 49), which is 59 wide and 39 high. Case 0
	// keeps its size and so hears nothing.
	EXPECT_EQ(views[6]->resizes, (std::vector<BPoint>{BPoint(59, 39)}));
	EXPECT_TRUE(views[0]->resizes.empty());
}

// Records whether the resizing thread held the window's lock while the view followed it.
class LockWitnessView : public BView {
public:
	LockWitnessView()
	    : BView(BRect(0, 0, 9, 9), "witness", B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_FRAME_EVENTS)
	{
	}
	void FrameResized(float, float) override
	{
		// IsLocked() tells whether the calling thread holds the lock. The window's own thread
		// holds it whenever it runs a hook, so only a call from another thread says something
		// about the resizer.
		if (find_thread(nullptr) != Window()->Thread())
			heldByResizer = Window()->IsLocked();
	}

	std::atomic<bool> heldByResizer{false};
};

TEST_F(WindowFrame, AResizeFromAThreadWithoutTheLockTakesTheLockItself)
{
	auto* window = new BWindow(BRect(0, 0, 199, 99), "unlocked resize", B_TITLED_WINDOW, 0);
	auto* witness = new LockWitnessView;
	window->AddChild(witness);
	ShowAndSettle(window);
	// Called on the test's thread without Lock(). The views have to follow before it returns,
	// since the next line reads the result without waiting.
	window->ResizeTo(300, 200);
	EXPECT_TRUE(witness->heldByResizer.load());
	// The lock taken inside ResizeTo() must also have been given back.
	EXPECT_FALSE(window->IsLocked());
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 300, 200));
	// The window grows from 199 by 99 to 300 by 200, so by 101 each way, and the view's right and
	// bottom go from 9 to 110.
	EXPECT_EQ(witness->Frame(), BRect(0, 0, 110, 110));
	window->Unlock();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
}

TEST_F(WindowFrame, PulseReachesTheViewsThatAskForItAtTheWindowsRate)
{
	auto* window = new BWindow(BRect(0, 0, 99, 99), "pulse", B_TITLED_WINDOW, 0);
	auto* pulsed = new RecordingView(BRect(0, 0, 9, 9), "pulsed", {0, 0, 0, 255}, B_FOLLOW_NONE,
	                                 B_WILL_DRAW | B_PULSE_NEEDED);
	auto* quiet = new RecordingView(BRect(20, 0, 29, 9), "quiet", {0, 0, 0, 255});
	window->AddChild(pulsed);
	window->AddChild(quiet);
	constexpr bigtime_t rate = 20000;
	window->SetPulseRate(rate);
	// Taken before the window is shown, so it cannot be later than the start of the pulses. The
	// third pulse then comes at least three periods, 60 milliseconds, after it.
	bigtime_t shown = system_time();
	ShowAndSettle(window);
	// The condition takes the view's lock for each look and releases it again, so that Pulse() can
	// go on recording between looks.
	ASSERT_TRUE(kivrel_test::WaitUntil([&] {
		std::lock_guard<std::mutex> guard(pulsed->lock);
		return pulsed->pulseTimes.size() >= 3;
	}));
	std::lock_guard<std::mutex> guard(pulsed->lock);
	// Never faster than the rate; a slow machine may make it slower.
	EXPECT_GE(pulsed->pulseTimes[2] - shown, 3 * rate);
	EXPECT_TRUE(quiet->pulseTimes.empty());
}

TEST_F(WindowFrame, TheWindowManagersGesturesBecomeMessagesTheWindowDecidesOn)
{
	auto* window = new CountingWindow(BRect(50, 50, 249, 149));
	ShowAndSettle(window);
	window->swallowMinimize = true;
	ASSERT_TRUE(TestDriver::PressMinimize(window));
	EXPECT_FALSE(window->IsMinimized());
	window->swallowMinimize = false;
	ASSERT_TRUE(TestDriver::PressMinimize(window));
	EXPECT_TRUE(window->IsMinimized());

	ASSERT_TRUE(TestDriver::PressZoom(window));
	EXPECT_EQ(window->Frame(), BScreen().Frame());
	// The second zoom has to bring back the frame the window had before the first one.
	ASSERT_TRUE(TestDriver::PressZoom(window)); // and back
	EXPECT_EQ(window->Frame(), BRect(50, 50, 249, 149));

	window->allowQuit = false;
	ASSERT_TRUE(TestDriver::PressCloseBox(window));
	EXPECT_EQ(application->CountWindows(), 1);
	window->allowQuit = true;
	// This time the window agrees to quit and is deleted, so its pointer must not be used any
	// more.
	ASSERT_TRUE(TestDriver::PressCloseBox(window));
	EXPECT_EQ(application->CountWindows(), 0);
}

TEST_F(WindowFrame, ScreenConversionsUseTheContentsPlaceOnTheScreen)
{
	// The headless display is 1024 by 768 pixels, and the right and bottom edges are inclusive.
	EXPECT_EQ(BScreen().Frame(), BRect(0, 0, 1023, 767));
	auto* window = new BWindow(BRect(100, 200, 299, 399), "convert", B_TITLED_WINDOW, 0);
	auto* view = new RecordingView(BRect(10, 20, 59, 69), "view", {0, 0, 0, 255});
	window->AddChild(view);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->ConvertToScreen(BPoint(1, 2)), BPoint(101, 202));
	// The window's, the view's and the point's offsets add up: 100 + 10 + 1 = 111 and 200 + 20 + 2
	// = 222.
	EXPECT_EQ(view->ConvertToScreen(BPoint(1, 2)), BPoint(111, 222));
	view->SetOrigin(-5, -7);
	// Unlike mouse points, conversions include the origin: (5, 7) with the origin (-5, -7) is the
	// view's left-top pixel, at (110, 220) on the screen.
	EXPECT_EQ(view->ConvertToScreen(BPoint(5, 7)), BPoint(110, 220));
	EXPECT_EQ(view->ConvertFromScreen(BPoint(110, 220)), BPoint(5, 7));
	window->Unlock();
	// Quit() must be called with the lock held and destroys the window, so nothing touches it
	// afterwards.
	window->Lock();
	window->Quit();
}

} // namespace
