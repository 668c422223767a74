// Pixels per second of the raster image's virtual pixel operation and of primitives built on it.

#include <cmath>

#include <benchmark/benchmark.h>

#include <alBitmap.h>

namespace {

// One pass over the whole canvas counts as 512 × 512 = 262144 items. FilledCircle's fixed centre
// 256 and radius 100 span 156 to 356, so a smaller side must still hold them.
constexpr int kSide = 512;

void SetPixelCalls(benchmark::State& state)
{
	alBitmap image(kSide, kSide);
	image.ClearBitmap(0u);
	image.SetColor(RED + HALFTONE);
	image.SetAntiAliasing(state.range(0) != 0);
	for (auto _ : state) {
		for (int y = 0; y < kSide; y++)
			for (int x = 0; x < kSide; x++)
				image.SetPixel(x, y);
		benchmark::DoNotOptimize(image.Bits());
	}
	state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(SetPixelCalls)->Arg(0)->Arg(1)->ArgName("antialiasing");

void HorizontalLines(benchmark::State& state)
{
	alBitmap image(kSide, kSide);
	image.ClearBitmap(0u);
	image.SetColor(BLUE + GLASS);
	for (auto _ : state) {
		for (int y = 0; y < kSide; y++)
			image.HLine(0, y, kSide - 1);
		benchmark::DoNotOptimize(image.Bits());
	}
	state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(HorizontalLines);

void FilledCircle(benchmark::State& state)
{
	alBitmap image(kSide, kSide);
	image.ClearBitmap(0u);
	image.SetColor(GREEN + HALFTONE);
	int64_t pixels = 0;
	// Counts the disc row by row: at offset k from the centre a row has 2 × floor(sqrt(10000 -
	// k²)) + 1 pixels, so 201 at k = 0, 161 at k = 60 and 1 at k = ±100.
	for (int k = -100; k <= 100; k++)
		pixels += 2 * static_cast<int64_t>(std::sqrt(double(100 * 100 - k * k))) + 1;
	for (auto _ : state) {
		image.Circle(256, 256, 100, true);
		benchmark::DoNotOptimize(image.Bits());
	}
	state.SetItemsProcessed(state.iterations() * pixels);
}
BENCHMARK(FilledCircle);

// Counted in pixels of the turned canvas, each one sampled and blended.
void RotateThirtyDegrees(benchmark::State& state)
{
	int64_t pixels = 0;
	for (auto _ : state) {
		// Rotate changes the image's size, so each iteration starts from a fresh one, made and
		// filled while the clock is stopped.
		state.PauseTiming();
		alBitmap image(kSide, kSide);
		image.ClearBitmap(0xFF808080u);
		state.ResumeTiming();
		image.Rotate(30);
		// Read after Rotate to get the turned size, and summed here, so the total is not
		// multiplied by the iterations again below.
		pixels += int64_t(image.GetWidth()) * image.GetHeight();
		benchmark::DoNotOptimize(image.Bits());
	}
	state.SetItemsProcessed(pixels);
}
BENCHMARK(RotateThirtyDegrees)->Unit(benchmark::kMillisecond);

} // namespace
