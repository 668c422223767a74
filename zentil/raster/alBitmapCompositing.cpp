// Painting other images and platform bitmaps into the image, tiling, and platform bitmaps made
// from the image.

#include "alBitmap.h"

#include <cstring>

#include <Bitmap.h>

#include "RasterArithmetic.h"

using raster_arithmetic::FitsInt;
using raster_arithmetic::TruncateToInt;
using raster_arithmetic::TruncateToInt64;

namespace {

// How the alpha of each painted pixel is found.
enum class PaintAlpha {
	kOwn,     // the source pixel's own alpha
	kOpaque,  // 255, whatever the source holds
	kReduced, // alph + own − 255, not below 0
};

// Values of the private painters' alph beyond the public 0 to 255.
constexpr int kOwnAlpha = -1;
// Like -1, this does not fit an unsigned char, so no public alph can be mistaken for a mode.
constexpr int kOpaqueAlpha = 256;

int AlphaFor(PaintAlpha mode, int alph, int own)
{
	switch (mode) {
	case PaintAlpha::kOwn:
		return own;
	case PaintAlpha::kOpaque:
		return 255;
	case PaintAlpha::kReduced:
		break;
	}
	// A subtraction, not a product: with alph 128 an own alpha of 200 becomes 73, and one of 100
	// falls to -27 and is cut to 0. An alph of 255 leaves the own alpha unchanged.
	int reduced = alph + own - 255;
	return reduced < 0 ? 0 : reduced;
}

// A platform bitmap's pixel size, from its bounds.
int64 WidthOf(BBitmap* bitmap)
{
	BRect bounds = bitmap->Bounds();
	// Both edges belong to a BRect, so bounds from 0 to 99 are 100 pixels wide.
	return TruncateToInt64(bounds.right - bounds.left + 1);
}

int64 HeightOf(BBitmap* bitmap)
{
	BRect bounds = bitmap->Bounds();
	return TruncateToInt64(bounds.bottom - bounds.top + 1);
}

// Compares only the position with the size of the image painted on. At width 100, x = -30 goes on
// only with allowNegative, and x = 100 still passes, its pixels being dropped later by SetPixel.
bool OutsideEarly(int64 x, int64 y, int64 width, int64 height, bool allowNegative)
{
	if (x > width || y > height)
		return true;
	if (allowNegative)
		return x < -width || y < -height;
	return x < 0 || y < 0;
}

// Brings a grid position into (−size, 0] without stepping one tile at a time.
int64 GridStart(int64 position, int64 size)
{
	// The remainder takes the sign of the position, hence the correction. With size 10, position
	// 25 gives -5, -3 stays -3 and 20 gives 0. The size must not be 0, which the callers rule out.
	int64 remainder = position % size;
	if (remainder < 0)
		remainder += size;
	return remainder > 0 ? remainder - size : 0;
}

} // namespace

// Copies the source's bytes as they are, as many as it holds; without pixels to take the image is
// 1 × 1 transparent.
alBitmap::alBitmap(BBitmap* source)
{
	InitEmpty();
	if (source == nullptr || source->Bits() == nullptr) {
		Allocate(1, 1);
		return;
	}
	Allocate(WidthOf(source), HeightOf(source));
	size_t bytes = size_t(BitmapWidth) * size_t(BitmapHeight) * 4;
	size_t held = source->BitsLength() > 0 ? size_t(source->BitsLength()) : 0;
	// Taking the smaller size keeps the copy within both blocks; pixels the source does not cover
	// keep the 0 from Allocate.
	std::memcpy(BitmapData, source->Bits(), bytes < held ? bytes : held);
}

// The shared body of the four paints from an alBitmap. The constraint is in coordinates of this
// image, and null means none.
void alBitmap::PaintImage(int x, int y, int alph, alBitmap* source, const BRect* constrain)
{
	if (source == nullptr)
		return;
	if (OutsideEarly(x, y, BitmapWidth, BitmapHeight, true))
		return;
	int width = source->GetWidth();
	int height = source->GetHeight();
	PaintAlpha mode = alph == kOwnAlpha ? PaintAlpha::kOwn : PaintAlpha::kReduced;
	for (int i = 0; i < height; i++) {
		for (int j = 0; j < width; j++) {
			// Set beforehand because GetPixel leaves its outputs alone when it finds no pixel.
			unsigned char red = 0, green = 0, blue = 0, alpha = 0;
			source->GetPixel(j, i, &red, &green, &blue, &alpha);
			int used = AlphaFor(mode, alph, alpha);
			// In 64 bits a position near the end of the int range cannot wrap round to the other
			// side; what does not fit is skipped below.
			int64 targetX = int64(x) + j;
			int64 targetY = int64(y) + i;
			if (constrain != nullptr && !constrain->Contains(BPoint(targetX, targetY)))
				continue;
			// SetPixel clips to the image and blends, and with anti-aliasing on it also spreads
			// each painted pixel.
			if (FitsInt(targetX) && FitsInt(targetY))
				SetPixel(int(targetX), int(targetY), red, green, blue, used);
		}
	}
}

void alBitmap::PaintBitmap(int x, int y, alBitmap* source)
{
	PaintImage(x, y, kOwnAlpha, source, nullptr);
}

void alBitmap::PaintBitmap(int x, int y, unsigned char alph, alBitmap* source)
{
	PaintImage(x, y, alph, source, nullptr);
}

void alBitmap::PaintBitmap(int x, int y, alBitmap* source, BRect constrain)
{
	PaintImage(x, y, kOwnAlpha, source, &constrain);
}

void alBitmap::PaintBitmap(int x, int y, unsigned char alph, alBitmap* source, BRect constrain)
{
	PaintImage(x, y, alph, source, &constrain);
}

void alBitmap::TileWithBitmap(int x, int y, alBitmap* source, unsigned char alph)
{
	if (source == nullptr)
		return;
	int64 width = source->GetWidth();
	int64 height = source->GetHeight();
	// An empty source has no size to step by.
	if (width <= 0 || height <= 0)
		return;
	int64 startX = GridStart(x, width);
	int64 startY = GridStart(y, height);
	// With an image 100 wide, tiles of 30 and x = 10, the start is -20 and 100 / 30 + 1 = 4
	// columns end exactly at 100. With x = 1 the start is -29, four columns end at 91, and the
	// check below adds a fifth.
	int64 columns = BitmapWidth / width + 1;
	if (startX + columns * width < BitmapWidth)
		columns++;
	int64 rows = BitmapHeight / height + 1;
	if (startY + rows * height < BitmapHeight)
		rows++;
	for (int64 r = 0; r < rows; r++) {
		for (int64 c = 0; c < columns; c++)
			PaintBitmap(int(startX + c * width), int(startY + r * height), alph, source);
	}
}

// The source's bytes are read in place, row after row of width × 4 bytes, and never beyond its
// memory.
void alBitmap::PaintPlatformBitmap(int x, int y, int alph, BBitmap* source, const BRect* constrain)
{
	// The callers must have ruled out a null source.
	const unsigned char* bits = static_cast<const unsigned char*>(source->Bits());
	if (bits == nullptr)
		return;
	int64 width = WidthOf(source);
	int64 height = HeightOf(source);
	int64 length = source->BitsLength();
	PaintAlpha mode = PaintAlpha::kReduced;
	if (alph == kOpaqueAlpha)
		mode = PaintAlpha::kOpaque;
	else if (alph == kOwnAlpha)
		mode = PaintAlpha::kOwn;
	for (int64 i = 0; i < height; i++) {
		for (int64 j = 0; j < width; j++) {
			int64 offset = (j + i * width) * 4;
			// Offsets only grow, so once one pixel passes the end of the memory all later ones do
			// too, and the whole paint can stop.
			if (offset + 4 > length)
				return;
			const unsigned char* pixel = bits + offset;
			int used = AlphaFor(mode, alph, pixel[3]);
			int64 targetX = x + j;
			int64 targetY = y + i;
			if (constrain != nullptr && !constrain->Contains(BPoint(targetX, targetY)))
				continue;
			// The bytes are stored blue first, so the red argument comes from index 2.
			if (FitsInt(targetX) && FitsInt(targetY))
				SetPixel(int(targetX), int(targetY), pixel[2], pixel[1], pixel[0], used);
		}
	}
}

void alBitmap::PaintBitmap(int x, int y, BBitmap* source)
{
	// Any negative position paints nothing at all, not even the part that would reach into the
	// image.
	if (source == nullptr || OutsideEarly(x, y, BitmapWidth, BitmapHeight, false))
		return;
	PaintPlatformBitmap(x, y, kOpaqueAlpha, source, nullptr);
}

void alBitmap::PaintBitmap(int x, int y, unsigned char alph, BBitmap* source)
{
	// Negative positions are let through here, which tiling needs because its first tile may start
	// left of or above the image.
	if (source == nullptr || OutsideEarly(x, y, BitmapWidth, BitmapHeight, true))
		return;
	PaintPlatformBitmap(x, y, alph, source, nullptr);
}

void alBitmap::PaintBitmap(int x, int y, BBitmap* source, BRect constrain)
{
	if (source == nullptr || OutsideEarly(x, y, BitmapWidth, BitmapHeight, false))
		return;
	// Unlike the form without a constraint, this one honours the alpha of the source pixels.
	PaintPlatformBitmap(x, y, kOwnAlpha, source, &constrain);
}

void alBitmap::PaintBitmap(int x, int y, unsigned char alph, BBitmap* source, BRect constrain)
{
	if (source == nullptr || OutsideEarly(x, y, BitmapWidth, BitmapHeight, false))
		return;
	PaintPlatformBitmap(x, y, alph, source, &constrain);
}

void alBitmap::TileWithBitmap(int x, int y, BBitmap* source, unsigned char alph)
{
	if (source == nullptr)
		return;
	int64 width = WidthOf(source);
	int64 height = HeightOf(source);
	// A size of 0 would make GridStart and the counts below divide by zero.
	if (width <= 0 || height <= 0)
		return;
	int64 startX = GridStart(x, width);
	int64 startY = GridStart(y, height);
	// Counted as for an alBitmap source: enough tiles to pass the right edge, plus one when the
	// shifted start leaves a gap.
	int64 columns = BitmapWidth / width + 1;
	if (startX + columns * width < BitmapWidth)
		columns++;
	int64 rows = BitmapHeight / height + 1;
	if (startY + rows * height < BitmapHeight)
		rows++;
	for (int64 r = 0; r < rows; r++) {
		for (int64 c = 0; c < columns; c++)
			PaintBitmap(int(startX + c * width), int(startY + r * height), alph, source);
	}
}

BBitmap* alBitmap::GetBBitmap()
{
	// Platform bitmaps here always start at (0, 0); asking for those bounds is what the caller
	// reads back, as with a segment.
	BBitmap* bitmap = new BBitmap(BRect(0, 0, BitmapWidth - 1, BitmapHeight - 1), B_RGB32);
	// If the lock fails, the caller still gets the bitmap, without the image's pixels in it.
	if (bitmap->Lock()) {
		size_t bytes = size_t(BitmapWidth) * size_t(BitmapHeight) * 4;
		size_t room = bitmap->BitsLength() > 0 ? size_t(bitmap->BitsLength()) : 0;
		if (bitmap->Bits() != nullptr && BitmapData != nullptr)
			std::memcpy(bitmap->Bits(), BitmapData, bytes < room ? bytes : room);
		bitmap->Unlock();
	}
	return bitmap;
}

BBitmap* alBitmap::GetBBitmap(BRect segment)
{
	// The edges are cut toward zero and both included: from 2.7 to 5.2 means columns 2 to 5, four
	// pixels with bounds 0 to 3.
	int64 left = TruncateToInt(segment.left);
	int64 top = TruncateToInt(segment.top);
	int64 right = TruncateToInt(segment.right);
	int64 bottom = TruncateToInt(segment.bottom);
	int64 width = right - left + 1;
	BBitmap* bitmap = new BBitmap(BRect(0, 0, float(right - left), float(bottom - top)), B_RGB32);
	if (!bitmap->Lock())
		return bitmap;
	unsigned char* bits = static_cast<unsigned char*>(bitmap->Bits());
	int64 length = bitmap->BitsLength();
	if (bits != nullptr) {
		for (int64 yy = top; yy <= bottom; yy++) {
			for (int64 xx = left; xx <= right; xx++) {
				int64 offset = ((xx - left) + (yy - top) * width) * 4;
				// This leaves only the current row, but the rows after it start at higher offsets
				// and stop at once.
				if (offset + 4 > length)
					break;
				// Parts of the segment outside the image come out as 0, transparent black.
				uint32 word = GetPixel(int(xx), int(yy));
				bits[offset] = word & 0xFF;
				bits[offset + 1] = (word >> 8) & 0xFF;
				bits[offset + 2] = (word >> 16) & 0xFF;
				bits[offset + 3] = word >> 24;
			}
		}
	}
	bitmap->Unlock();
	return bitmap;
}
