#pragma once

#include <vector>

#include <Rect.h>

// A rectangle of whole pixels, edges inclusive.
struct clipping_rect {
	int32 left;
	int32 top;
	int32 right;
	int32 bottom;

	bool operator==(const clipping_rect& other) const
	{
		return left == other.left && top == other.top && right == other.right &&
		       bottom == other.bottom;
	}
};

// A set of pixels kept as disjoint rectangles of whole pixels with inclusive edges. A BRect given
// to it covers the pixels its edges round to; a point lies in the pixel that holds it.
class BRegion {
public:
	BRegion();
	BRegion(const BRegion& other);
	explicit BRegion(BRect rect);
	~BRegion();

	BRegion& operator=(const BRegion& other);
	bool operator==(const BRegion& other) const;

	void Set(BRect rect);
	void Set(clipping_rect rect);
	void MakeEmpty();

	void Include(BRect rect);
	void Include(clipping_rect rect);
	void Include(const BRegion* region);
	void Exclude(BRect rect);
	void Exclude(clipping_rect rect);
	void Exclude(const BRegion* region);
	void IntersectWith(const BRegion* region);
	void IntersectWith(BRect rect);

	void OffsetBy(int32 dx, int32 dy);
	void OffsetBy(const BPoint& delta);

	BRect Frame() const;
	clipping_rect FrameInt() const;
	int32 CountRects() const;
	BRect RectAt(int32 index) const;
	clipping_rect RectAtInt(int32 index) const;

	bool Contains(BPoint point) const;
	bool Contains(int32 x, int32 y) const;
	bool Intersects(BRect rect) const;
	bool Intersects(clipping_rect rect) const;
	bool IsEmpty() const { return fRects.empty(); }

	// The rectangles themselves, for code that walks them in a tight loop.
	const std::vector<clipping_rect>& Rects() const { return fRects; }

private:
	void Coalesce();

	std::vector<clipping_rect> fRects;
	clipping_rect fFrame;
};
