// Kivrel's windows where a window manager stacks them: the result box belongs to the window
// whose calculation it shows, the progress window stays above its main window, a zoomed window
// stays inside the work area, and a window destroyed by another client is a window closed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "E2eSupport.h"

namespace {

using namespace kivrel_test;

// Twelve rows take the literal expansion some seconds: long enough to act while it runs.
constexpr int kSlowOrder = 12;

// No zero entry, which the expansion would skip, and a strong diagonal, which keeps the value
// away from zero.
void WriteMatrix(const std::string& path, int dimension, int seed)
{
	std::vector<float> entries;
	for (int row = 0; row < dimension; row++) {
		for (int column = 0; column < dimension; column++) {
			int entry = row == column ? 10 + seed % 7 : (row * 7 + column * 3 + seed) % 3 + 1;
			entries.push_back(static_cast<float>(entry));
		}
	}
	WriteMatrixFile(path, dimension, 1, entries);
}

unsigned long TransientFor(const XSession& session, unsigned long window)
{
	std::string text =
	    session.Output("xprop -id " + std::to_string(window) + " WM_TRANSIENT_FOR 2>/dev/null");
	size_t at = text.find("0x");
	return at == std::string::npos ? 0 : std::stoul(text.substr(at), nullptr, 16);
}

// Where a window stands in the window manager's stacking, 0 at the bottom; -1 when not listed.
int StackingIndex(const XSession& session, unsigned long window)
{
	std::vector<unsigned long> stacking = RootWindowList(session, "_NET_CLIENT_LIST_STACKING");
	for (size_t i = 0; i < stacking.size(); i++) {
		if (stacking[i] == window)
			return static_cast<int>(i);
	}
	return -1;
}

unsigned long ActiveWindow(const XSession& session)
{
	std::vector<unsigned long> active = RootWindowList(session, "_NET_ACTIVE_WINDOW");
	return active.empty() ? 0 : active.front();
}

unsigned long OnlyWindowNamed(const XSession& session, const std::string& title)
{
	std::vector<unsigned long> windows = WindowsNamed(session, title);
	return windows.size() == 1 ? windows.front() : 0;
}

// A window's content on the screen, and the frame the window manager put around it.
struct Placement {
	int x = 0, y = 0, width = 0, height = 0;
	int left = 0, right = 0, top = 0, bottom = 0;
};

Placement PlacementOf(const XSession& session, unsigned long window)
{
	std::string info = session.Output("xwininfo -id " + std::to_string(window));
	auto number = [&](const char* label) {
		size_t at = info.find(label);
		return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + std::strlen(label));
	};
	Placement placement;
	placement.x = number("Absolute upper-left X:");
	placement.y = number("Absolute upper-left Y:");
	placement.width = number("Width:");
	placement.height = number("Height:");
	std::string extents =
	    session.Output("xprop -id " + std::to_string(window) + " _NET_FRAME_EXTENTS");
	size_t at = extents.find('=');
	if (at != std::string::npos) {
		std::sscanf(extents.c_str() + at + 1, " %d, %d, %d, %d", &placement.left, &placement.right,
		            &placement.top, &placement.bottom);
	}
	return placement;
}

class KivrelOwnedWindowsUnderX : public testing::Test {
protected:
	// Kivrel with a window for each of the matrices "a" and "b" of `order` rows.
	void Launch(int order, bool literal)
	{
		std::string reason;
		ASSERT_TRUE(session.Start(&reason)) << reason;
		std::vector<std::string> command = {"/usr/bin/env"};
		if (literal)
			command.push_back("KIVREL_EXPANSION=literal");
		command.push_back(KivrelProgramPath());
		// The tests of this program run side by side, each with matrices of its own.
		std::string folder = ArtifactPath("e2e-owned-" + std::to_string(getpid()));
		std::filesystem::create_directories(folder);
		for (const char* name : {"a", "b"}) {
			std::string file = folder + "/e2e-owned-" + name + ".kivrel";
			WriteMatrix(file, order, name[0]);
			command.push_back(file);
		}
		output = folder + "/e2e-owned-output.txt";
		kivrel = session.Launch(command, output);
		ASSERT_GT(kivrel, 0);
		ASSERT_TRUE(XSession::Poll([&] {
			a = OnlyWindowNamed(session, "e2e-owned-a.kivrel .* Kivrel");
			b = OnlyWindowNamed(session, "e2e-owned-b.kivrel .* Kivrel");
			return a != 0 && b != 0;
		})) << FileContents(output);
	}

	void Activate(unsigned long window)
	{
		ASSERT_EQ(session.Run("xdotool windowactivate --sync " + std::to_string(window)), 0);
		ASSERT_TRUE(XSession::Poll([&] { return ActiveWindow(session) == window; }))
		    << FileContents(output);
	}

	// The exec button is the sixth of the toolbar: x 245 to 290, y 30 to 75 of the content.
	void ClickExec(unsigned long window)
	{
		Activate(window);
		ASSERT_EQ(
		    session.Run("xdotool mousemove --window " + std::to_string(window) + " 267 52 click 1"),
		    0);
	}

	unsigned long WaitForProgressWindow()
	{
		unsigned long progress = 0;
		std::string title =
		    "Progress " + std::to_string(kSlowOrder) + "x" + std::to_string(kSlowOrder);
		EXPECT_TRUE(XSession::Poll([&] {
			progress = OnlyWindowNamed(session, title);
			return progress != 0;
		})) << FileContents(output);
		return progress;
	}

	XSession session;
	std::string output;
	pid_t kivrel = -1;
	unsigned long a = 0, b = 0;
};

TEST_F(KivrelOwnedWindowsUnderX, TheResultBoxBelongsToTheWindowOfItsCalculation)
{
	Launch(kSlowOrder, true);
	ClickExec(a);
	unsigned long progress = WaitForProgressWindow();
	ASSERT_NE(progress, 0u);
	// The other window is in front when the result comes.
	Activate(b);
	ASSERT_NE(OnlyWindowNamed(session, "Progress 12x12"), 0u)
	    << "the calculation ended before the other window came to the front";
	unsigned long box = 0;
	ASSERT_TRUE(XSession::Poll(
	    [&] {
		    box = OnlyWindowNamed(session, "OKBox");
		    return box != 0 && ActiveWindow(session) == box;
	    },
	    std::chrono::seconds(80)))
	    << FileContents(output);
	session.Screenshot(ArtifactPath("e2e-owned-result-box.png"));
	EXPECT_EQ(TransientFor(session, box), a);
	// The calculation's window came up with its box, above the window that was in front.
	EXPECT_TRUE(XSession::Poll([&] {
		return StackingIndex(session, a) > StackingIndex(session, b) &&
		       StackingIndex(session, box) > StackingIndex(session, a);
	}));
}

TEST_F(KivrelOwnedWindowsUnderX, TheProgressWindowStaysAboveItsWindowAndComesForwardOnAnotherExec)
{
	Launch(kSlowOrder, true);
	ClickExec(a);
	unsigned long progress = WaitForProgressWindow();
	ASSERT_NE(progress, 0u);
	EXPECT_EQ(TransientFor(session, progress), a);

	// A click on the grid of the calculation's window.
	std::string userTime = "xprop -id " + std::to_string(a) + " _NET_WM_USER_TIME";
	std::string before = session.Output(userTime);
	ASSERT_EQ(session.Run("xdotool mousemove --window " + std::to_string(a) + " 60 300 click 1"),
	          0);
	ASSERT_TRUE(XSession::Poll([&] { return session.Output(userTime) != before; }))
	    << "the click never reached Kivrel";
	ASSERT_TRUE(XSession::Poll([&] { return ActiveWindow(session) == a; }));
	EXPECT_GT(StackingIndex(session, progress), StackingIndex(session, a));
	session.Screenshot(ArtifactPath("e2e-owned-progress-above.png"));

	// Exec in the other window while this calculation runs shows the calculation that runs.
	ClickExec(b);
	EXPECT_TRUE(XSession::Poll([&] {
		return ActiveWindow(session) == progress &&
		       StackingIndex(session, progress) > StackingIndex(session, b);
	})) << FileContents(output);
	session.Screenshot(ArtifactPath("e2e-owned-progress-forward.png"));
}

TEST_F(KivrelOwnedWindowsUnderX, AZoomedWindowStaysInsideTheWorkArea)
{
	std::string reason;
	ASSERT_TRUE(session.Start(&reason)) << reason;
	// A panel along the bottom of the screen, 40 pixels high, that the work area leaves out.
	pid_t panel = session.Launch({"xlogo", "-name", "e2e-panel", "-geometry", "200x40+0+700"},
	                             ArtifactPath("e2e-owned-panel.txt"));
	ASSERT_GT(panel, 0);
	unsigned long panelWindow = 0;
	ASSERT_TRUE(XSession::Poll([&] {
		std::string found = session.Output("xdotool search --onlyvisible --classname e2e-panel");
		panelWindow = found.empty() ? 0 : std::stoul(found);
		return panelWindow != 0;
	}));
	ASSERT_EQ(session.Run("xprop -id " + std::to_string(panelWindow) +
	                      " -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL "
	                      "'0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1023'"),
	          0);
	ASSERT_TRUE(XSession::Poll([&] {
		return session.Output("xprop -root _NET_WORKAREA").find("0, 0, 1024, 728") !=
		       std::string::npos;
	})) << session.Output("xprop -root _NET_WORKAREA");

	output = ArtifactPath("e2e-owned-zoom-output.txt");
	kivrel = session.Launch(KivrelProgramPath(), output);
	ASSERT_GT(kivrel, 0);
	unsigned long main = 0;
	ASSERT_TRUE(XSession::Poll([&] {
		main = OnlyWindowNamed(session, "Kivrel");
		return main != 0;
	})) << FileContents(output);
	Activate(main);
	Placement before = PlacementOf(session, main);
	// A double click on the title bar zooms the window.
	int titleX = before.x + 60;
	int titleY = before.y - before.top / 2;
	ASSERT_EQ(session.Run("xdotool mousemove " + std::to_string(titleX) + " " +
	                      std::to_string(titleY) + " click --repeat 2 --delay 80 1"),
	          0);
	Placement zoomed;
	EXPECT_TRUE(XSession::Poll([&] {
		// The window manager's own maximised state is taken back before the window zooms.
		zoomed = PlacementOf(session, main);
		return zoomed.height > before.height + 100 && zoomed.width > before.width &&
		       session.Output("xprop -id " + std::to_string(main) + " _NET_WM_STATE")
		               .find("MAXIMIZED") == std::string::npos;
	})) << FileContents(output);
	session.Screenshot(ArtifactPath("e2e-owned-zoomed.png"));
	SCOPED_TRACE(testing::Message()
	             << "content " << zoomed.width << " x " << zoomed.height << " at " << zoomed.x
	             << ", " << zoomed.y << "; frame " << zoomed.left << ", " << zoomed.right << ", "
	             << zoomed.top << ", " << zoomed.bottom);
	// Frame and all inside the 1024 x 728 pixels above the panel.
	EXPECT_GE(zoomed.x - zoomed.left, 0);
	EXPECT_GE(zoomed.y - zoomed.top, 0);
	EXPECT_LE(zoomed.x + zoomed.width + zoomed.right, 1024);
	EXPECT_LE(zoomed.y + zoomed.height + zoomed.bottom, 728);
}

TEST_F(KivrelOwnedWindowsUnderX, AWindowDestroyedByAnotherClientIsClosedAndTheOthersGoOn)
{
	Launch(3, false);
	ASSERT_EQ(session.Run("xdotool windowclose " + std::to_string(a)), 0);
	ASSERT_TRUE(XSession::Poll(
	    [&] { return WindowsNamed(session, "e2e-owned-a.kivrel .* Kivrel").empty(); }));
	Activate(b);
	// The last window closed ends the program, as if the destroyed one had been closed too.
	EXPECT_EQ(CloseActiveWindowAndWait(session, std::to_string(b), kivrel), 0)
	    << FileContents(output);
	std::string said = FileContents(output);
	EXPECT_EQ(said.find("BadDrawable"), std::string::npos) << said;
}

} // namespace
