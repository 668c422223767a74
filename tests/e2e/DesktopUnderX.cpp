// Windows under a window manager behave as a desktop user expects: a modal keypad stays above
// the windows it blocks, new windows open in front and active, a panel shown again keeps its
// place, and a window dragged across another leaves no unpainted area.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "E2eSupport.h"

namespace {

using namespace kivrel_test;

constexpr Uint32 kWindowGrey = 0xd8d8d8;

// The program of tests/e2e/programs/DesktopWindows.cpp on a fresh display.
class DesktopUnderX : public testing::Test {
protected:
	void Launch(int windows, const std::string& folder = "/tmp")
	{
		std::string reason;
		ASSERT_TRUE(session.Start(&reason)) << reason;
		output =
		    ArtifactPath(std::string("e2e-desktop-") +
		                 testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
		program = session.Launch(
		    {TestProgramPath("DesktopWindows"), std::to_string(windows), folder}, output);
		ASSERT_GT(program, 0);
		// The folder given names a file too: it opens one more window, as a launch with
		// a document does.
		ASSERT_TRUE(XSession::Poll([&] { return Drawn() == windows + 1; })) << FileContents(output);
		top = WindowNamed("Desk " + std::to_string(windows + 1));
		ASSERT_NE(top, 0u);
		ASSERT_TRUE(XSession::Poll([&] { return Active() == top; }));
	}
	int Drawn()
	{
		std::string text = FileContents(output);
		int count = 0;
		for (size_t at = text.find("drawn"); at != std::string::npos;
		     at = text.find("drawn", at + 1))
			count++;
		return count;
	}
	unsigned long WindowNamed(const std::string& title)
	{
		std::vector<unsigned long> found;
		XSession::Poll([&] {
			found = WindowsNamed(session, title);
			return !found.empty();
		});
		return found.empty() ? 0 : found.front();
	}
	unsigned long Active()
	{
		std::vector<unsigned long> active = RootWindowList(session, "_NET_ACTIVE_WINDOW");
		return active.empty() ? 0 : active.front();
	}
	// Where a window is in the window manager's stacking: higher is nearer the front.
	long StackPlace(unsigned long window)
	{
		std::vector<unsigned long> order = RootWindowList(session, "_NET_CLIENT_LIST_STACKING");
		auto found = std::find(order.begin(), order.end(), window);
		return found == order.end() ? -1 : found - order.begin();
	}
	// Keys go to the focused window, as a person types them: it must be the one meant.
	bool Type(unsigned long window, const char* key)
	{
		return XSession::Poll([&] { return Active() == window; }) &&
		       session.Run(std::string("xdotool key ") + key) == 0;
	}
	std::vector<unsigned long> MotifHints(unsigned long window)
	{
		std::string text =
		    session.Output("xprop -id " + std::to_string(window) + " _MOTIF_WM_HINTS");
		std::vector<unsigned long> values;
		for (size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2))
			values.push_back(std::stoul(text.substr(at), nullptr, 16));
		return values;
	}
	// The content's rectangle on the screen: left, top, width, height.
	std::vector<int> Geometry(unsigned long window)
	{
		std::string text = session.Output("xwininfo -id " + std::to_string(window));
		auto number = [&](const char* label) {
			size_t at = text.find(label);
			return at == std::string::npos ? -1 : std::stoi(text.substr(at + std::strlen(label)));
		};
		return {number("Absolute upper-left X:"), number("Absolute upper-left Y:"),
		        number("Width:"), number("Height:")};
	}

	XSession session;
	std::string output;
	pid_t program = -1;
	unsigned long top = 0;
};

TEST_F(DesktopUnderX, TheKeypadStaysAboveTheWindowsItBlocksWhenOneIsClicked)
{
	Launch(1);
	unsigned long below = WindowNamed("Desk 1");
	ASSERT_TRUE(Type(top, "m"));
	unsigned long keypad = WindowNamed("Desk keypad");
	ASSERT_NE(keypad, 0u) << FileContents(output);
	ASSERT_TRUE(XSession::Poll([&] { return Active() == keypad; }));
	EXPECT_NE(session.Output("xprop -id " + std::to_string(keypad) + " WM_TRANSIENT_FOR")
	              .find(std::to_string(0)),
	          std::string::npos);
	EXPECT_NE(session.Output("xprop -id " + std::to_string(keypad) + " _NET_WM_WINDOW_TYPE")
	              .find("_NET_WM_WINDOW_TYPE_DIALOG"),
	          std::string::npos);
	// Bordered and not closable: the window manager draws nothing and offers no close.
	EXPECT_EQ(MotifHints(keypad), (std::vector<unsigned long>{0x3, 0x4, 0x0, 0x0, 0x0}));

	// A click on the lower main window, outside the keypad: the keypad stays above it (or
	// comes back there) with the focus. The program notes the click's time on the window.
	std::string userTime = "xprop -id " + std::to_string(below) + " _NET_WM_USER_TIME";
	std::string before = session.Output(userTime);
	std::vector<int> lower = Geometry(below);
	ASSERT_EQ(session.Run("xdotool mousemove " + std::to_string(lower[0] + 8) + " " +
	                      std::to_string(lower[1] + lower[3] - 8) + " click 1"),
	          0);
	ASSERT_TRUE(XSession::Poll([&] { return session.Output(userTime) != before; }))
	    << "the click never reached the program";
	EXPECT_TRUE(XSession::Poll([&] {
		return StackPlace(keypad) > StackPlace(below) && StackPlace(keypad) > StackPlace(top) &&
		       Active() == keypad;
	}));
	session.Screenshot(ArtifactPath("e2e-desktop-keypad.png"));
}

TEST_F(DesktopUnderX, ABoxOpensOnTopWithATitleBarAndRefusesToBeMinimised)
{
	Launch(1);
	ASSERT_TRUE(Type(top, "a"));
	unsigned long box = WindowNamed("Desk box");
	ASSERT_NE(box, 0u) << FileContents(output);
	ASSERT_TRUE(XSession::Poll([&] {
		std::vector<unsigned long> order = RootWindowList(session, "_NET_CLIENT_LIST_STACKING");
		return Active() == box && !order.empty() && order.back() == box;
	}));
	// Moved only; a border, a title and its menu, no minimise or zoom button.
	std::vector<unsigned long> hints = MotifHints(box);
	ASSERT_EQ(hints.size(), 5u);
	EXPECT_EQ(hints[1] & (8 | 16), 0u) << "minimise and zoom are not offered";
	EXPECT_EQ(hints[2], 2u | 8u | 16u);
	session.Screenshot(ArtifactPath("e2e-desktop-box.png"));
	// A window manager that shows the button anyway: the box comes back.
	ASSERT_EQ(session.Run("xdotool windowminimize " + std::to_string(box)), 0);
	EXPECT_TRUE(XSession::Poll([&] {
		return session.Output("xprop -id " + std::to_string(box) + " _NET_WM_STATE")
		               .find("HIDDEN") == std::string::npos &&
		       Active() == box;
	}));
}

TEST_F(DesktopUnderX, AWindowOpenedFromThePanelOpensInFrontActiveAndSetOff)
{
	std::string folder = ArtifactPath("e2e-desktop-folder");
	std::filesystem::create_directories(folder);
	std::ofstream(folder + "/only.mat") << "x";
	Launch(1, folder);
	std::vector<int> before = Geometry(top);
	ASSERT_TRUE(Type(top, "p"));
	unsigned long panel = WindowNamed("Open");
	ASSERT_NE(panel, 0u);
	ASSERT_TRUE(XSession::Poll([&] { return Active() == panel; }));
	ASSERT_TRUE(Type(panel, "Down Return"));
	unsigned long opened = WindowNamed("Desk 3");
	ASSERT_NE(opened, 0u) << FileContents(output);
	EXPECT_TRUE(XSession::Poll([&] {
		std::vector<unsigned long> order = RootWindowList(session, "_NET_CLIENT_LIST_STACKING");
		return Active() == opened && !order.empty() && order.back() == opened;
	}));
	std::vector<int> after = Geometry(opened);
	EXPECT_NE(after[0], before[0]);
	EXPECT_NE(after[1], before[1]);
	EXPECT_LE(after[0] + after[2], 1024);
	EXPECT_LE(after[1] + after[3], 768);
	session.Screenshot(ArtifactPath("e2e-desktop-opened.png"));
}

TEST_F(DesktopUnderX, APanelShownAgainKeepsItsPlace)
{
	Launch(1);
	std::vector<int> first;
	for (int round = 0; round < 3; round++) {
		ASSERT_TRUE(Type(top, "p"));
		unsigned long panel = WindowNamed("Open");
		ASSERT_NE(panel, 0u);
		ASSERT_TRUE(XSession::Poll([&] { return Active() == panel; }));
		std::vector<int> place = Geometry(panel);
		if (round == 0)
			first = place;
		EXPECT_EQ(place, first) << "round " << round;
		ASSERT_TRUE(Type(panel, "Escape"));
		ASSERT_TRUE(XSession::Poll([&] { return WindowsNamed(session, "Open").empty(); }));
	}
}

TEST_F(DesktopUnderX, AWindowDraggedAcrossAnotherAndAwayLeavesBothPainted)
{
	Launch(1);
	unsigned long below = WindowNamed("Desk 1");
	std::vector<int> start = Geometry(top);
	// By the title bar, over the other window and away to the lower right.
	int x = start[0] + 100, y = start[1] - 10;
	std::string drag =
	    "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1";
	for (int step = 1; step <= 12; step++)
		drag += " mousemove " + std::to_string(x - step * 6) + " " + std::to_string(y + step * 2) +
		        " sleep 0.02";
	for (int step = 1; step <= 20; step++)
		drag += " mousemove " + std::to_string(x - 72 + step * 25) + " " +
		        std::to_string(y + 24 + step * 14) + " sleep 0.02";
	drag += " mouseup 1";
	ASSERT_EQ(session.Run(drag), 0);
	ASSERT_TRUE(XSession::Poll([&] { return Geometry(top)[1] > start[1] + 200; }));

	std::string shot = ArtifactPath("e2e-desktop-dragged.png");
	std::string wrong;
	// Both contents are all grey once the expose is answered, and none is black meanwhile.
	EXPECT_TRUE(XSession::Poll([&] {
		if (!session.Screenshot(shot))
			return false;
		ScreenPixels pixels(shot);
		wrong.clear();
		for (unsigned long window : {below, top}) {
			std::vector<int> g = Geometry(window);
			for (int py = std::max(0, g[1]); py < std::min(768, g[1] + g[3]); py += 3) {
				for (int px = std::max(0, g[0]); px < std::min(1024, g[0] + g[2]); px += 3) {
					if (pixels.At(px, py) != kWindowGrey && wrong.empty())
						wrong = std::to_string(px) + "," + std::to_string(py);
				}
			}
		}
		return wrong.empty();
	})) << "not grey at "
	    << wrong;
}

} // namespace
