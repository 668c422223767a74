// How long a grid of 100 × 100 numbers takes to draw in the bold font into a window-sized
// framebuffer: laid out as the matrix grid lays it out (most cells off screen), and all on screen.
#include <Font.h>
#include <Painter.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int32 kOrder = 100;
constexpr int32 kWidth = 1024;
constexpr int32 kHeight = 768;

std::vector<std::string> Numbers()
{
	std::vector<std::string> numbers;
	for (int32 i = 0; i < kOrder * kOrder; i++) {
		char text[32];
		std::snprintf(text, sizeof(text), "%.4f", -(i % 1000) - 0.4567);
		numbers.push_back(text);
	}
	return numbers;
}

void DrawGrid(benchmark::State& state, float cellWidth, float cellHeight)
{
	std::vector<uint32> pixels(size_t(kWidth) * kHeight, 0xffc8c8c8);
	std::vector<std::string> numbers = Numbers();
	FramebufferPainter painter(PainterFramebuffer{pixels.data(), kWidth, kHeight, kWidth * 4});
	painter.SetFont(*be_bold_font);
	painter.SetDrawingMode(B_OP_OVER);
	painter.SetHighColor(make_color(255, 50, 127));
	for (auto _ : state) {
		for (int32 row = 0; row < kOrder; row++) {
			for (int32 column = 0; column < kOrder; column++) {
				const std::string& text = numbers[row * kOrder + column];
				painter.DrawString(text.c_str(), int32(text.size()),
				                   BPoint((column + 1) * cellWidth, (row + 1) * cellHeight));
			}
		}
		benchmark::DoNotOptimize(pixels.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * kOrder * kOrder);
}

// Cells of 70 pixels, as a rebuilt grid has: about 14 × 10 numbers land in the framebuffer.
void GridAsLaidOut(benchmark::State& state)
{
	DrawGrid(state, 70, 70);
}

// The slider's smallest cells: about 34 × 25 numbers land in the framebuffer, overlapping.
void GridAtSmallestCells(benchmark::State& state)
{
	DrawGrid(state, 30, 30);
}

// Every one of the 10 000 numbers lands in the framebuffer (overlapping): the cost of drawing.
void GridAllOnScreen(benchmark::State& state)
{
	DrawGrid(state, 9.5f, 7.2f);
}

// What the painter does for one full redraw of a main window's grid at the smallest cells: the
// view colour, the border, then every number (the grid draws all of them, shown or not).
void WindowRedrawAtSmallestCells(benchmark::State& state)
{
	std::vector<uint32> pixels(size_t(kWidth) * kHeight, 0);
	std::vector<std::string> numbers = Numbers();
	FramebufferPainter painter(PainterFramebuffer{pixels.data(), kWidth, kHeight, kWidth * 4});
	painter.SetFont(*be_bold_font);
	for (auto _ : state) {
		painter.SetDrawingMode(B_OP_COPY);
		painter.SetHighColor(make_color(200, 200, 200));
		painter.FillRect(BRect(0, 0, kWidth - 1, kHeight - 1));
		painter.SetHighColor(make_color(0, 0, 0));
		painter.StrokeRect(BRect(0, 0, kWidth - 1, kHeight - 1));
		painter.SetDrawingMode(B_OP_OVER);
		painter.SetHighColor(make_color(255, 50, 127));
		for (int32 row = 0; row < kOrder; row++) {
			for (int32 column = 0; column < kOrder; column++) {
				const std::string& text = numbers[row * kOrder + column];
				painter.DrawString(text.c_str(), int32(text.size()),
				                   BPoint((column + 1) * 30.0f, (row + 1) * 30.0f));
			}
		}
		benchmark::DoNotOptimize(pixels.data());
		benchmark::ClobberMemory();
	}
}

void GridStringWidths(benchmark::State& state)
{
	std::vector<std::string> numbers = Numbers();
	for (auto _ : state) {
		float total = 0;
		for (const std::string& text : numbers)
			total += be_bold_font->StringWidth(text.c_str());
		benchmark::DoNotOptimize(total);
	}
	state.SetItemsProcessed(state.iterations() * kOrder * kOrder);
}

} // namespace

BENCHMARK(GridAsLaidOut)->Unit(benchmark::kMillisecond);
BENCHMARK(GridAtSmallestCells)->Unit(benchmark::kMillisecond);
BENCHMARK(GridAllOnScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowRedrawAtSmallestCells)->Unit(benchmark::kMillisecond);
BENCHMARK(GridStringWidths)->Unit(benchmark::kMillisecond);
