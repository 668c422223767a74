#include "AppIcon.h"

#include <cmath>

namespace {

constexpr SDL_Color kTile{45, 85, 170, 255};
constexpr SDL_Color kTileRim{25, 45, 105, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kDiagonal{255, 190, 40, 255};

// The drawing is laid out on a 64-unit square and scaled to the size asked.
constexpr float kDesignSize = 64;

} // namespace

SurfacePointer AppIcon::Draw(int size, std::string& error)
{
	if (size < kSmallest || size > kLargest) {
		error = "application icons are " + std::to_string(kSmallest) + " to " +
		        std::to_string(kLargest) + " pixels wide, not " + std::to_string(size);
		return nullptr;
	}
	// Small icons need more samples per pixel for their edges to come out clean.
	int supersampling = size <= 32 ? 8 : 4;
	std::unique_ptr<PictureCanvas> canvas = PictureCanvas::Create(size, size, supersampling, error);
	if (!canvas)
		return nullptr;
	float unit = static_cast<float>(size) / kDesignSize;
	// Small icons put every edge of the matrix on a pixel boundary, so that nothing blurs.
	bool small = size < 32;
	bool snap = size < 64;
	auto edge = [unit, snap](float design) {
		float scaled = design * unit;
		return snap ? std::round(scaled) : scaled;
	};
	auto fill = [&](float left, float top, float width, float height, float radius,
	                SDL_Color color) {
		float x = edge(left), y = edge(top);
		canvas->FillRoundedRect(x, y, edge(left + width) - x, edge(top + height) - y, radius * unit,
		                        color);
	};

	fill(3, 3, 58, 58, 11, kTileRim);
	fill(5, 5, 54, 54, 9.5f, kTile);

	// Below 32 pixels three rows of cells would blur into one another: two rows of larger cells.
	int cells = small ? 2 : 3;
	float bar = 4;
	float cell = small ? 12 : 8;
	float gap = 4;
	float span = cells * cell + (cells - 1) * gap;
	float first = 32 - span / 2;
	float barTop = first - 4, barHeight = span + 8;
	fill(first - 4 - bar, barTop, bar, barHeight, 0, kWhite);
	fill(first + span + 4, barTop, bar, barHeight, 0, kWhite);
	for (int row = 0; row < cells; row++) {
		for (int column = 0; column < cells; column++) {
			fill(first + column * (cell + gap), first + row * (cell + gap), cell, cell,
			     small ? 0 : 1.5f, row == column ? kDiagonal : kWhite);
		}
	}
	return canvas->Finish(error);
}
