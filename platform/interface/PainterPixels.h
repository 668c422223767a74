#pragma once

// How float coordinates become pixels: to the nearest pixel, with anything far beyond a screen
// held at a bound where integer arithmetic on it cannot overflow.

#include <cmath>

#include <Rect.h>
#include <Region.h>

namespace painter_pixels {

// Far beyond any framebuffer, yet a difference of two of them still fits int32 twice over.
constexpr int32 kCoordinateLimit = 1 << 28;

inline bool RoundToPixel(float value, int32& pixel)
{
	if (std::isnan(value))
		return false;
	double rounded = std::floor(static_cast<double>(value) + 0.5);
	if (rounded > kCoordinateLimit)
		rounded = kCoordinateLimit;
	else if (rounded < -kCoordinateLimit)
		rounded = -kCoordinateLimit;
	pixel = static_cast<int32>(rounded);
	return true;
}

// The pixels a rectangle covers; false when it covers none (invalid or NaN).
inline bool PixelRectOf(BRect rect, clipping_rect& pixels)
{
	if (!(rect.left <= rect.right) || !(rect.top <= rect.bottom))
		return false;
	if (!RoundToPixel(rect.left, pixels.left) || !RoundToPixel(rect.top, pixels.top) ||
	    !RoundToPixel(rect.right, pixels.right) || !RoundToPixel(rect.bottom, pixels.bottom))
		return false;
	return pixels.left <= pixels.right && pixels.top <= pixels.bottom;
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

// The pixel across a line from (major0, minor0) to (major1, minor1), major0 <= major1, at the
// step `major` along it: the one rounding rule that every line and outline shares.
inline int64 LineMinorAt(int64 major, int64 major0, int64 minor0, int64 major1, int64 minor1)
{
	int64 length = major1 - major0;
	return length == 0 ? minor0
	                   : minor0 + RoundedQuotient((major - major0) * (minor1 - minor0), length);
}

inline clipping_rect Intersection(const clipping_rect& a, const clipping_rect& b)
{
	return clipping_rect{max_c(a.left, b.left), max_c(a.top, b.top), min_c(a.right, b.right),
	                     min_c(a.bottom, b.bottom)};
}

inline bool IsEmpty(const clipping_rect& rect)
{
	return rect.left > rect.right || rect.top > rect.bottom;
}

// The pixels of row y whose centres lie inside the ellipse through the outer pixel edges of
// `box`, shrunk by `shrink` pixels all round. Each row is mirrored about the centre in exact
// integers, so the shape is symmetric. False when the row holds none.
inline bool EllipseRow(const clipping_rect& box, double shrink, int32 y, int64& left, int64& right)
{
	double radiusX = (double(box.right) - box.left + 1) / 2 - shrink;
	double radiusY = (double(box.bottom) - box.top + 1) / 2 - shrink;
	if (radiusX <= 0 || radiusY <= 0)
		return false;
	double centerX = (double(box.left) + box.right) / 2;
	double ratio = std::fabs(y - (double(box.top) + box.bottom) / 2) / radiusY;
	if (ratio >= 1)
		return false;
	left = int64(std::ceil(centerX - radiusX * std::sqrt(1 - ratio * ratio)));
	right = int64(box.left) + box.right - left;
	return left <= right;
}

} // namespace painter_pixels
