/*
 * Does rectangle arithmetic on four float edges, with the far edges counted as inside. The
 * changing calls return the rectangle itself so that they chain, and the Copy variants run the
 * same calls on a temporary. Nothing puts crossed edges back in order, so a result may be invalid
 * and IsValid is the test for that.
 */
#pragma once

#include <cmath>

#include <Point.h>

// A rectangle whose right and bottom edges are inclusive: (0, 0, 9, 9) covers 10 × 10 pixels, and
// its Width() is 9. A rectangle with right < left or bottom < top is invalid (empty).
class BRect {
public:
	float left;
	float top;
	float right;
	float bottom;

	// The -1 edges make a default rectangle invalid; four zeros would cover one pixel.
	constexpr BRect() : left(0), top(0), right(-1), bottom(-1) {}
	constexpr BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
	constexpr BRect(BPoint leftTop, BPoint rightBottom)
	    : left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y)
	{
	}

	void Set(float l, float t, float r, float b)
	{
		left = l;
		top = t;
		right = r;
		bottom = b;
	}

	BPoint LeftTop() const { return BPoint(left, top); }
	BPoint RightBottom() const { return BPoint(right, bottom); }
	BPoint LeftBottom() const { return BPoint(left, bottom); }
	BPoint RightTop() const { return BPoint(right, top); }

	float Width() const { return right - left; }
	float Height() const { return bottom - top; }
	// Rounds up the distance between the edges, not the pixel count: edges 0 and 9 give 9, edges 0
	// and 9.2 give 10.
	int32 IntegerWidth() const { return static_cast<int32>(std::ceil(right - left)); }
	int32 IntegerHeight() const { return static_cast<int32>(std::ceil(bottom - top)); }
	bool IsValid() const { return left <= right && top <= bottom; }

	bool Contains(BPoint point) const
	{
		return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
	}
	bool Contains(BRect rect) const
	{
		return rect.left >= left && rect.right <= right && rect.top >= top && rect.bottom <= bottom;
	}
	bool Intersects(BRect rect) const
	{
		// Sharing an edge is enough: (0, 0, 9, 9) and (9, 9, 12, 12) meet in one pixel.
		return IsValid() && rect.IsValid() && rect.left <= right && rect.right >= left &&
		       rect.top <= bottom && rect.bottom >= top;
	}

	BRect& InsetBy(float dx, float dy)
	{
		// Insetting by more than half the size crosses the edges: (0, 0, 9, 9) inset by 5 becomes
		// (5, 5, 4, 4), which is invalid.
		left += dx;
		top += dy;
		right -= dx;
		bottom -= dy;
		return *this;
	}
	BRect& OffsetBy(float dx, float dy)
	{
		left += dx;
		top += dy;
		right += dx;
		bottom += dy;
		return *this;
	}
	BRect& OffsetBy(BPoint delta) { return OffsetBy(delta.x, delta.y); }
	BRect& OffsetTo(float x, float y) { return OffsetBy(x - left, y - top); }
	BRect& OffsetTo(BPoint point) { return OffsetTo(point.x, point.y); }
	BRect InsetByCopy(float dx, float dy) const { return BRect(*this).InsetBy(dx, dy); }
	BRect OffsetByCopy(float dx, float dy) const { return BRect(*this).OffsetBy(dx, dy); }
	BRect OffsetToCopy(float x, float y) const { return BRect(*this).OffsetTo(x, y); }

	// Intersection and union.
	BRect operator&(BRect other) const
	{
		// Rectangles that do not meet give an invalid result: columns 0 to 4 and 6 to 9 yield left
		// 6 and right 4.
		return BRect(max_c(left, other.left), max_c(top, other.top), min_c(right, other.right),
		             min_c(bottom, other.bottom));
	}
	BRect operator|(BRect other) const
	{
		return BRect(min_c(left, other.left), min_c(top, other.top), max_c(right, other.right),
		             max_c(bottom, other.bottom));
	}
	bool operator==(BRect other) const
	{
		return left == other.left && top == other.top && right == other.right &&
		       bottom == other.bottom;
	}
	bool operator!=(BRect other) const { return !(*this == other); }
};

inline void BPoint::ConstrainTo(BRect rect)
{
	// The left and top limits are applied last, so they win when rect is invalid.
	x = max_c(min_c(x, rect.right), rect.left);
	y = max_c(min_c(y, rect.bottom), rect.top);
}
