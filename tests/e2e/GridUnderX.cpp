// What a grid opened from a file shows on a real display: the file's (0, 0) entry, both in the
// grid's first drawing and once the cursor cell is drawn alone again (a key in move mode), never
// the start matrix's. Two files that differ only there are opened in turn and their cells read
// back from screenshots of the root window.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "E2eSupport.h"

namespace {

using kivrel_test::FileContents;
using kivrel_test::FirstLineOf;
using kivrel_test::KivrelProgramPath;

// A 4 × 4 matrix file: the dimension, the coefficient 1, then the entries 1 … 16 with `first`
// in place of the 1.
void WriteMatrix(const std::string& path, float first)
{
	std::vector<float> entries;
	for (int i = 0; i < 16; i++)
		entries.push_back(i == 0 ? first : static_cast<float>(i + 1));
	kivrel_test::WriteMatrixFile(path, 4, 1, entries);
}

// A screenshot's pixels as 0xRRGGBB.
class Shot {
public:
	bool Load(const std::string& png)
	{
		SDL_Surface* loaded = IMG_Load(png.c_str());
		if (loaded == nullptr)
			return false;
		SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
		SDL_FreeSurface(loaded);
		if (surface == nullptr)
			return false;
		width = surface->w;
		height = surface->h;
		pixels.resize(static_cast<size_t>(width) * height);
		for (int y = 0; y < height; y++) {
			auto row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
			                                           y * surface->pitch);
			for (int x = 0; x < width; x++)
				pixels[static_cast<size_t>(y) * width + x] = row[x] & 0xffffff;
		}
		SDL_FreeSurface(surface);
		return true;
	}
	Uint32 At(int x, int y) const
	{
		if (x < 0 || y < 0 || x >= width || y >= height)
			return 0xffffffff;
		return pixels[static_cast<size_t>(y) * width + x];
	}

private:
	std::vector<Uint32> pixels;
	int width = 0, height = 0;
};

// A rectangle of a window's content, inclusive edges.
struct Area {
	int left, top, right, bottom;
};

// How many pixels of the area differ between two windows' contents at their own places.
int Differing(const Shot& a, int ax, int ay, const Shot& b, int bx, int by, Area area)
{
	int count = 0;
	for (int y = area.top; y <= area.bottom; y++)
		for (int x = area.left; x <= area.right; x++)
			count += a.At(ax + x, ay + y) != b.At(bx + x, by + y) ? 1 : 0;
	return count;
}

int Counting(const Shot& shot, int left, int top, Area area, Uint32 colour)
{
	int count = 0;
	for (int y = area.top; y <= area.bottom; y++)
		for (int x = area.left; x <= area.right; x++)
			count += shot.At(left + x, top + y) == colour ? 1 : 0;
	return count;
}

// The grid sits at (10, 80) of the window; a grid read from a file has cells of 70 pixels, so
// element (r, c) is written from ((c + 1)·70, (r + 1)·70) of the grid.
const int kGridLeft = 10, kGridTop = 80, kCell = 70;
const Uint32 kElementText = 0xff327f;
const Uint32 kColumnBar = 0xff2828;

// The band of the text of element (r, c), in the window's content.
Area TextOf(int row, int column, int width = 60)
{
	int x = kGridLeft + (column + 1) * kCell;
	int y = kGridTop + (row + 1) * kCell;
	return {x - 2, y - 12, x + width, y + 3};
}

struct Seen {
	Shot opened; // as the grid was first drawn
	Shot typed;  // after a key in move mode drew the cursor cell alone
	int left = 0, top = 0;
};

// Opens the file in Kivrel, takes the two screenshots, and closes Kivrel again.
void OpenAndLook(kivrel_test::XSession& session, const std::string& file, const std::string& name,
                 Seen* seen)
{
	std::string artifacts = KIVREL_TEST_ARTIFACTS;
	std::string output = artifacts + "/e2e-grid-" + name + "-output.txt";
	pid_t kivrel = session.Launch(KivrelProgramPath(), output, {file});
	ASSERT_GT(kivrel, 0);
	std::string main;
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		main = FirstLineOf(
		    session.Output("xdotool search --onlyvisible --name 'Kivrel$' 2>/dev/null"));
		return !main.empty() &&
		       FirstLineOf(session.Output("xdotool getactivewindow 2>/dev/null")) == main;
	})) << FileContents(output);
	// xwininfo gives where the content is; xdotool's geometry counts in the frame.
	std::string geometry = session.Output("xwininfo -id " + main);
	size_t x = geometry.find("Absolute upper-left X:"), y = geometry.find("Absolute upper-left Y:");
	ASSERT_TRUE(x != std::string::npos && y != std::string::npos) << geometry;
	seen->left = std::atoi(geometry.c_str() + x + 22);
	seen->top = std::atoi(geometry.c_str() + y + 22);

	// The first drawing: the file's entries in the element colour, the grid's border in black.
	std::string opened = artifacts + "/e2e-grid-" + name + "-opened.png";
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		return session.Screenshot(opened) && seen->opened.Load(opened) &&
		       Counting(seen->opened, seen->left, seen->top, TextOf(1, 1), kElementText) > 20 &&
		       seen->opened.At(seen->left + kGridLeft, seen->top + kGridTop + 100) == 0;
	})) << "window at "
	    << seen->left << ", " << seen->top;

	// The toolbar's seventh button switches to move mode, and the bars appear; a click beside
	// them gives the grid the focus and leaves its cursor on (0, 0).
	ASSERT_EQ(session.Run("xdotool mousemove --window " + main + " 312 52 click 1"), 0);
	Shot moving;
	std::string moved = artifacts + "/e2e-grid-" + name + "-moving.png";
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		return session.Screenshot(moved) && moving.Load(moved) &&
		       moving.At(seen->left + kGridLeft + kCell - 8, seen->top + kGridTop + 40) ==
		           kColumnBar;
	}));
	ASSERT_EQ(session.Run("xdotool mousemove --window " + main + " 310 330 click 1"), 0);
	// The key 5 is appended to the buffer, and only the cursor cell is drawn again.
	ASSERT_EQ(session.Run("xdotool type --window " + main + " 5"), 0);
	std::string typed = artifacts + "/e2e-grid-" + name + "-typed.png";
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		return session.Screenshot(typed) && seen->typed.Load(typed) &&
		       Differing(seen->typed, seen->left, seen->top, moving, seen->left, seen->top,
		                 TextOf(0, 0, 66)) > 10;
	}));

	EXPECT_EQ(kivrel_test::CloseActiveWindowAndWait(session, main, kivrel), 0)
	    << FileContents(output);
}

TEST(GridUnderX, AFileOpenedAtLaunchShowsItsOwnFirstEntryInTheCursorCell)
{
	ASSERT_TRUE(std::filesystem::exists(KivrelProgramPath())) << KivrelProgramPath();
	kivrel_test::XSession session;
	std::string reason;
	ASSERT_TRUE(session.Start(&reason)) << reason;
	std::filesystem::create_directories(KIVREL_TEST_ARTIFACTS);
	std::string scratch = (std::filesystem::temp_directory_path() /
	                       ("kivrel-grid-under-x-" + std::to_string(getpid())))
	                          .string();
	std::string eight = scratch + "-eight.mat", zero = scratch + "-zero.mat";
	WriteMatrix(eight, 8);
	WriteMatrix(zero, 0);

	Seen withEight, withZero;
	OpenAndLook(session, eight, "eight", &withEight);
	OpenAndLook(session, zero, "zero", &withZero);
	std::filesystem::remove(eight);
	std::filesystem::remove(zero);
	if (testing::Test::HasFatalFailure())
		return;

	auto differing = [&](const Shot Seen::*shot, Area area) {
		return Differing(withEight.*shot, withEight.left, withEight.top, withZero.*shot,
		                 withZero.left, withZero.top, area);
	};
	// Where the files agree, the cells look alike; at (0, 0) the 8 and the 0 differ, both when
	// the grid was first drawn and when its cursor cell was drawn alone.
	for (const Shot Seen::*shot : {&Seen::opened, &Seen::typed}) {
		SCOPED_TRACE(shot == &Seen::opened ? "opened" : "typed into in move mode");
		EXPECT_EQ(differing(shot, TextOf(1, 1)), 0);
		EXPECT_EQ(differing(shot, TextOf(0, 2)), 0);
		EXPECT_GT(differing(shot, TextOf(0, 0)), 10);
	}
	// The cell drawn alone begins with the same digit as the first drawing showed there.
	Area firstDigit = TextOf(0, 0, 7);
	EXPECT_EQ(Differing(withEight.typed, withEight.left, withEight.top, withEight.opened,
	                    withEight.left, withEight.top, firstDigit),
	          0);
}

} // namespace
