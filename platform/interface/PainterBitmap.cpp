/*
 * Draws a bitmap by walking the destination pixels inside the clipping and fetching the nearest
 * source pixel for each. BitmapReader turns that pixel into 0xAARRGGBB and a transparency flag
 * whatever the colour space, and BitmapPixel combines it with the pixel already there. DrawBitmap
 * sets fBitmapAlphaCopied for the bitmap at hand before its loop, because BitmapPixel relies on it
 * when copying.
 */
#include "Painter.h"

#include <Bitmap.h>

#include "PainterPixels.h"

using painter_blending::kColorBits;
using painter_pixels::Intersection;
using painter_pixels::IsEmpty;
using painter_pixels::PixelRectOf;

namespace {

// The alpha is masked off, so a pixel counts as transparent by its colour alone.
constexpr uint32 kTransparentColor = painter_blending::Pack(B_TRANSPARENT_32_BIT) & kColorBits;

// One bitmap pixel as 0xAARRGGBB, and whether B_OP_OVER leaves it out.
struct SourcePixel {
	uint32 value;
	bool transparent;
};

// Reads pixels of the colour spaces a bitmap can be drawn from; false for any other.
class BitmapReader {
public:
	explicit BitmapReader(const BBitmap& bitmap)
	    : fBits(static_cast<const uint8*>(bitmap.Bits())), fBytesPerRow(bitmap.BytesPerRow()),
	      fSpace(bitmap.ColorSpace())
	{
	}

	// Has to be asked before At, which reads through fBits without testing it.
	bool CanRead() const
	{
		switch (fSpace) {
		case B_RGB32:
		case B_RGBA32:
		case B_RGB24:
		case B_RGB16:
		case B_RGB15:
		case B_RGBA15:
		case B_GRAY8:
			return fBits != nullptr;
		default:
			return false;
		}
	}

	SourcePixel At(int32 x, int32 y) const
	{
		const uint8* row = fBits + static_cast<int64>(y) * fBytesPerRow;
		switch (fSpace) {
		case B_RGB32: {
			const uint8* p = row + x * 4;
			uint32 color = uint32(p[2]) << 16 | uint32(p[1]) << 8 | p[0];
			// The fourth byte is passed on even here; B_OP_COPY and B_OP_OVER replace it with 255,
			// while B_OP_ALPHA may use it as the weight.
			return {color | uint32(p[3]) << 24, color == kTransparentColor};
		}
		case B_RGBA32: {
			const uint8* p = row + x * 4;
			uint32 color = uint32(p[2]) << 16 | uint32(p[1]) << 8 | p[0];
			return {color | uint32(p[3]) << 24, p[3] == 0 || color == kTransparentColor};
		}
		case B_RGB24: {
			const uint8* p = row + x * 3;
			uint32 color = uint32(p[2]) << 16 | uint32(p[1]) << 8 | p[0];
			return {0xff000000 | color, color == kTransparentColor};
		}
		case B_RGB16: {
			uint32 v = uint32(row[x * 2]) | uint32(row[x * 2 + 1]) << 8;
			// The shifted values still carry bits of the higher channels; the Expand functions
			// mask them off.
			return {Opaque(Expand5(v >> 11), Expand6(v >> 5), Expand5(v)), false};
		}
		case B_RGB15:
		case B_RGBA15: {
			uint32 v = uint32(row[x * 2]) | uint32(row[x * 2 + 1]) << 8;
			bool clear = fSpace == B_RGBA15 && (v & 0x8000) == 0;
			return {Opaque(Expand5(v >> 10), Expand5(v >> 5), Expand5(v)), clear};
		}
		case B_GRAY8: {
			uint32 v = row[x];
			return {Opaque(v, v, v), false};
		}
		default:
			return {0, true};
		}
	}

private:
	// Rounds to the nearest of 256 levels so that both ends are exact: 0 stays 0, 31 becomes 255,
	// and 16 becomes 4095 / 31 = 132.
	static uint32 Expand5(uint32 v) { return ((v & 0x1f) * 255 + 15) / 31; }
	static uint32 Expand6(uint32 v) { return ((v & 0x3f) * 255 + 31) / 63; }
	static uint32 Opaque(uint32 r, uint32 g, uint32 b) { return 0xff000000 | r << 16 | g << 8 | b; }

	const uint8* fBits;
	int32 fBytesPerRow;
	color_space fSpace;
};

// The source pixel for destination pixel `offset` of `count`, nearest neighbour by pixel centres.
inline int64 SourceIndex(int64 offset, int64 count, int64 sourceFirst, int64 sourceCount)
{
	// Doubling keeps the half-pixel centres in whole numbers. Two pixels stretched to four give 0,
	// 0, 1, 1; four shrunk to two give 1 and 3. The count must not be 0.
	return sourceFirst + (2 * offset + 1) * sourceCount / (2 * count);
}

} // namespace

uint32 FramebufferPainter::BitmapPixel(uint32 pixel, uint32 source, bool transparent) const
{
	switch (fOperation.mode) {
	case B_OP_COPY:
		return fBitmapAlphaCopied ? source : (source & kColorBits) | 0xff000000;
	case B_OP_OVER:
		return transparent ? pixel : ((source & kColorBits) | 0xff000000);
	case B_OP_ALPHA: {
		// With constant alpha the high colour's alpha weighs the whole bitmap and the pixels' own
		// is ignored.
		uint32 alpha =
		    fOperation.alphaSource == B_CONSTANT_ALPHA ? fOperation.high >> 24 : source >> 24;
		return painter_blending::AlphaOver(pixel, source, alpha, fOperation.alphaFunction);
	}
	case B_OP_ERASE:
		// Erasing uses the bitmap only as a stencil for the low colour.
		return transparent ? pixel : fOperation.low;
	case B_OP_INVERT:
		return transparent ? pixel : pixel ^ kColorBits;
	default:
		// A bitmap has no pattern, so its visible pixels count as high ones.
		return transparent ? pixel : fOperation.Apply(pixel, source, true);
	}
}

void FramebufferPainter::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
	if (bitmap == nullptr)
		return;
	BRect bounds = bitmap->Bounds();
	DrawBitmap(bitmap, bounds, bounds.OffsetToCopy(where.x, where.y));
}

void FramebufferPainter::DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination)
{
	if (bitmap == nullptr || !bitmap->IsValid())
		return;
	clipping_rect from, to;
	if (!PixelRectOf(source, from) || !PixelRectOf(destination, to))
		return;
	to = ToPixels(to);
	int32 scale = fTarget.scale;
	// The source rectangle grows exactly as the destination did in ToPixels. At scale 2, source
	// columns 0…7 become 0…15, so an unstretched draw still takes one picture pixel per
	// framebuffer pixel.
	if (const BBitmap* detailed = scale > 1 ? bitmap->DetailedPicture(scale) : nullptr) {
		bitmap = detailed;
		from = clipping_rect{from.left * scale, from.top * scale, from.right * scale + scale - 1,
		                     from.bottom * scale + scale - 1};
	}
	// Created only now, since bitmap may have been exchanged for its detailed picture.
	BitmapReader reader(*bitmap);
	if (!reader.CanRead())
		return;
	int64 toWidth = int64(to.right) - to.left + 1;
	int64 toHeight = int64(to.bottom) - to.top + 1;
	int64 fromWidth = int64(from.right) - from.left + 1;
	int64 fromHeight = int64(from.bottom) - from.top + 1;
	if (IsEmpty(Intersection(to, fClipFrame)))
		return;
	fBitmapAlphaCopied = bitmap->ColorSpace() == B_RGBA32 || bitmap->ColorSpace() == B_RGBA15;
	for (const clipping_rect& clip : fClipping.Rects()) {
		clipping_rect area = Intersection(to, clip);
		if (IsEmpty(area))
			continue;
		for (int32 y = area.top; y <= area.bottom; y++) {
			int64 sourceY = SourceIndex(y - int64(to.top), toHeight, from.top, fromHeight);
			// A source rectangle may reach outside the bitmap. Destination pixels that fall there
			// are left as they were, and the rest keep their place and are not stretched to fill
			// the gap.
			if (sourceY < 0 || sourceY >= bitmap->Height())
				continue;
			uint32* row = Row(y);
			for (int32 x = area.left; x <= area.right; x++) {
				int64 sourceX = SourceIndex(x - int64(to.left), toWidth, from.left, fromWidth);
				if (sourceX < 0 || sourceX >= bitmap->Width())
					continue;
				SourcePixel pixel = reader.At(int32(sourceX), int32(sourceY));
				// The forced alpha comes last, so an opaque framebuffer stays opaque even when the
				// bitmap's alpha is copied.
				row[x] = BitmapPixel(row[x], pixel.value, pixel.transparent) | fForcedAlpha;
			}
		}
	}
}
