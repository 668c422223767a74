#include "AppIcon.h"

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
	auto at = [unit](float design) { return design * unit; };

	canvas->FillRoundedRect(at(3), at(3), at(58), at(58), at(11), kTileRim);
	canvas->FillRoundedRect(at(5), at(5), at(54), at(54), at(9.5f), kTile);

	// Below 32 pixels three rows of cells would blur into one another: two rows, wider bars.
	bool small = size < 32;
	int cells = small ? 2 : 3;
	float bar = small ? 5 : 3.5f;
	float cell = small ? 10 : 7;
	float gap = small ? 4 : 3.5f;
	float span = cells * cell + (cells - 1) * gap;
	float first = 32 - span / 2;
	float barTop = first - 5, barHeight = span + 10;
	canvas->FillRect(at(first - 6 - bar), at(barTop), at(bar), at(barHeight), kWhite);
	canvas->FillRect(at(first + span + 6), at(barTop), at(bar), at(barHeight), kWhite);
	for (int row = 0; row < cells; row++) {
		for (int column = 0; column < cells; column++) {
			canvas->FillRoundedRect(at(first + column * (cell + gap)),
			                        at(first + row * (cell + gap)), at(cell), at(cell), at(1.5f),
			                        row == column ? kDiagonal : kWhite);
		}
	}
	return canvas->Finish(error);
}
