// The callback view: each event reaches its function only while its flag is on, and is swallowed
// otherwise; Refresh draws at once.
#include <View.h>

#include <atomic>
#include <string>
#include <utility>

#include "QuickAppTesting.h"
#include "alNormalWindow.h"
#include "alQuickView.h"

using namespace quick_app_testing;

namespace {

// Sets up an alQuickView whose five callbacks write a line of text into a shared Calls list, then
// clicks, types and redraws with the view's flags off or on. The list reaches the callbacks
// through the view's DataServer pointer. Callbacks run on the window's thread while the tests read
// on their own, so the list has a mutex and flag changes are made under the window's lock. What
// arrived is judged by the list, by the window's own key count and by one pixel inside the view.
constexpr rgb_color kViewColour = {255, 255, 255, 255};
constexpr rgb_color kDrawn = {200, 30, 60, 255};

bool SameColour(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Events in the order the callbacks reported them. The mutex lets the window's thread add while
// the test thread takes.
struct Calls {
	std::mutex lock;
	std::vector<std::string> events;
	void Add(std::string event)
	{
		std::lock_guard<std::mutex> guard(lock);
		events.push_back(std::move(event));
	}
	std::vector<std::string> Take()
	{
		std::lock_guard<std::mutex> guard(lock);
		// Leaves an empty list behind, so each Take returns only what happened since the previous
		// one.
		return std::exchange(events, {});
	}
};

Calls& CallsOf(alQuickView* view)
{
	// DataServer is untyped, so the cast relies on SetUp having stored a Calls pointer there
	// before a callback can run.
	return *static_cast<Calls*>(view->DataServer);
}

std::string PointText(const char* name, BPoint p)
{
	return std::string(name) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
}

void DrawFunction(alQuickView* view)
{
	CallsOf(view).Add("draw");
	view->SetHighColor(kDrawn);
	view->FillRect(view->Bounds());
}
void DownFunction(alQuickView* view, BPoint p)
{
	CallsOf(view).Add(PointText("down", p));
}
void UpFunction(alQuickView* view, BPoint p)
{
	CallsOf(view).Add(PointText("up", p));
}
void KeyDownFunction(alQuickView* view, const char* bytes, int32 count)
{
	// The text is built from the byte count, so it does not depend on a terminator.
	CallsOf(view).Add("keydown " + std::string(bytes, count));
}
void KeyUpFunction(alQuickView* view, const char* bytes, int32 count)
{
	CallsOf(view).Add("keyup " + std::string(bytes, count));
}

// A window that records the keys reaching its own handling.
class KeyWindow : public alNormalWindow {
public:
	KeyWindow() : alNormalWindow(nullptr, 100, 100, 299, 199, "quick") {}
	void MessageReceived(BMessage* message) override
	{
		// Counts keys that the view did not keep to itself. The counter is atomic because the
		// tests read it without locking the window.
		if (message->what == B_KEY_DOWN || message->what == B_KEY_UP)
			windowKeys++;
		alNormalWindow::MessageReceived(message);
	}
	std::atomic<int> windowKeys{0};
};

class QuickView : public HeadlessQuickApp {
protected:
	void SetUp() override
	{
		// The application must be running before a window is created, so the base fixture goes
		// first; TearDown reverses the order.
		HeadlessQuickApp::SetUp();
		window = new KeyWindow;
		view = new alQuickView(10, 10, 59, 39);
		// The data pointer and the functions are in place before the view joins the window, so no
		// callback can find them unset.
		view->DataServer = &calls;
		view->userDraw = DrawFunction;
		view->userMouseDown = DownFunction;
		view->userMouseUp = UpFunction;
		view->userKeyDown = KeyDownFunction;
		view->userKeyUp = KeyUpFunction;
		window->AddChild(view);
		ShowAndSettle(window);
		window->Lock();
		// Key events go to the focus view; without this the typed keys would not test the view's
		// flags.
		view->MakeFocus(true);
		window->Unlock();
	}
	void TearDown() override
	{
		window->Lock();
		window->Quit();
		HeadlessQuickApp::TearDown();
	}
	void SetFlags(bool on)
	{
		// One lock spans both assignments, so the window's thread cannot handle an event with only
		// some flags switched.
		window->Lock();
		view->DoDraw = view->DoMouseDown = view->DoMouseUp = on;
		view->DoKeyDown = view->DoKeyUp = on;
		window->Unlock();
	}
	void ClickAndType()
	{
		ASSERT_TRUE(TestDriver::Click(TestDriver::OnScreen(view, BPoint(5, 7))));
		ASSERT_TRUE(TestDriver::TypeKey("q"));
	}
	// Window point (30, 20) lies inside the view's frame of 10 to 59 by 10 to 39.
	rgb_color Shown() { return TestDriver::PixelAt(window, BPoint(30, 20)); }

	Calls calls;
	KeyWindow* window = nullptr;
	alQuickView* view = nullptr;
};

TEST_F(QuickView, IsBuiltWithItsFrameNameAndFlagsAndEverythingOff)
{
	EXPECT_EQ(view->Frame(), BRect(10, 10, 59, 39));
	EXPECT_STREQ(view->Name(), "alQuickView");
	EXPECT_EQ(view->ResizingMode(), 0u);
	EXPECT_EQ(view->Flags(), uint32(B_WILL_DRAW | B_NAVIGABLE));
	EXPECT_FALSE(view->DoDraw || view->DoMouseDown || view->DoMouseUp || view->DoKeyDown ||
	             view->DoKeyUp);
}

TEST_F(QuickView, WhileTheFlagsAreOffEveryEventIsSwallowed)
{
	ClickAndType();
	window->Lock();
	view->Refresh();
	window->Unlock();
	EXPECT_TRUE(calls.Take().empty());
	// A swallowed key stops at the view: it is not handed on to the window either.
	EXPECT_EQ(window->windowKeys, 0);
	EXPECT_TRUE(SameColour(Shown(), kViewColour));
}

TEST_F(QuickView, EachFlagLetsItsEventThroughToItsFunction)
{
	SetFlags(true);
	ClickAndType();
	EXPECT_EQ(calls.Take(),
	          (std::vector<std::string>{"down 5,7", "up 5,7", "keydown q", "keyup q"}));
	EXPECT_EQ(window->windowKeys, 0);
	window->Lock();
	view->Refresh();
	// Sync has the server finish the drawing before the pixel is read.
	window->Sync();
	window->Unlock();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(calls.Take(), std::vector<std::string>{"draw"});
	EXPECT_TRUE(SameColour(Shown(), kDrawn));
}

TEST_F(QuickView, SwitchingDrawingOffKeepsThePictureUntilTheNextUpdate)
{
	SetFlags(true);
	window->Lock();
	view->Invalidate();
	window->Unlock();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_TRUE(SameColour(Shown(), kDrawn));
	// Changing a flag asks for no redraw, so the pixels stay. The Invalidate below does: the
	// update clears the view to its own colour, and the drawing function that would cover it is no
	// longer called.
	SetFlags(false);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_TRUE(SameColour(Shown(), kDrawn));
	window->Lock();
	view->Invalidate();
	window->Unlock();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_TRUE(SameColour(Shown(), kViewColour));
}

} // namespace
