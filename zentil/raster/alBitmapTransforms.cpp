// Whole-image transforms (turning, scaling, cropping) and the change history.

#include "alBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <List.h>

#include "RasterArithmetic.h"

using raster_arithmetic::ClampToInt;
using raster_arithmetic::FitsInt;
using raster_arithmetic::TruncateToInt;
using raster_arithmetic::TruncateToInt64;

namespace {

// One side of the walk over the turned image's outline.
struct Side {
	int index;
	int64 centre;
	int64 dx;
	int64 dy;
	int64 base;

	int64 Offset(int64 t) const
	{
		if (dy == 0)
			return dx;
		return int64(__int128(t + base) * dx / dy);
	}
	bool AtEnd(int64 t) const { return t + base == std::llabs(dy); }
};

// A side that has reached a corner measures its next edge from that corner, stepping over edges
// that do not go down until the sides meet; past the last corner only the index moves.
void StepOn(Side& side, int step, const BPoint corner[4], const Side& other, bool isLeft)
{
	side.base = 0;
	if (side.index < 0 || side.index > 3)
		return;
	const BPoint origin = corner[side.index];
	for (;;) {
		int next = side.index + step;
		if (next >= 0 && next < 4) {
			side.dx = TruncateToInt64(corner[next].x - origin.x);
			side.dy = TruncateToInt64(corner[next].y - origin.y);
		}
		side.index = next;
		bool stillApart = isLeft ? side.index > other.index : other.index > side.index;
		if (side.dy > 0 || !stillApart)
			return;
	}
}

Side StartSide(const BPoint corner[4], int index)
{
	return Side{index, TruncateToInt64(corner[0].x), TruncateToInt64(corner[index].x - corner[0].x),
	            TruncateToInt64(corner[index].y - corner[0].y), 0};
}

// Source positions of a run are turned back only at its two ends and stepped between in whole
// numbers.
class RunSampler {
public:
	RunSampler(float theta, int64 deltax, int64 deltay)
	    : fCos(float(std::cos(-double(theta)))), fSin(float(std::sin(-double(theta)))),
	      fDeltaX(deltax), fDeltaY(deltay)
	{
	}

	void Sample(alBitmap* source, alBitmap* target, int64 row, int64 leftX, int64 rightX)
	{
		int64 v = row - fDeltaY;
		float vSin = -float(v) * fSin;
		float vCos = float(v) * fCos;
		int64 uLeft = leftX - fDeltaX;
		int64 uRight = rightX - fDeltaX;
		int64 sourceLeftX = TruncateToInt64((long double)uLeft * fCos + vSin);
		int64 sourceLeftY = TruncateToInt64((long double)uLeft * fSin + vCos);
		int64 sourceRightX = TruncateToInt64((long double)uRight * fCos + vSin);
		int64 sourceRightY = TruncateToInt64((long double)uRight * fSin + vCos);
		int64 first = leftX < rightX ? leftX : rightX;
		int64 last = leftX < rightX ? rightX : leftX;
		int64 n = last - first == 0 ? 1 : last - first;
		if (!FitsInt(row))
			return;
		for (int64 x = first; x <= last; x++) {
			int64 k = x - first;
			int64 sx = sourceLeftX + int64(__int128(k) * (sourceRightX - sourceLeftX) / n);
			int64 sy = sourceLeftY + int64(__int128(k) * (sourceRightY - sourceLeftY) / n);
			if (FitsInt(sx) && FitsInt(sy))
				source->GetPixel(int(sx), int(sy), &fRed, &fGreen, &fBlue, &fAlpha);
			if (FitsInt(x))
				target->SetPixel(int(x), int(row), fRed, fGreen, fBlue, fAlpha);
		}
	}

private:
	float fCos;
	float fSin;
	int64 fDeltaX;
	int64 fDeltaY;
	unsigned char fRed = 0;
	unsigned char fGreen = 0;
	unsigned char fBlue = 0;
	unsigned char fAlpha = 0;
};

// Walks the turned outline row by row with two sides from its top corner, in groups of rows that
// end where a side reaches a corner; the side that did not move keeps its place through its
// base. The row limit only guards against outlines that are not four proper corners (NaN).
void WalkOutline(const BPoint moved[4], RunSampler& sampler, alBitmap* source, alBitmap* target)
{
	int top = 0;
	for (int i = 1; i < 4; i++) {
		if (TruncateToInt64(moved[i].y) < TruncateToInt64(moved[top].y))
			top = i;
	}
	BPoint corner[4];
	for (int k = 0; k < 4; k++)
		corner[k] = moved[(top + k) % 4];
	Side left = StartSide(corner, 3);
	Side right = StartSide(corner, 1);
	int64 y = TruncateToInt64(corner[0].y);
	int64 rowLimit = 2 * (int64(target->GetHeight()) + int64(target->GetWidth())) + 16;
	int64 t = 0;
	for (int64 rows = 0; rows < rowLimit;) {
		bool moved = false;
		while (!moved && rows < rowLimit) {
			int64 leftOffset = left.Offset(t);
			int64 rightOffset = right.Offset(t);
			sampler.Sample(source, target, y, left.centre + leftOffset, right.centre + rightOffset);
			bool leftMoved = left.AtEnd(t);
			if (leftMoved) {
				left.centre += leftOffset;
				StepOn(left, -1, corner, right, true);
			}
			bool rightMoved = right.AtEnd(t);
			if (rightMoved) {
				right.centre += rightOffset;
				StepOn(right, 1, corner, left, false);
			}
			if (leftMoved && !rightMoved)
				right.base += t;
			if (rightMoved && !leftMoved)
				left.base += t;
			moved = leftMoved || rightMoved;
			y++;
			t++;
			rows++;
		}
		if (left.index < right.index)
			return;
		t = 1;
	}
}

} // namespace

// The temporary gives up its memory instead of copying it.
void alBitmap::TakePixelsOf(alBitmap* replacement)
{
	delete[] BitmapData;
	BitmapWidth = replacement->GetWidth();
	BitmapHeight = replacement->GetHeight();
	BitmapData = static_cast<unsigned char*>(replacement->Bits());
	replacement->BitmapData = nullptr;
	delete replacement;
}

void alBitmap::Rotate(float angle)
{
	float theta = float(raster_arithmetic::Radians(angle));
	BPoint corner[4] = {BPoint(0, 0), BPoint(float(BitmapWidth), 0),
	                    BPoint(float(BitmapWidth), float(BitmapHeight)),
	                    BPoint(0, float(BitmapHeight))};
	BPoint* list[4] = {&corner[0], &corner[1], &corner[2], &corner[3]};
	RotatePoly(list, 4, angle, 0, 0);
	BRect* limits = GetPolyLimits(list, 4);
	if (limits == nullptr)
		return;
	int64 deltax = TruncateToInt64(-limits->left);
	int64 deltay = TruncateToInt64(-limits->top);
	TranslatePoly(list, 4, float(deltax), float(deltay));
	int newWidth = TruncateToInt(limits->right - limits->left);
	int newHeight = TruncateToInt(limits->bottom - limits->top);
	delete limits;
	alBitmap* turned = new alBitmap(newWidth, newHeight);
	turned->ClearBitmap(0, 0, 0, 0);
	RunSampler sampler(theta, deltax, deltay);
	WalkOutline(corner, sampler, this, turned);
	TakePixelsOf(turned);
}

// The one added to the float width and height counts the inclusive right and bottom edges.
static int SizeOf(float extent)
{
	int size = TruncateToInt(extent + 1.0f);
	return size < 0 ? 0 : size;
}

void alBitmap::Resize(BRect newsize)
{
	int newWidth = SizeOf(newsize.Width());
	int newHeight = SizeOf(newsize.Height());
	alBitmap* scaled = new alBitmap(newWidth, newHeight);
	// An empty image has no pixel to take; the new one then stays transparent.
	if (BitmapData != nullptr && BitmapWidth > 0 && BitmapHeight > 0) {
		unsigned char* target = static_cast<unsigned char*>(scaled->Bits());
		for (int64 y = 0; y < newHeight; y++) {
			int64 sourceRow = y * BitmapHeight / newHeight;
			for (int64 x = 0; x < newWidth; x++) {
				int64 sourceColumn = x * BitmapWidth / newWidth;
				std::memcpy(target + (y * newWidth + x) * 4,
				            BitmapData + (sourceRow * BitmapWidth + sourceColumn) * 4, 4);
			}
		}
	}
	TakePixelsOf(scaled);
}

void alBitmap::Truncate(BRect newsize)
{
	int newWidth = SizeOf(newsize.Width());
	int newHeight = SizeOf(newsize.Height());
	alBitmap* cropped = new alBitmap(newWidth, newHeight);
	cropped->ClearBitmap(0, 0, 0, 0);
	int64 xlow = TruncateToInt64(newsize.left);
	int64 ylow = TruncateToInt64(newsize.top);
	int64 xhigh = TruncateToInt64(newsize.right);
	int64 yhigh = TruncateToInt64(newsize.bottom);
	// Only positions inside both images are copied, so the loops cover just their overlap.
	int64 fromX = std::max({xlow, int64(0)});
	int64 toX = std::min({xhigh, int64(BitmapWidth) - 1, xlow + newWidth - 1});
	int64 fromY = std::max({ylow, int64(0)});
	int64 toY = std::min({yhigh, int64(BitmapHeight) - 1, ylow + newHeight - 1});
	unsigned char* target = static_cast<unsigned char*>(cropped->Bits());
	for (int64 y = fromY; y <= toY && fromX <= toX; y++) {
		std::memcpy(target + ((y - ylow) * newWidth + (fromX - xlow)) * 4,
		            BitmapData + (y * BitmapWidth + fromX) * 4, size_t(toX - fromX + 1) * 4);
	}
	TakePixelsOf(cropped);
}

void alBitmap::SaveChanges(bool save, bool clear_cache, int max_changes_cacheable)
{
	max_saveable_changes = max_changes_cacheable;
	save_changes = save;
	if (clear_cache)
		ClearCache();
}

bool alBitmap::IsSavingChanges()
{
	return save_changes;
}

void alBitmap::ClearCache()
{
	while (!saved_changes->IsEmpty())
		delete static_cast<alBitmap*>(saved_changes->RemoveItem(saved_changes->CountItems() - 1));
}

void alBitmap::SubmitChange(alBitmap* savedRegion)
{
	if (!save_changes || savedRegion == nullptr)
		return;
	saved_changes->AddItem(savedRegion);
	if (saved_changes->CountItems() > max_saveable_changes)
		delete static_cast<alBitmap*>(saved_changes->RemoveItem(int32(0)));
}

void alBitmap::Undo()
{
	if (saved_changes->IsEmpty())
		return;
	alBitmap* change =
	    static_cast<alBitmap*>(saved_changes->RemoveItem(saved_changes->CountItems() - 1));
	int64 width = BitmapWidth;
	int64 height = BitmapHeight;
	bool misplaced = change->originx > width || change->originy > height ||
	                 change->originx < -width || change->originy < -height;
	if (!misplaced) {
		for (int i = 0; i < change->GetHeight(); i++) {
			for (int k = 0; k < change->GetWidth(); k++) {
				int64 x = int64(change->originx) + k;
				int64 y = int64(change->originy) + i;
				if (FitsInt(x) && FitsInt(y))
					CopyPixel(int(x), int(y), change->GetPixel(k, i));
			}
		}
	}
	delete change;
}
