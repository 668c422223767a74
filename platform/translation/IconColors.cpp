/*
 * Converts square icons between rows of colour-map indices and four-byte pixels, one pixel at a
 * time in either direction.
 */
#include "IconColors.h"

#include <Bitmap.h>

#include "ColorMap8.h"

namespace icon_colors {

void IndicesToPixels(const uint8* indices, int32 side, BBitmap* bitmap)
{
	for (int32 y = 0; y < side; y++) {
		// BytesPerRow, not 4 * side, leads to the next row, since a bitmap may pad its rows.
		uint8* row = static_cast<uint8*>(bitmap->Bits()) + y * bitmap->BytesPerRow();
		for (int32 x = 0; x < side; x++) {
			uint8 index = indices[y * side + x];
			const ColorMap8::Color& color = ColorMap8::kColors[index];
			row[4 * x] = color.blue;
			row[4 * x + 1] = color.green;
			row[4 * x + 2] = color.red;
			row[4 * x + 3] = index == ColorMap8::kTransparentIndex ? 0 : 255;
		}
	}
}

void PixelsToIndices(const BBitmap* bitmap, int32 side, uint8* indices)
{
	for (int32 y = 0; y < side; y++) {
		const uint8* row = static_cast<const uint8*>(bitmap->Bits()) + y * bitmap->BytesPerRow();
		for (int32 x = 0; x < side; x++) {
			const uint8* pixel = row + 4 * x;
			// Alpha 127 gives index 255, alpha 128 an opaque one: NearestIndex stops at 254, so
			// opaque white becomes 215.
			indices[y * side + x] = pixel[3] < 128
			                            ? ColorMap8::kTransparentIndex
			                            : ColorMap8::NearestIndex(pixel[2], pixel[1], pixel[0]);
		}
	}
}

} // namespace icon_colors
