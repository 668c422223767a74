/*
 * Composes the sheet in two passes: the first measures the row, the second scales each picture
 * into its place on the filled background. A failure at either stage ends with a null result.
 */
#include "PreviewSheet.h"

#include <algorithm>

SurfacePointer PreviewSheet::Compose(std::span<SDL_Surface* const> pictures, int magnification,
                                     SDL_Color background, std::string& error)
{
	const int gap = 4 * magnification;
	// Width starts with the left gap and each picture brings its own right gap: two 40 × 40
	// pictures at magnification 4 give 16 + 2 × 176 = 368 by 160 + 32 = 192.
	int width = gap, height = 0;
	for (SDL_Surface* picture : pictures) {
		width += picture->w * magnification + gap;
		height = std::max(height, picture->h * magnification);
	}
	SurfacePointer sheet = MakeArgbSurface(width, height + 2 * gap, error);
	if (!sheet)
		return sheet;
	SDL_FillRect(sheet.get(), nullptr,
	             SDL_MapRGBA(sheet->format, background.r, background.g, background.b, 255));
	int x = gap;
	for (SDL_Surface* picture : pictures) {
		SDL_Rect place{x, gap, picture->w * magnification, picture->h * magnification};
		// Scaling between surfaces of one format copies the nearest pixel, which keeps it sharp.
		if (SDL_BlitScaled(picture, nullptr, sheet.get(), &place) != 0) {
			error = std::string("SDL cannot enlarge a picture: ") + SDL_GetError();
			return nullptr;
		}
		x += place.w + gap;
	}
	return sheet;
}
