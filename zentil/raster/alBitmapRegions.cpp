// Copying and cutting the pixels of a region into a new image.

#include "alBitmap.h"

#include <Region.h>

#include "RasterArithmetic.h"

using raster_arithmetic::TruncateToInt;

// The result is as wide as the frame's Width(), so the frame's right column and bottom row stay
// out. An empty region (or none) gives an empty image and cuts nothing.
alBitmap* alBitmap::CopyRegion(BRegion* region, bool cut)
{
	if (region == nullptr || region->IsEmpty())
		return new alBitmap(0, 0);
	BRect frame = region->Frame();
	alBitmap* copy = new alBitmap(TruncateToInt(frame.Width()), TruncateToInt(frame.Height()));
	copy->ClearBitmap(0, 0, 0, 0);
	int64 left = TruncateToInt(frame.left);
	int64 top = TruncateToInt(frame.top);
	int64 right = TruncateToInt(frame.right);
	int64 bottom = TruncateToInt(frame.bottom);
	uint32 cutWord = uint32(color_alpha) << 24 | uint32(color_red) << 16 |
	                 uint32(color_green) << 8 | uint32(color_blue);
	// Points outside this image are never copied, so only the overlap is visited.
	int64 fromY = top < 0 ? 0 : top;
	int64 toY = bottom > BitmapHeight ? BitmapHeight : bottom;
	int64 fromX = left < 0 ? 0 : left;
	int64 toX = right > BitmapWidth ? BitmapWidth : right;
	for (int64 y = fromY; y < toY; y++) {
		for (int64 x = fromX; x < toX; x++) {
			if (!region->Contains(int32(x), int32(y)))
				continue;
			copy->CopyPixel(int(x - left), int(y - top), GetPixel(int(x), int(y)));
			if (cut)
				CopyPixel(int(x), int(y), cutWord);
		}
	}
	return copy;
}

alBitmap* alBitmap::Copy(BRegion* tobecopied)
{
	return CopyRegion(tobecopied, false);
}

alBitmap* alBitmap::Cut(BRegion* tobecopied)
{
	return CopyRegion(tobecopied, true);
}
