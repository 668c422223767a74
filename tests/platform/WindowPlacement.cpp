// Where a window opens: a main window opened at the place of one already shown is set off from
// it, kept on the screen, and told so; windows of other kinds and windows shown again stay where
// they were put.
#include <Screen.h>

#include "WindowTesting.h"

using namespace window_testing;

namespace {

using WindowPlacement = HeadlessApplication;

BRect FrameOf(BWindow* window)
{
	BRect frame;
	if (window->Lock()) {
		frame = window->Frame();
		window->Unlock();
	}
	return frame;
}

TEST_F(WindowPlacement, MainWindowsOpenedAtOnePlaceAreSetOffFromEachOther)
{
	BRect start(100, 80, 399, 279);
	std::vector<BWindow*> windows;
	for (int i = 0; i < 3; i++) {
		windows.push_back(new BWindow(start, "main", B_TITLED_WINDOW, 0));
		ShowAndSettle(windows.back());
	}
	EXPECT_EQ(FrameOf(windows[0]), start);
	EXPECT_EQ(FrameOf(windows[1]), start.OffsetByCopy(24, 24));
	EXPECT_EQ(FrameOf(windows[2]), start.OffsetByCopy(48, 48));
	EXPECT_TRUE(windows[2]->IsActive());
	for (BWindow* window : windows) {
		if (window->Lock())
			window->Quit();
	}
}

TEST_F(WindowPlacement, OnlyMainWindowsAreSetOffAndTheScreenKeepsThem)
{
	BRect screen = BScreen().Frame();
	struct Case {
		const char* label;
		BRect frame;
		window_look look;
		window_feel feel;
		bool setOff;
	};
	const Case cases[] = {
	    {"a modal box", BRect(100, 80, 299, 179), B_MODAL_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
	     false},
	    {"a bordered keypad", BRect(100, 80, 299, 179), B_BORDERED_WINDOW_LOOK,
	     B_MODAL_APP_WINDOW_FEEL, false},
	    {"a floating window", BRect(100, 80, 299, 179), B_FLOATING_WINDOW_LOOK,
	     B_FLOATING_APP_WINDOW_FEEL, false},
	    {"a main window at the screen's corner",
	     BRect(screen.right - 199, screen.bottom - 99, screen.right, screen.bottom),
	     B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.label);
		auto* first = new BWindow(c.frame, "first", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0);
		ShowAndSettle(first);
		auto* second = new BWindow(c.frame, "second", c.look, c.feel, 0);
		ShowAndSettle(second);
		BRect placed = FrameOf(second);
		EXPECT_EQ(placed != c.frame, c.setOff) << placed.left << "," << placed.top;
		EXPECT_TRUE(screen.Contains(placed)) << placed.left << "," << placed.top;
		// Shown again, it stays where it is.
		ASSERT_TRUE(second->Lock());
		second->Hide();
		second->Show();
		second->Unlock();
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
		EXPECT_EQ(FrameOf(second), placed);
		for (BWindow* window : {second, first}) {
			if (window->Lock())
				window->Quit();
		}
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
	}
}

} // namespace
