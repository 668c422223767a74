// Undo on a real display: a matrix opened at launch is cleared from the Matrix menu, Ctrl+Z
// brings every value back on screen, Ctrl+Y clears it again, and once Ctrl+Z has undone that too
// the window has no changes and closes without a question.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "E2eSupport.h"

namespace {

using kivrel_test::FileContents;
using kivrel_test::FirstLineOf;
using kivrel_test::KivrelProgramPath;
using kivrel_test::ScreenPixels;

// The grid sits at (10, 80) of the window; a grid read from a file has cells of 70 pixels, so
// element (r, c) is written from ((c + 1)·70, (r + 1)·70) of the grid.
const int kGridLeft = 10, kGridTop = 80, kCell = 70;

struct Area {
	int left, top, right, bottom;
};

// The band of the text of element (r, c), in the window's content.
Area TextOf(int row, int column)
{
	int x = kGridLeft + (column + 1) * kCell;
	int y = kGridTop + (row + 1) * kCell;
	return {x - 2, y - 12, x + 60, y + 3};
}

int Differing(const ScreenPixels& a, const ScreenPixels& b, int left, int top, Area area)
{
	int count = 0;
	for (int y = area.top; y <= area.bottom; y++)
		for (int x = area.left; x <= area.right; x++)
			count += a.At(left + x, top + y) != b.At(left + x, top + y) ? 1 : 0;
	return count;
}

// Every cell but the cursor's (0, 0), whose blink may differ between two shots.
std::vector<Area> CellsButTheCursors()
{
	std::vector<Area> cells;
	for (int r = 0; r < 3; r++)
		for (int c = 0; c < 3; c++)
			if (r != 0 || c != 0)
				cells.push_back(TextOf(r, c));
	return cells;
}

TEST(UndoUnderX, CtrlZAfterAClearShowsTheValuesAgain)
{
	ASSERT_TRUE(std::filesystem::exists(KivrelProgramPath())) << KivrelProgramPath();
	kivrel_test::XSession session;
	std::string reason;
	ASSERT_TRUE(session.Start(&reason)) << reason;
	std::string artifacts = KIVREL_TEST_ARTIFACTS;
	std::filesystem::create_directories(artifacts);
	std::string file = (std::filesystem::temp_directory_path() /
	                    ("kivrel-undo-under-x-" + std::to_string(getpid()) + ".kivrel"))
	                       .string();
	kivrel_test::WriteMatrixFile(file, 3, 1, {11, 22, 33, 44, 55, 66, 77, 88, 99});
	std::string output = artifacts + "/e2e-undo-output.txt";
	pid_t kivrel = session.Launch(KivrelProgramPath(), output, {file});
	ASSERT_GT(kivrel, 0);
	std::string main;
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		main = FirstLineOf(
		    session.Output("xdotool search --onlyvisible --name 'Kivrel$' 2>/dev/null"));
		return !main.empty() &&
		       FirstLineOf(session.Output("xdotool getactivewindow 2>/dev/null")) == main;
	})) << FileContents(output);
	std::string geometry = session.Output("xwininfo -id " + main);
	size_t x = geometry.find("Absolute upper-left X:"), y = geometry.find("Absolute upper-left Y:");
	ASSERT_TRUE(x != std::string::npos && y != std::string::npos) << geometry;
	int left = std::atoi(geometry.c_str() + x + 22);
	int top = std::atoi(geometry.c_str() + y + 22);

	// Each shot is taken again until it shows what the step before it must have drawn.
	auto shoot = [&](const std::string& name, auto shows) {
		std::string png = artifacts + "/e2e-undo-" + name + ".png";
		bool seen = kivrel_test::XSession::Poll([&] {
			if (!session.Screenshot(png))
				return false;
			ScreenPixels shot(png);
			return shot.Valid() && shows(shot);
		});
		return seen ? png : std::string();
	};
	const Area value = TextOf(1, 1);
	std::string opened = shoot("opened", [&](const ScreenPixels& shot) {
		int ink = 0;
		for (int py = value.top; py <= value.bottom; py++)
			for (int px = value.left; px <= value.right; px++)
				ink += shot.At(left + px, top + py) == 0xff327f ? 1 : 0;
		return ink > 20;
	});
	ASSERT_FALSE(opened.empty());
	ScreenPixels original(opened);
	auto likeTheFile = [&](const ScreenPixels& shot) {
		for (const Area& cell : CellsButTheCursors()) {
			if (Differing(shot, original, left, top, cell) != 0)
				return false;
		}
		return true;
	};
	auto cleared = [&](const ScreenPixels& shot) {
		for (const Area& cell : CellsButTheCursors()) {
			if (Differing(shot, original, left, top, cell) < 10)
				return false;
		}
		return true;
	};

	// F10 opens the Matrix menu on "New"; "Clear" is three items further down.
	ASSERT_EQ(session.Run("xdotool key F10 Down Down Down Return"), 0);
	ASSERT_FALSE(shoot("cleared", cleared).empty()) << FileContents(output);
	ASSERT_EQ(session.Run("xdotool key ctrl+z"), 0);
	ASSERT_FALSE(shoot("undone", likeTheFile).empty()) << FileContents(output);
	ASSERT_EQ(session.Run("xdotool key ctrl+y"), 0);
	ASSERT_FALSE(shoot("redone", cleared).empty()) << FileContents(output);
	ASSERT_EQ(session.Run("xdotool key ctrl+z"), 0);
	ASSERT_FALSE(shoot("undone-again", likeTheFile).empty()) << FileContents(output);

	// Back at the file's matrix: no question stands between the close and the end.
	EXPECT_EQ(kivrel_test::CloseActiveWindowAndWait(session, main, kivrel), 0)
	    << FileContents(output);
	std::filesystem::remove(file);
}

} // namespace
