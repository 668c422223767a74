/*
 * Keeps a set of pixels as disjoint integer rectangles and does set arithmetic by cutting them
 * into bands. Include adds the parts not yet covered, Exclude keeps what lies outside the cut, and
 * IntersectWith collects the overlaps of pairs. Their changes to the list end in Coalesce, which
 * joins neighbours and recomputes fFrame. Lookups test that frame before they walk the list, so
 * code that changes fRects has to refresh it.
 */
#include "Region.h"

#include <cmath>

#include "PainterPixels.h"

using painter_pixels::Intersection;

namespace {

// With inclusive edges, a right edge below the left one means no pixels. It also makes the frame
// test in Contains fail for every point.
constexpr clipping_rect kEmptyFrame = {0, 0, -1, -1};

inline bool NoPixels(const clipping_rect& rect)
{
	return painter_pixels::IsEmpty(rect);
}

// Appends the parts of `from` that lie outside `cut`: at most four disjoint bands.
void AppendDifference(const clipping_rect& from, const clipping_rect& cut,
                      std::vector<clipping_rect>& out)
{
	clipping_rect overlap = Intersection(from, cut);
	if (NoPixels(overlap)) {
		out.push_back(from);
		return;
	}
	// The top and bottom bands take the full width and the side bands only the rows of the
	// overlap, so no pixel is listed twice. Cutting (3, 3, 5, 5) out of (0, 0, 9, 9) gives (0, 0,
	// 9, 2), (0, 6, 9, 9), (0, 3, 2, 5) and (6, 3, 9, 5).
	if (from.top < overlap.top)
		out.push_back({from.left, from.top, from.right, overlap.top - 1});
	if (overlap.bottom < from.bottom)
		out.push_back({from.left, overlap.bottom + 1, from.right, from.bottom});
	if (from.left < overlap.left)
		out.push_back({from.left, overlap.top, overlap.left - 1, overlap.bottom});
	if (overlap.right < from.right)
		out.push_back({overlap.right + 1, overlap.top, from.right, overlap.bottom});
}

// Grows a over b if the two form an exact rectangle, otherwise changes nothing. They must span the
// same rows or columns and touch without overlapping: (0, 0, 4, 9) and (5, 0, 9, 9) become (0, 0,
// 9, 9).
bool MergeInto(clipping_rect& a, const clipping_rect& b)
{
	if (a.top == b.top && a.bottom == b.bottom) {
		if (a.right + 1 == b.left) {
			a.right = b.right;
			return true;
		}
		if (b.right + 1 == a.left) {
			a.left = b.left;
			return true;
		}
	}
	if (a.left == b.left && a.right == b.right) {
		if (a.bottom + 1 == b.top) {
			a.bottom = b.bottom;
			return true;
		}
		if (b.bottom + 1 == a.top) {
			a.top = b.top;
			return true;
		}
	}
	return false;
}

int32 ClampedSum(int32 value, int32 delta)
{
	// The sum is formed in 64 bits, since two int32 values can overflow before the limit is
	// applied.
	int64 sum = static_cast<int64>(value) + delta;
	int64 limit = painter_pixels::kCoordinateLimit;
	return static_cast<int32>(sum > limit ? limit : (sum < -limit ? -limit : sum));
}

} // namespace

BRegion::BRegion() : fFrame(kEmptyFrame) {}

BRegion::BRegion(const BRegion& other) = default;

BRegion::BRegion(BRect rect) : fFrame(kEmptyFrame)
{
	Set(rect);
}

BRegion::~BRegion() = default;

BRegion& BRegion::operator=(const BRegion& other) = default;

bool BRegion::operator==(const BRegion& other) const
{
	// The same area can be cut into different rectangles, so the lists are not compared. Two
	// regions are equal when neither has a pixel left after the other is taken out.
	BRegion difference(*this);
	difference.Exclude(&other);
	if (!difference.IsEmpty())
		return false;
	difference = other;
	difference.Exclude(this);
	return difference.IsEmpty();
}

void BRegion::Set(BRect rect)
{
	MakeEmpty();
	Include(rect);
}

void BRegion::Set(clipping_rect rect)
{
	MakeEmpty();
	Include(rect);
}

void BRegion::MakeEmpty()
{
	fRects.clear();
	fFrame = kEmptyFrame;
}

void BRegion::Include(BRect rect)
{
	clipping_rect pixels;
	if (painter_pixels::PixelRectOf(rect, pixels))
		Include(pixels);
}

void BRegion::Include(clipping_rect rect)
{
	if (NoPixels(rect))
		return;
	// Only the new rectangle is cut, never the existing ones, which keeps the list disjoint. With
	// (0, 0, 9, 9) held, including (5, 0, 14, 9) leaves the piece (10, 0, 14, 9), which Coalesce
	// then joins to give (0, 0, 14, 9).
	std::vector<clipping_rect> pieces{rect};
	std::vector<clipping_rect> rest;
	for (const clipping_rect& existing : fRects) {
		if (NoPixels(Intersection(existing, rect)))
			continue;
		rest.clear();
		for (const clipping_rect& piece : pieces)
			AppendDifference(piece, existing, rest);
		pieces.swap(rest);
		if (pieces.empty())
			return;
	}
	fRects.insert(fRects.end(), pieces.begin(), pieces.end());
	Coalesce();
}

void BRegion::Include(const BRegion* region)
{
	if (region == nullptr || region == this)
		return;
	for (const clipping_rect& rect : region->fRects)
		Include(rect);
}

void BRegion::Exclude(BRect rect)
{
	clipping_rect pixels;
	if (painter_pixels::PixelRectOf(rect, pixels))
		Exclude(pixels);
}

void BRegion::Exclude(clipping_rect rect)
{
	if (NoPixels(rect) || NoPixels(Intersection(fFrame, rect)))
		return;
	std::vector<clipping_rect> result;
	result.reserve(fRects.size() + 4);
	for (const clipping_rect& existing : fRects)
		AppendDifference(existing, rect, result);
	fRects.swap(result);
	Coalesce();
}

void BRegion::Exclude(const BRegion* region)
{
	if (region == nullptr)
		return;
	// Exclude replaces fRects, so the loop below must not walk this region's own list.
	if (region == this) {
		MakeEmpty();
		return;
	}
	for (const clipping_rect& rect : region->fRects)
		Exclude(rect);
}

void BRegion::IntersectWith(const BRegion* region)
{
	if (region == nullptr || region == this)
		return;
	// Overlaps between two disjoint lists are disjoint too, so they need no further cutting.
	std::vector<clipping_rect> result;
	for (const clipping_rect& mine : fRects) {
		for (const clipping_rect& theirs : region->fRects) {
			clipping_rect overlap = Intersection(mine, theirs);
			if (!NoPixels(overlap))
				result.push_back(overlap);
		}
	}
	fRects.swap(result);
	Coalesce();
}

void BRegion::IntersectWith(BRect rect)
{
	// A rect that covers no pixels leaves other empty, and so empties this region, whereas Include
	// and Exclude ignore such a rect.
	BRegion other(rect);
	IntersectWith(&other);
}

void BRegion::OffsetBy(int32 dx, int32 dy)
{
	for (clipping_rect& rect : fRects) {
		rect.left = ClampedSum(rect.left, dx);
		rect.right = ClampedSum(rect.right, dx);
		rect.top = ClampedSum(rect.top, dy);
		rect.bottom = ClampedSum(rect.bottom, dy);
	}
	// Rectangles squeezed against the limit may now overlap or be empty: rebuild from scratch.
	std::vector<clipping_rect> moved;
	// The list is taken out first because Include refills fRects during the loop.
	moved.swap(fRects);
	MakeEmpty();
	for (const clipping_rect& rect : moved)
		Include(rect);
}

void BRegion::OffsetBy(const BPoint& delta)
{
	int32 dx = 0;
	int32 dy = 0;
	// Both axes are converted before anything moves, so a delta that fails on one axis shifts
	// neither.
	if (!painter_pixels::RoundToPixel(delta.x, dx) || !painter_pixels::RoundToPixel(delta.y, dy))
		return;
	OffsetBy(dx, dy);
}

BRect BRegion::Frame() const
{
	if (fRects.empty())
		return BRect();
	return BRect(fFrame.left, fFrame.top, fFrame.right, fFrame.bottom);
}

clipping_rect BRegion::FrameInt() const
{
	return fFrame;
}

int32 BRegion::CountRects() const
{
	return static_cast<int32>(fRects.size());
}

BRect BRegion::RectAt(int32 index) const
{
	if (index < 0 || index >= CountRects())
		return BRect();
	const clipping_rect& rect = fRects[index];
	return BRect(rect.left, rect.top, rect.right, rect.bottom);
}

clipping_rect BRegion::RectAtInt(int32 index) const
{
	if (index < 0 || index >= CountRects())
		return kEmptyFrame;
	return fRects[index];
}

bool BRegion::Contains(BPoint point) const
{
	if (std::isnan(point.x) || std::isnan(point.y))
		return false;
	// Rounding down puts -0.5 in pixel -1, where a plain cast would give 0. The limit test comes
	// before the cast because converting an out-of-range value is undefined; it also turns away
	// infinities.
	double x = std::floor(point.x);
	double y = std::floor(point.y);
	double limit = painter_pixels::kCoordinateLimit;
	if (std::fabs(x) > limit || std::fabs(y) > limit)
		return false;
	return Contains(static_cast<int32>(x), static_cast<int32>(y));
}

bool BRegion::Contains(int32 x, int32 y) const
{
	if (x < fFrame.left || x > fFrame.right || y < fFrame.top || y > fFrame.bottom)
		return false;
	for (const clipping_rect& rect : fRects) {
		if (x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom)
			return true;
	}
	return false;
}

bool BRegion::Intersects(BRect rect) const
{
	clipping_rect pixels;
	return painter_pixels::PixelRectOf(rect, pixels) && Intersects(pixels);
}

bool BRegion::Intersects(clipping_rect rect) const
{
	if (NoPixels(rect) || NoPixels(Intersection(fFrame, rect)))
		return false;
	for (const clipping_rect& mine : fRects) {
		if (!NoPixels(Intersection(mine, rect)))
			return true;
	}
	return false;
}

// Joins neighbours that form one rectangle, so that repeated invalidations of adjacent areas do
// not splinter the region; then recomputes the frame.
void BRegion::Coalesce()
{
	// The search compares pairs and starts over after a merge, so its cost climbs steeply with the
	// count. Longer lists skip the joining and only get a new frame.
	constexpr size_t kMergeLimit = 512;
	bool merged = fRects.size() <= kMergeLimit;
	while (merged) {
		merged = false;
		for (size_t i = 0; i < fRects.size(); i++) {
			for (size_t j = i + 1; j < fRects.size(); j++) {
				if (MergeInto(fRects[i], fRects[j])) {
					// The last rectangle fills the gap, so the order of the list is not kept. The
					// scan for i then restarts, since the grown rectangle may fit one it has
					// already passed.
					fRects[j] = fRects.back();
					fRects.pop_back();
					merged = true;
					j = i;
				}
			}
		}
	}
	if (fRects.empty()) {
		fFrame = kEmptyFrame;
		return;
	}
	fFrame = fRects.front();
	for (const clipping_rect& rect : fRects) {
		fFrame.left = min_c(fFrame.left, rect.left);
		fFrame.top = min_c(fFrame.top, rect.top);
		fFrame.right = max_c(fFrame.right, rect.right);
		fFrame.bottom = max_c(fFrame.bottom, rect.bottom);
	}
}
