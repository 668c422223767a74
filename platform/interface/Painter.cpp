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

inline bool HighAt(const pattern& fill, int32 x, int32 y)
{
	return (fill.data[y & 7] >> (7 - (x & 7))) & 1;
}

// round(numerator / denominator) for denominator > 0, halves rounded up, in exact integers.
inline int64 RoundedQuotient(int64 numerator, int64 denominator)
{
	int64 twice = 2 * numerator + denominator;
	int64 quotient = twice / (2 * denominator);
	if (twice % (2 * denominator) != 0 && twice < 0)
		quotient--;
	return quotient;
}

}  // namespace

PainterFramebuffer PainterFramebuffer::Of(BBitmap* bitmap)
{
	PainterFramebuffer framebuffer;
	if (bitmap == nullptr || !bitmap->IsValid() ||
		(bitmap->ColorSpace() != B_RGB32 && bitmap->ColorSpace() != B_RGBA32))
		return framebuffer;
	framebuffer.pixels = static_cast<uint32*>(bitmap->Bits());
	framebuffer.width = bitmap->Width();
	framebuffer.height = bitmap->Height();
	framebuffer.bytesPerRow = bitmap->BytesPerRow();
	return framebuffer;
}

FramebufferPainter::FramebufferPainter()
{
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
	bool usable = target.pixels != nullptr && target.width > 0 && target.height > 0 &&
		target.bytesPerRow >= target.width * 4;
	if (!usable)
		fTarget = PainterFramebuffer();
	SetClipping(static_cast<const BRegion*>(nullptr));
}

void FramebufferPainter::SetClipping(const BRegion* clipping)
{
	fClipping.MakeEmpty();
	if (fTarget.pixels != nullptr)
		fClipping.Include(clipping_rect{0, 0, fTarget.width - 1, fTarget.height - 1});
	if (clipping != nullptr)
		fClipping.IntersectWith(clipping);
	fClipFrame = fClipping.FrameInt();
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
	fPenSize = std::isnan(size) || size < 0 ? 0 : size;
}

int32 FramebufferPainter::PenWidth() const
{
	float rounded = std::floor(fPenSize + 0.5f);
	if (rounded < 1)
		return 1;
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
	if (solidHigh && fOperation.mode == B_OP_COPY) {
		for (int32 y = area.top; y <= area.bottom; y++) {
			uint32* row = Row(y);
			std::fill(row + area.left, row + area.right + 1, fOperation.high);
		}
		return;
	}
	for (int32 y = area.top; y <= area.bottom; y++) {
		uint32* row = Row(y);
		for (int32 x = area.left; x <= area.right; x++) {
			bool high = HighAt(fill, x, y);
			if (!fOperation.LeavesAlone(high))
				row[x] = fOperation.Apply(row[x], high);
		}
	}
}

void FramebufferPainter::FillPixels(const clipping_rect& rect, const pattern& fill)
{
	if (IsEmpty(Intersection(rect, fClipFrame)))
		return;
	for (const clipping_rect& clip : fClipping.Rects())
		FillRowsOf(clip, rect, fill);
}

void FramebufferPainter::FillSpan(int32 y, int32 left, int32 right, const pattern& fill)
{
	if (y < fClipFrame.top || y > fClipFrame.bottom || left > right)
		return;
	FillPixels(clipping_rect{left, y, right, y}, fill);
}

void FramebufferPainter::PutPixel(int32 x, int32 y, const pattern& fill)
{
	if (x < fClipFrame.left || x > fClipFrame.right || y < fClipFrame.top ||
		y > fClipFrame.bottom || !fClipping.Contains(x, y))
		return;
	bool high = HighAt(fill, x, y);
	if (fOperation.LeavesAlone(high))
		return;
	uint32* pixel = Row(y) + x;
	*pixel = fOperation.Apply(*pixel, high);
}

void FramebufferPainter::FillRect(BRect rect, const pattern& fill)
{
	clipping_rect pixels;
	if (PixelRectOf(rect, pixels))
		FillPixels(pixels, fill);
}

void FramebufferPainter::FillRegion(const BRegion* region, const pattern& fill)
{
	if (region == nullptr)
		return;
	for (const clipping_rect& rect : region->Rects())
		FillPixels(rect, fill);
}

void FramebufferPainter::InvertRect(BRect rect)
{
	drawing_mode mode = fOperation.mode;
	fOperation.mode = B_OP_INVERT;
	FillRect(rect, B_SOLID_HIGH);
	fOperation.mode = mode;
}

// The pen lies centred on the rectangle's edges; at width 1 it covers exactly the edge pixels.
void FramebufferPainter::StrokeRect(BRect rect, const pattern& stroke)
{
	clipping_rect pixels;
	if (!PixelRectOf(rect, pixels))
		return;
	int32 width = PenWidth();
	int32 before = (width - 1) / 2;
	int32 after = width / 2;
	BRegion band;
	band.Include(clipping_rect{pixels.left - before, pixels.top - before, pixels.right + after,
		pixels.bottom + after});
	band.Exclude(clipping_rect{pixels.left + after + 1, pixels.top + after + 1,
		pixels.right - before - 1, pixels.bottom - before - 1});
	FillRegion(&band, stroke);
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
// points cost nothing.
void FramebufferPainter::StrokeLinePixels(int32 x0, int32 y0, int32 x1, int32 y1,
	const pattern& stroke)
{
	int32 width = PenWidth();
	int32 before = (width - 1) / 2;
	int32 after = width / 2;
	bool alongX = std::abs(int64(x1) - x0) >= std::abs(int64(y1) - y0);
	if (!alongX) {
		std::swap(x0, y0);
		std::swap(x1, y1);
	}
	if (x0 > x1) {
		std::swap(x0, x1);
		std::swap(y0, y1);
	}
	int64 majorLength = int64(x1) - x0;
	int64 minorLength = int64(y1) - y0;
	int32 majorLow = alongX ? fClipFrame.left : fClipFrame.top;
	int32 majorHigh = alongX ? fClipFrame.right : fClipFrame.bottom;
	int32 minorLow = alongX ? fClipFrame.top : fClipFrame.left;
	int32 minorHigh = alongX ? fClipFrame.bottom : fClipFrame.right;
	int32 first = max_c(x0, majorLow);
	int32 last = min_c(x1, majorHigh);
	for (int32 major = first; major <= last; major++) {
		int64 offset = majorLength == 0 ? 0
										: RoundedQuotient((major - int64(x0)) * minorLength, majorLength);
		int64 minor = y0 + offset;
		if (minor + after < minorLow || minor - before > minorHigh)
			continue;
		for (int64 across = minor - before; across <= minor + after; across++) {
			if (alongX)
				PutPixel(major, int32(across), stroke);
			else
				PutPixel(int32(across), major, stroke);
		}
	}
}

void FramebufferPainter::FillEllipse(BRect rect, const pattern& fill)
{
	clipping_rect box;
	if (PixelRectOf(rect, box))
		EllipseSpans(box, 0, fill);
}

void FramebufferPainter::StrokeEllipse(BRect rect, const pattern& stroke)
{
	clipping_rect box;
	if (PixelRectOf(rect, box))
		EllipseSpans(box, PenWidth(), stroke);
}

// Row by row, the pixels whose centres lie inside the ellipse through the box's outer pixel edges;
// with a thickness, less those inside the ellipse shrunk by it. Each row is mirrored about the
// centre in exact integers, so the shape is symmetric.
void FramebufferPainter::EllipseSpans(const clipping_rect& box, int32 thickness,
	const pattern& fill)
{
	double centerX = (double(box.left) + box.right) / 2;
	double centerY = (double(box.top) + box.bottom) / 2;
	double radiusX = (double(box.right) - box.left + 1) / 2;
	double radiusY = (double(box.bottom) - box.top + 1) / 2;
	double innerX = radiusX - thickness;
	double innerY = radiusY - thickness;
	int64 mirror = int64(box.left) + box.right;
	int32 top = max_c(box.top, fClipFrame.top);
	int32 bottom = min_c(box.bottom, fClipFrame.bottom);
	auto halfWidth = [](double radius, double otherRadius, double distance) {
		double ratio = distance / otherRadius;
		return ratio >= 1 ? -1.0 : radius * std::sqrt(1 - ratio * ratio);
	};
	for (int32 y = top; y <= bottom; y++) {
		double distance = std::fabs(y - centerY);
		double outer = halfWidth(radiusX, radiusY, distance);
		if (outer < 0)
			continue;
		int64 left = int64(std::ceil(centerX - outer));
		int64 right = mirror - left;
		if (left > right)
			continue;
		int64 innerLeft = right + 1;
		if (thickness > 0 && innerX > 0 && innerY > 0) {
			double inner = halfWidth(innerX, innerY, distance);
			if (inner >= 0)
				innerLeft = int64(std::ceil(centerX - inner));
		}
		int64 innerRight = mirror - innerLeft;
		if (thickness == 0 || innerLeft > innerRight) {
			FillSpan(y, int32(left), int32(right), fill);
			continue;
		}
		FillSpan(y, int32(left), int32(innerLeft - 1), fill);
		FillSpan(y, int32(innerRight + 1), int32(right), fill);
	}
}
