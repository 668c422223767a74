// Kivrel under a window manager: the size keypad stays above the main window it blocks, every
// window shows its first frame as soon as it is mapped, and with its windows open and nothing to
// do it takes no processor time.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "E2eSupport.h"

namespace {

using namespace kivrel_test;

// A matrix file: the dimension, the coefficient, then the entries, little-endian floats.
void WriteMatrix(const std::string& path, int dimension)
{
	std::vector<float> entries;
	for (int i = 0; i < dimension * dimension; i++)
		entries.push_back(static_cast<float>(i + 1));
	WriteMatrixFile(path, dimension, 1, entries);
}

long ProcessorTicks(pid_t pid)
{
	std::string stat = FileContents("/proc/" + std::to_string(pid) + "/stat");
	// The fields after the name in parentheses; utime and stime are the 14th and 15th.
	std::stringstream fields(stat.substr(stat.rfind(')') + 2));
	std::string field;
	long ticks = 0;
	for (int index = 3; fields >> field && index <= 15; index++) {
		if (index >= 14)
			ticks += std::stol(field);
	}
	return ticks;
}

class KivrelWindowsUnderX : public testing::Test {
protected:
	void Launch(int files)
	{
		std::string reason;
		ASSERT_TRUE(session.Start(&reason)) << reason;
		std::vector<std::string> command = {KivrelProgramPath()};
		for (int i = 0; i < files; i++) {
			command.push_back(ArtifactPath("e2e-windows-" + std::to_string(i) + ".mat"));
			WriteMatrix(command.back(), 3 + i);
		}
		output = ArtifactPath("e2e-windows-output.txt");
		kivrel = session.Launch(command, output);
		ASSERT_GT(kivrel, 0);
	}

	XSession session;
	std::string output;
	pid_t kivrel = -1;
};

unsigned long LastOf(const std::vector<unsigned long>& list)
{
	return list.empty() ? 0 : list.back();
}

TEST_F(KivrelWindowsUnderX, TheSizeKeypadStaysAboveTheMainWindowWhenThatIsClicked)
{
	Launch(0);
	std::vector<unsigned long> main;
	ASSERT_TRUE(XSession::Poll([&] {
		main = WindowsNamed(session, "Kivrel");
		return main.size() == 1 && LastOf(RootWindowList(session, "_NET_ACTIVE_WINDOW")) == main[0];
	})) << FileContents(output);
	std::string window = std::to_string(main[0]);
	// The size button is the third of the toolbar: x 104 to 149, y 30 to 75 of the content.
	ASSERT_EQ(session.Run("xdotool mousemove --window " + window + " 127 52 click 1"), 0);
	std::vector<unsigned long> keypad;
	ASSERT_TRUE(XSession::Poll([&] {
		keypad = WindowsNamed(session, "Eine Ganzzahl bitte:");
		return keypad.size() == 1 &&
		       LastOf(RootWindowList(session, "_NET_ACTIVE_WINDOW")) == keypad[0];
	})) << FileContents(output);

	// A click on the grid beside the keypad; the program notes its time on the main window.
	std::string userTime = "xprop -id " + window + " _NET_WM_USER_TIME";
	std::string before = session.Output(userTime);
	ASSERT_EQ(session.Run("xdotool mousemove --window " + window + " 60 300 click 1"), 0);
	ASSERT_TRUE(XSession::Poll([&] { return session.Output(userTime) != before; }))
	    << "the click never reached Kivrel";
	EXPECT_TRUE(XSession::Poll([&] {
		return LastOf(RootWindowList(session, "_NET_CLIENT_LIST_STACKING")) == keypad[0] &&
		       LastOf(RootWindowList(session, "_NET_ACTIVE_WINDOW")) == keypad[0];
	}));
	session.Screenshot(ArtifactPath("e2e-windows-keypad.png"));
}

TEST_F(KivrelWindowsUnderX, TheFrontWindowShowsItsFirstFrameAsSoonAsItIsMapped)
{
	Launch(2);
	std::vector<unsigned long> windows;
	ASSERT_TRUE(XSession::Poll([&] {
		windows = WindowsNamed(session, ".* — Kivrel");
		return windows.size() == 2;
	})) << FileContents(output);
	// The menu bar's left end, in the content of each window: the window grey once painted.
	std::string shot = ArtifactPath("e2e-windows-first-frame.png");
	int blackShots = 0;
	EXPECT_TRUE(XSession::Poll([&] {
		if (!session.Screenshot(shot))
			return false;
		ScreenPixels pixels(shot);
		bool painted = true;
		for (unsigned long window : windows) {
			std::string info = session.Output("xwininfo -id " + std::to_string(window));
			auto number = [&](const char* label) {
				size_t at = info.find(label);
				return at == std::string::npos ? -1
				                               : std::stoi(info.substr(at + std::strlen(label)));
			};
			Uint32 pixel = pixels.At(number("Absolute upper-left X:") + 3,
			                         number("Absolute upper-left Y:") + 3);
			painted = painted && pixel != 0x000000;
		}
		if (!painted)
			blackShots++;
		return painted;
	})) << FileContents(output);
	// The shot taken in the instant between the map and the first present may miss it.
	EXPECT_LE(blackShots, 1);
}

TEST_F(KivrelWindowsUnderX, WithThreeWindowsOpenAndNothingToDoItTakesNoProcessorTime)
{
	Launch(3);
	ASSERT_TRUE(XSession::Poll([&] { return WindowsNamed(session, ".* — Kivrel").size() == 3; }))
	    << FileContents(output);
	session.Screenshot(ArtifactPath("e2e-windows-idle.png"));
	long before = ProcessorTicks(kivrel);
	auto started = std::chrono::steady_clock::now();
	// Five seconds of doing nothing are what is measured: the wait is the test.
	std::this_thread::sleep_for(std::chrono::seconds(5));
	double seconds =
	    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
	double share = (ProcessorTicks(kivrel) - before) / (sysconf(_SC_CLK_TCK) * seconds);
	EXPECT_LT(share, 0.02) << "share of one core: " << share;
}

} // namespace
