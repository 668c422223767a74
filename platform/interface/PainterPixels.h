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

inline clipping_rect Intersection(const clipping_rect& a, const clipping_rect& b)
{
	return clipping_rect{max_c(a.left, b.left), max_c(a.top, b.top), min_c(a.right, b.right),
		min_c(a.bottom, b.bottom)};
}

inline bool IsEmpty(const clipping_rect& rect)
{
	return rect.left > rect.right || rect.top > rect.bottom;
}

}  // namespace painter_pixels
