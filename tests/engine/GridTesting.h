#pragma once

// A headless window holding grids, points of a grid's content on the screen, and what the screen
// shows in a rectangle of a grid's content.

#include <MatrixFunctionality.h>
#include <Window.h>

#include <vector>

#include "../platform/ControlTesting.h"
#include "server/ServerProbe.h"

namespace grid_testing {

using control_testing::CommandWindow;
using control_testing::SameColor;

const rgb_color kBackground = {200, 200, 200, 255};
const rgb_color kElementText = {255, 50, 127, 255};
const rgb_color kWhite = {255, 255, 255, 255};
const rgb_color kBlack = {0, 0, 0, 255};
const rgb_color kColumnBar = {255, 40, 40, 255};
const rgb_color kRowBar = {40, 40, 255, 255};

// One reading of a window's pixels, looked at in the content coordinates of one grid.
class GridPixels {
public:
	GridPixels(BWindow* window, MatrixControl* grid)
	{
		ServerProbe::Get()->ReadWindowPixels(window->ServerId(), &pixels, &width, &height);
		window->Lock();
		offset = grid->Frame().LeftTop() - BPoint(grid->GetScrollX(), grid->GetScrollY());
		window->Unlock();
	}
	rgb_color At(BPoint content) const
	{
		int32 x = static_cast<int32>(content.x + offset.x);
		int32 y = static_cast<int32>(content.y + offset.y);
		if (x < 0 || y < 0 || x >= width || y >= height)
			return make_color(0, 0, 0, 0);
		uint32 pixel = pixels[static_cast<size_t>(y) * width + x];
		return make_color((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff, pixel >> 24);
	}
	// How many pixels of the content rectangle (inclusive edges) show the colour.
	// With a tolerance, thin antialiased strokes count too.
	int Count(BRect content, rgb_color colour, int tolerance = 0) const
	{
		int count = 0;
		for (float y = content.top; y <= content.bottom; y++)
			for (float x = content.left; x <= content.right; x++)
				count += Near(At(BPoint(x, y)), colour, tolerance) ? 1 : 0;
		return count;
	}

	// How many pixels of the content rectangle differ between two readings.
	int Differing(const GridPixels& other, BRect content) const
	{
		int count = 0;
		for (float y = content.top; y <= content.bottom; y++)
			for (float x = content.left; x <= content.right; x++)
				count += SameColor(At(BPoint(x, y)), other.At(BPoint(x, y))) ? 0 : 1;
		return count;
	}

private:
	static bool Near(rgb_color a, rgb_color b, int tolerance)
	{
		auto close = [tolerance](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
		return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue);
	}

public:
private:
	std::vector<uint32> pixels;
	int32 width = 0, height = 0;
	BPoint offset;
};

class GridTest : public control_testing::ControlTest {
protected:
	// A window at `leftTop` on the screen holding a new grid; blinking is left to the test.
	MatrixControl* AddGrid(int elements, int size, BPoint leftTop = BPoint(100, 100),
	                       CommandWindow** made = nullptr)
	{
		auto* window =
		    new CommandWindow(BRect(leftTop.x, leftTop.y, leftTop.x + 499, leftTop.y + 399),
		                      leftTop.x < 300 ? "grid" : "other grid");
		auto* grid = new MatrixControl(elements, size);
		window->AddChild(grid);
		window->SetPulseRate(0);
		ShowAndSettle(window);
		windows.push_back(window);
		if (made != nullptr)
			*made = window;
		return grid;
	}
	// Where a point of the grid's content is on the screen, after the grid's scrolling.
	static BPoint OnScreen(MatrixControl* grid, BPoint content)
	{
		grid->Window()->Lock();
		BPoint view = content - BPoint(grid->GetScrollX(), grid->GetScrollY());
		BPoint screen = TestDriver::OnScreen(grid, view);
		grid->Window()->Unlock();
		return screen;
	}
	static void SetRows(MatrixControl* grid, const std::vector<std::vector<float>>& rows)
	{
		Locked(grid->Window(), [&] {
			int n = grid->matrix_dimension;
			for (int r = 0; r < n; r++)
				for (int c = 0; c < n; c++)
					grid->float_matrix[c + r * n] = rows[r][c];
			grid->Invalidate();
		});
	}
	void TearDown() override
	{
		for (BWindow* window : windows) {
			if (window->Lock())
				window->Quit();
		}
		control_testing::ControlTest::TearDown();
	}

	std::vector<BWindow*> windows;
};

} // namespace grid_testing
