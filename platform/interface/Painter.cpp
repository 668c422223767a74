/*
 * Turns shapes given in coordinate units into runs of pixels and writes them with the current
 * drawing mode. The public calls round their coordinates, scale them to pixels and pass rectangles
 * or row spans to FillPixels, which splits them along the clipping so that FillRowsOf can write;
 * lines go through PutPixel one pixel at a time. The setters keep fOperation ready with packed
 * colours and modes for both writers. A clipping has to be set after the target, because SetTarget
 * resets it, and fClipFrame must follow fClipping, since the row loops take their limits from it.
 */
#include "Painter.h"

#include <algorithm>
#include <cmath>

#include <Bitmap.h>

#include "PainterPixels.h"

using painter_blending::Pack;
using painter_pixels::Intersection;
using painter_pixels::IsEmpty;
using painter_pixels::PixelRectOf;
using painter_pixels::RoundToPixel;

namespace {

constexpr int32 kMaximumPenWidth = 1024;

// Row y of a rectangle whose corners are quarters of an ellipse of 2·radiusX × 2·radiusY pixels:
// the ellipse's top half gives the top rows, its bottom half the bottom rows, stretched apart.
bool RoundRectRow(const clipping_rect& box, int32 radiusX, int32 radiusY, int32 y, int64& left,
                  int64& right)
{
	// An inverted box has no rows, which is how StrokeRoundRect learns that its pen has swallowed
	// the inside.
	if (y < box.top || y > box.bottom || box.left > box.right)
		return false;
	if (radiusX <= 0 || radiusY <= 0) {
		left = box.left;
		right = box.right;
		return true;
	}
	clipping_rect corners = {box.left, box.top, box.left + 2 * radiusX - 1,
	                         box.top + 2 * radiusY - 1};
	int32 rowInCorners;
	// With a box of rows 0…9 and radiusY 3, rows 0…2 are used as they are, rows 7…9 become ellipse
	// rows 3…5, and rows 3…6 between them run the full width.
	if (y < box.top + radiusY)
		rowInCorners = y;
	else if (y > box.bottom - radiusY)
		rowInCorners = y - (box.bottom - corners.bottom);
	else {
		left = box.left;
		right = box.right;
		return true;
	}
	if (!painter_pixels::EllipseRow(corners, 0, rowInCorners, left, right))
		return false;
	// Only the right end moves, by the width taken out of the middle: for columns 0…9 and radiusX
	// 3 the ellipse spans 0…5, so an end at 5 shifts by 4 to 9.
	right += box.right - corners.right;
	return true;
}

int32 CornerRadius(float radius, int32 side)
{
	int32 pixels = 0;
	// A negative or unroundable radius gives square corners instead of dropping the shape.
	if (!RoundToPixel(radius, pixels) || pixels < 0)
		return 0;
	// Half the side, rounded down, keeps opposite corners from overlapping: a side of 7 allows at
	// most 3 and leaves one straight column.
	return min_c(pixels, side / 2);
}

inline bool HighAt(const pattern& fill, int32 x, int32 y)
{
	// Bit 7 is the leftmost pixel, so x = 10 reads bit 5. The pattern is anchored at the
	// framebuffer's origin, not at the shape, so neighbouring shapes continue it without a seam.
	return (fill.data[y & 7] >> (7 - (x & 7))) & 1;
}

constexpr int32 kMaximumScale = 4;

// Units far off the framebuffer are held where their pixels still fit int32.
int32 HeldUnit(int32 unit)
{
	return std::clamp(unit, -painter_pixels::kCoordinateLimit, painter_pixels::kCoordinateLimit);
}

} // namespace

PainterFramebuffer PainterFramebuffer::Of(BBitmap* bitmap)
{
	// The pixels are borrowed, so the bitmap has to outlive any use of the result. A refused
	// bitmap leaves them null, which SetTarget treats as no target.
	PainterFramebuffer framebuffer;
	if (bitmap == nullptr || !bitmap->IsValid() ||
	    (bitmap->ColorSpace() != B_RGB32 && bitmap->ColorSpace() != B_RGBA32))
		return framebuffer;
	framebuffer.pixels = static_cast<uint32*>(bitmap->Bits());
	framebuffer.width = bitmap->Width();
	framebuffer.height = bitmap->Height();
	framebuffer.bytesPerRow = bitmap->BytesPerRow();
	framebuffer.opaque = bitmap->ColorSpace() == B_RGB32;
	return framebuffer;
}

FramebufferPainter::FramebufferPainter()
{
	// The colour fields have their own defaults; going through the setters brings the packed
	// copies in fOperation into line with them.
	SetHighColor(fHighColor);
	SetLowColor(fLowColor);
}

FramebufferPainter::FramebufferPainter(const PainterFramebuffer& target) : FramebufferPainter()
{
	SetTarget(target);
}

void FramebufferPainter::SetTarget(const PainterFramebuffer& target)
{
	fTarget = target;
	// A row shorter than its pixels would make writes run into the next row, so such a target is
	// refused like one without pixels.
	bool usable = target.pixels != nullptr && target.width > 0 && target.height > 0 &&
	              target.bytesPerRow >= target.width * 4;
	if (!usable)
		fTarget = PainterFramebuffer();
	// Even a refused target gets a scale from 1 to 4, because the pattern lookup divides by it.
	fTarget.scale = std::clamp(target.scale, 1, kMaximumScale);
	// The strike was made for the previous scale.
	fScaledStrike = nullptr;
	fForcedAlpha = fTarget.opaque ? 0xff000000 : 0;
	// This has to follow the assignment of fTarget, whose size and scale it reads. The cast picks
	// the region overload.
	SetClipping(static_cast<const BRegion*>(nullptr));
}

void FramebufferPainter::SetClipping(const BRegion* clipping)
{
	fClipping.MakeEmpty();
	// Without pixels the region stays empty, and FillPixels then has no rectangle to write into.
	if (fTarget.pixels != nullptr)
		fClipping.Include(clipping_rect{0, 0, fTarget.width - 1, fTarget.height - 1});
	if (clipping != nullptr && fTarget.scale == 1) {
		fClipping.IntersectWith(clipping);
	} else if (clipping != nullptr) {
		BRegion pixels;
		for (const clipping_rect& rect : clipping->Rects())
			pixels.Include(ToPixels(rect));
		fClipping.IntersectWith(&pixels);
	}
	// The bounding frame is kept so that shapes and rows outside it can be rejected without
	// walking the region.
	fClipFrame = fClipping.FrameInt();
}

clipping_rect FramebufferPainter::ToPixels(const clipping_rect& units) const
{
	int32 scale = fTarget.scale;
	if (scale == 1)
		return units;
	// The last unit brings all of its pixels, hence the added scale − 1: at scale 2, units 3…5
	// become pixels 6…11. An empty range stays empty, as 3…2 becomes 6…5.
	return clipping_rect{HeldUnit(units.left) * scale, HeldUnit(units.top) * scale,
	                     HeldUnit(units.right) * scale + scale - 1,
	                     HeldUnit(units.bottom) * scale + scale - 1};
}

void FramebufferPainter::SetClipping(BRect clipping)
{
	BRegion region(clipping);
	SetClipping(&region);
}

void FramebufferPainter::SetHighColor(rgb_color color)
{
	fHighColor = color;
	fOperation.high = Pack(color);
}

void FramebufferPainter::SetLowColor(rgb_color color)
{
	fLowColor = color;
	fOperation.low = Pack(color);
}

void FramebufferPainter::SetBlendingMode(source_alpha alphaSource, alpha_function alphaFunction)
{
	fOperation.alphaSource = alphaSource;
	fOperation.alphaFunction = alphaFunction;
}

void FramebufferPainter::SetPenSize(float size)
{
	// NaN and negative sizes become 0, which PenWidth draws one pixel wide at scale 1.
	fPenSize = std::isnan(size) || size < 0 ? 0 : size;
}

int32 FramebufferPainter::PenWidth() const
{
	float rounded = std::floor(fPenSize + 0.5f);
	if (rounded < 1)
		return 1;
	// The limit is tested before the conversion because an infinite size passes SetPenSize and
	// would not fit an int32. Sizes round half up, so 2.5 gives 3.
	return rounded > kMaximumPenWidth ? kMaximumPenWidth : static_cast<int32>(rounded);
}

void FramebufferPainter::FillRowsOf(const clipping_rect& clip, const clipping_rect& rect,
                                    const pattern& fill)
{
	clipping_rect area = Intersection(clip, rect);
	if (IsEmpty(area))
		return;
	bool solidHigh = fill == B_SOLID_HIGH;
	if (solidHigh && fOperation.LeavesAlone(true))
		return;
	// Copying one colour doesn't depend on the pixels already there, so whole runs can be filled
	// at once; the end is one past area.right because rectangles include their edges.
	if (solidHigh && fOperation.mode == B_OP_COPY) {
		for (int32 y = area.top; y <= area.bottom; y++) {
			uint32* row = Row(y);
			std::fill(row + area.left, row + area.right + 1, fOperation.high | fForcedAlpha);
		}
		return;
	}
	// Patterns keep their size in units, as every other shape does.
	int32 scale = fTarget.scale;
	// The other modes may read the old pixel, so each one is combined separately. The area lies
	// inside the framebuffer, so x and y are not negative and dividing by the scale gives the
	// right unit: at scale 2, rows 0 and 1 both use pattern row 0.
	for (int32 y = area.top; y <= area.bottom; y++) {
		uint32* row = Row(y);
		int32 patternRow = y / scale;
		for (int32 x = area.left; x <= area.right; x++) {
			bool high = HighAt(fill, scale == 1 ? x : x / scale, patternRow);
			if (!fOperation.LeavesAlone(high))
				row[x] = fOperation.Apply(row[x], high) | fForcedAlpha;
		}
	}
}

void FramebufferPainter::FillPixels(const clipping_rect& rect, const pattern& fill)
{
	if (IsEmpty(Intersection(rect, fClipFrame)))
		return;
	// The rectangles of a region don't overlap, so a pixel is combined at most once; a second pass
	// would undo an inversion or deepen a blend.
	for (const clipping_rect& clip : fClipping.Rects())
		FillRowsOf(clip, rect, fill);
}

void FramebufferPainter::FillSpan(int32 y, int32 left, int32 right, const pattern& fill)
{
	// Callers may pass left > right for a part that has vanished, such as the side of an outline
	// with no pixels in this row.
	if (y < fClipFrame.top || y > fClipFrame.bottom || left > right)
		return;
	FillPixels(clipping_rect{left, y, right, y}, fill);
}

void FramebufferPainter::PutPixel(int32 x, int32 y, const pattern& fill)
{
	// The cheap frame test comes first, as Contains has to search the region.
	if (x < fClipFrame.left || x > fClipFrame.right || y < fClipFrame.top ||
	    y > fClipFrame.bottom || !fClipping.Contains(x, y))
		return;
	int32 scale = fTarget.scale;
	bool high = scale == 1 ? HighAt(fill, x, y) : HighAt(fill, x / scale, y / scale);
	if (fOperation.LeavesAlone(high))
		return;
	uint32* pixel = Row(y) + x;
	*pixel = fOperation.Apply(*pixel, high) | fForcedAlpha;
}

void FramebufferPainter::FillRect(BRect rect, const pattern& fill)
{
	clipping_rect units;
	if (PixelRectOf(rect, units))
		FillPixels(ToPixels(units), fill);
}

void FramebufferPainter::FillRegion(const BRegion* region, const pattern& fill)
{
	if (region == nullptr)
		return;
	for (const clipping_rect& rect : region->Rects())
		FillPixels(ToPixels(rect), fill);
}

void FramebufferPainter::FillRoundRect(BRect rect, float xRadius, float yRadius,
                                       const pattern& fill)
{
	clipping_rect box;
	if (!PixelRectOf(rect, box))
		return;
	// The radii are limited in units, before box is turned into pixels, and scaled afterwards. A
	// side of 10 units with radius 8 at scale 2 gives 5 × 2 = 10 pixels, half of the 20 drawn.
	int32 radiusX = CornerRadius(xRadius, box.right - box.left + 1) * fTarget.scale;
	int32 radiusY = CornerRadius(yRadius, box.bottom - box.top + 1) * fTarget.scale;
	box = ToPixels(box);
	int32 top = max_c(box.top, fClipFrame.top);
	int32 bottom = min_c(box.bottom, fClipFrame.bottom);
	for (int32 y = top; y <= bottom; y++) {
		int64 left, right;
		if (RoundRectRow(box, radiusX, radiusY, y, left, right))
			FillSpan(y, int32(left), int32(right), fill);
	}
}

// The band between the rounded rectangle and the one inside it by the pen width.
void FramebufferPainter::StrokeRoundRect(BRect rect, float xRadius, float yRadius,
                                         const pattern& stroke)
{
	clipping_rect box;
	if (!PixelRectOf(rect, box))
		return;
	int32 width = PenWidth() * fTarget.scale;
	int32 radiusX = CornerRadius(xRadius, box.right - box.left + 1) * fTarget.scale;
	int32 radiusY = CornerRadius(yRadius, box.bottom - box.top + 1) * fTarget.scale;
	box = ToPixels(box);
	clipping_rect inner = {box.left + width, box.top + width, box.right - width,
	                       box.bottom - width};
	// Shrinking the radii by the pen keeps the band even around the corner: radius 5 with a pen of
	// 2 leaves 3. A pen wider than the radius leaves square inner corners.
	int32 innerRadiusX = max_c(0, radiusX - width);
	int32 innerRadiusY = max_c(0, radiusY - width);
	int32 top = max_c(box.top, fClipFrame.top);
	int32 bottom = min_c(box.bottom, fClipFrame.bottom);
	for (int32 y = top; y <= bottom; y++) {
		int64 left, right, innerLeft, innerRight;
		if (!RoundRectRow(box, radiusX, radiusY, y, left, right))
			continue;
		// Rows through the top or bottom of the band miss the inner shape and are drawn whole.
		if (!RoundRectRow(inner, innerRadiusX, innerRadiusY, y, innerLeft, innerRight)) {
			FillSpan(y, int32(left), int32(right), stroke);
			continue;
		}
		// The limits keep both side pieces within the outer row where the inner one reaches beyond
		// it.
		FillSpan(y, int32(left), int32(min_c(innerLeft - 1, right)), stroke);
		FillSpan(y, int32(max_c(innerRight + 1, left)), int32(right), stroke);
	}
}

void FramebufferPainter::InvertRect(BRect rect)
{
	// The caller's mode is put back afterwards. Inverting flips only the colour bits, so a second
	// call restores them.
	drawing_mode mode = fOperation.mode;
	fOperation.mode = B_OP_INVERT;
	FillRect(rect, B_SOLID_HIGH);
	fOperation.mode = mode;
}

// A wider pen grows inwards, so that the outline, like an ellipse's, never leaves its rectangle;
// at width 1 it covers exactly the edge pixels.
void FramebufferPainter::StrokeRect(BRect rect, const pattern& stroke)
{
	clipping_rect pixels;
	if (!PixelRectOf(rect, pixels))
		return;
	pixels = ToPixels(pixels);
	int32 width = PenWidth() * fTarget.scale;
	// A region splits the band into parts that don't overlap, so corners are not drawn twice. For
	// pixels 0…9 and width 2 the hole is 2…7.
	BRegion band;
	band.Include(pixels);
	band.Exclude(clipping_rect{pixels.left + width, pixels.top + width, pixels.right - width,
	                           pixels.bottom - width});
	for (const clipping_rect& part : band.Rects())
		FillPixels(part, stroke);
}

void FramebufferPainter::StrokeLine(BPoint start, BPoint end, const pattern& stroke)
{
	int32 x0, y0, x1, y1;
	if (!RoundToPixel(start.x, x0) || !RoundToPixel(start.y, y0) || !RoundToPixel(end.x, x1) ||
	    !RoundToPixel(end.y, y1))
		return;
	StrokeLinePixels(x0, y0, x1, y1, stroke);
}

// Steps along the longer axis, one pixel (or one pen-wide run across) per step, with the other
// coordinate rounded exactly; only the steps inside the clipping are visited, so far-off end
// points cost nothing. The end points are units: at a scale the line runs between the centres
// of their pixel blocks, as wide as the pen's units, out to the blocks' outer edges.
void FramebufferPainter::StrokeLinePixels(int32 x0, int32 y0, int32 x1, int32 y1,
                                          const pattern& stroke)
{
	int64 scale = fTarget.scale;
	int64 width = PenWidth();
	// An even pen has its extra unit on the far side: width 4 at scale 1 gives 1 before and 2
	// after. Width 3 at scale 2 gives 2 and 3, which with the pixel itself makes 6.
	int64 before = scale * ((width - 1) / 2);
	int64 after = scale * (width / 2) + scale - 1;
	int64 half = (scale - 1) / 2;
	// The differences are taken in 64 bits because two int32 coordinates can lie further apart
	// than an int32 holds.
	bool alongX = std::abs(int64(x1) - x0) >= std::abs(int64(y1) - y0);
	if (!alongX) {
		std::swap(x0, y0);
		std::swap(x1, y1);
	}
	// Ordering the ends lets the loop count upwards and makes a line cover the same pixels
	// whichever end it starts from.
	if (x0 > x1) {
		std::swap(x0, x1);
		std::swap(y0, y1);
	}
	int64 center0 = x0 * scale + half, center1 = x1 * scale + half;
	int64 minor0 = y0 * scale + half, minor1 = y1 * scale + half;
	int64 majorLow = alongX ? fClipFrame.left : fClipFrame.top;
	int64 majorHigh = alongX ? fClipFrame.right : fClipFrame.bottom;
	int64 minorLow = alongX ? fClipFrame.top : fClipFrame.left;
	int64 minorHigh = alongX ? fClipFrame.bottom : fClipFrame.right;
	int64 first = std::max(x0 * scale, majorLow);
	int64 last = std::min(x1 * scale + scale - 1, majorHigh);
	for (int64 major = first; major <= last; major++) {
		// Pixels of the end blocks beyond their centres take the end's own position instead of
		// extending the slope. At scale 4 a block 0…3 has its centre at 1, so pixel 0 is treated
		// as 1.
		int64 along = std::clamp(major, center0, center1);
		// Taking half away moves from the centre to the block's first pixel, from which before and
		// after are counted.
		int64 minor = painter_pixels::LineMinorAt(along, center0, minor0, center1, minor1) - half;
		if (minor + after < minorLow || minor - before > minorHigh)
			continue;
		for (int64 across = minor - before; across <= minor + after; across++) {
			if (alongX)
				PutPixel(int32(major), int32(across), stroke);
			else
				PutPixel(int32(across), int32(major), stroke);
		}
	}
}

void FramebufferPainter::FillEllipse(BRect rect, const pattern& fill)
{
	clipping_rect box;
	if (PixelRectOf(rect, box))
		EllipseSpans(ToPixels(box), 0, fill);
}

void FramebufferPainter::StrokeEllipse(BRect rect, const pattern& stroke)
{
	clipping_rect box;
	// PenWidth is at least 1, so a stroke can't pass the thickness 0 that means filled.
	if (PixelRectOf(rect, box))
		EllipseSpans(ToPixels(box), PenWidth() * fTarget.scale, stroke);
}

// Row by row, the pixels whose centres lie inside the ellipse through the box's outer pixel edges;
// with a thickness, less those inside the ellipse shrunk by it.
void FramebufferPainter::EllipseSpans(const clipping_rect& box, int32 thickness,
                                      const pattern& fill)
{
	int32 top = max_c(box.top, fClipFrame.top);
	int32 bottom = min_c(box.bottom, fClipFrame.bottom);
	for (int32 y = top; y <= bottom; y++) {
		int64 left, right, innerLeft, innerRight;
		if (!painter_pixels::EllipseRow(box, 0, y, left, right))
			continue;
		// Rows that miss the inner ellipse, near the top and bottom, belong wholly to the outline.
		if (thickness == 0 ||
		    !painter_pixels::EllipseRow(box, thickness, y, innerLeft, innerRight)) {
			FillSpan(y, int32(left), int32(right), fill);
			continue;
		}
		FillSpan(y, int32(left), int32(innerLeft - 1), fill);
		FillSpan(y, int32(innerRight + 1), int32(right), fill);
	}
}
