// Lines, rectangles, triangles, circles and ellipses in the current colour.

#include "alBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "RasterArithmetic.h"

using raster_arithmetic::ClampToInt;
using raster_arithmetic::FitsInt;
using raster_arithmetic::Radians;
using raster_arithmetic::TruncateToInt;
using raster_arithmetic::TruncateToInt64;

// A run whose row lies beyond the integer range cannot touch the image; its ends are clamped,
// which keeps the pixels it covers inside the image.
void alBitmap::RunAt(int64 xFrom, int64 y, int64 xTo)
{
	if (!FitsInt(y))
		return;
	HLine(ClampToInt(xFrom), int(y), ClampToInt(xTo));
}

void alBitmap::LineAt(int64 x1, int64 y1, int64 x2, int64 y2)
{
	Line(ClampToInt(x1), ClampToInt(y1), ClampToInt(x2), ClampToInt(y2));
}

// The error term starts at the full major length, so the minor step falls late: after m steps
// along the major axis the minor one has moved floor(m * minor / major) times. That closed form
// lets the walk start and stop where the line crosses the image, so a line far beyond the image
// costs nothing, and it draws exactly the pixels of the step-by-step walk.
void alBitmap::Bresenham(int x1, int y1, int x2, int y2, bool drawEnd)
{
	int64 dx = int64(x2) - x1;
	int64 dy = int64(y2) - y1;
	if (dx == 0 && dy == 0)
		return;
	bool alongX = std::llabs(dx) >= std::llabs(dy);
	int64 majorStart = alongX ? x1 : y1;
	int64 minorStart = alongX ? y1 : x1;
	int64 majorDelta = alongX ? dx : dy;
	int64 minorDelta = alongX ? dy : dx;
	int64 majorSize = alongX ? BitmapWidth : BitmapHeight;
	int majorSign = majorDelta < 0 ? -1 : 1;
	int minorSign = minorDelta < 0 ? -1 : 1;
	int64 major = std::llabs(majorDelta);
	int64 minor = std::llabs(minorDelta);

	// Steps m in [0, major) whose major coordinate lies inside the image.
	int64 first = majorSign > 0 ? -majorStart : majorStart - majorSize + 1;
	int64 last = majorSign > 0 ? majorSize - 1 - majorStart : majorStart;
	if (first < 0)
		first = 0;
	if (last > major - 1)
		last = major - 1;
	for (int64 m = first; m <= last; m++) {
		int64 minorSteps = int64(__int128(m) * minor / major);
		int64 along = majorStart + majorSign * m;
		int64 across = minorStart + minorSign * minorSteps;
		if (!FitsInt(across))
			continue;
		if (alongX)
			SetPixel(int(along), int(across));
		else
			SetPixel(int(across), int(along));
	}
	if (drawEnd)
		SetPixel(x2, y2);
}

void alBitmap::Line(int x1, int y1, int x2, int y2)
{
	Bresenham(x1, y1, x2, y2, true);
}

void alBitmap::Line(BPoint A, BPoint B)
{
	Bresenham(TruncateToInt(A.x), TruncateToInt(A.y), TruncateToInt(B.x), TruncateToInt(B.y),
	          false);
}

void alBitmap::Rectangle(int x1, int y1, int x2, int y2, bool fill)
{
	if (fill) {
		// Rows outside the image draw nothing; skipping them keeps huge rectangles cheap.
		int64 top = y1 < y2 ? y1 : y2;
		int64 bottom = y1 < y2 ? y2 : y1;
		for (int64 y = top < 0 ? 0 : top; y <= bottom && y < BitmapHeight; y++)
			HLine(x1, int(y), x2);
		return;
	}
	Line(x1, y1, x2, y1);
	Line(x1, y2, x2, y2);
	Line(x1, y1, x1, y2);
	Line(x2, y1, x2, y2);
}

void alBitmap::Rectangle(BPoint A, BPoint B, bool fill)
{
	Rectangle(TruncateToInt(A.x), TruncateToInt(A.y), TruncateToInt(B.x), TruncateToInt(B.y), fill);
}

void alBitmap::SRectangle(int x1, int y1, int width, int height, float angle, bool fill)
{
	double bogen = -Radians(angle);
	float s = std::sin(bogen);
	float c = std::cos(bogen);
	int64 ax = TruncateToInt64(float(width) * c);
	int64 ay = TruncateToInt64(float(-int64(width)) * s);
	int64 bx = TruncateToInt64(float(height) * s);
	int64 by = TruncateToInt64(float(height) * c);
	int64 corners[4][2] = {
	    {x1, y1},
	    {x1 + ax, y1 + ay},
	    {x1 + ax + bx, y1 + ay + by},
	    {x1 + bx, y1 + by},
	};
	if (fill) {
		BPoint points[4];
		BPoint* list[4];
		for (int i = 0; i < 4; i++) {
			points[i] = BPoint(float(corners[i][0]), float(corners[i][1]));
			list[i] = &points[i];
		}
		FillSimplePoly(list, 4);
		return;
	}
	const int outline[4][2] = {{0, 3}, {3, 2}, {1, 2}, {0, 1}};
	for (const auto& side : outline) {
		LineAt(corners[side[0]][0], corners[side[0]][1], corners[side[1]][0], corners[side[1]][1]);
	}
}

void alBitmap::Triangle(BPoint A, BPoint B, BPoint C, bool fill)
{
	if (fill) {
		FillTriangle(A, B, C);
		return;
	}
	Line(A, B);
	Line(B, C);
	Line(C, A);
}

// The first offset from or after `from`, and the last up to `to`, at which the row start + offset
// lies inside the image.
int64 alBitmap::FirstVisibleRow(int64 start, int64 from)
{
	return -start > from ? -start : from;
}

int64 alBitmap::LastVisibleRow(int64 start, int64 to)
{
	int64 lastInside = int64(BitmapHeight) - 1 - start;
	return lastInside < to ? lastInside : to;
}

// Rows from the top corner down to the middle one, then on to the bottom one; the left and right
// ends come from the edges, computed in floating point and truncated. The edges run between the
// truncated corners: differences of the fractional corners, truncated, could leave the middle
// corner's row to neither stage.
void alBitmap::FillTriangle(BPoint A, BPoint B, BPoint C)
{
	BPoint corner[3] = {A, B, C};
	for (int i = 0; i < 3; i++) {
		for (int n = 0; n < i; n++) {
			if (corner[i].y < corner[n].y) {
				BPoint swapped = corner[i];
				corner[i] = corner[n];
				corner[n] = swapped;
			}
		}
	}
	const BPoint& p0 = corner[0];
	const BPoint& p1 = corner[1];
	const BPoint& p2 = corner[2];

	int64 x0 = TruncateToInt64(p0.x);
	int64 y0 = TruncateToInt64(p0.y);
	int64 x1 = TruncateToInt64(p1.x);
	int64 y1 = TruncateToInt64(p1.y);
	int64 x2 = TruncateToInt64(p2.x);
	int64 y2 = TruncateToInt64(p2.y);
	int64 dx1 = x0 - x1;
	int64 dx2 = x2 - x0;
	int64 dy1 = y1 - y0;
	int64 dy2 = y2 - y0;
	if (dy1 != 0 && dy2 != 0) {
		// A whole-number counter: a float one would stop growing beyond 2^24 rows. Rows outside
		// the image are not visited.
		int64 last = LastVisibleRow(y0, dy1);
		for (int64 row = FirstVisibleRow(y0, 0); row <= last; row++) {
			float t = float(row);
			RunAt(x0 - TruncateToInt64(float(dx1) * t / float(dy1)), y0 + row,
			      x0 + TruncateToInt64(float(dx2) * t / float(dy2)));
		}
	} else if (dy2 != 0) {
		// A flat top: its first row spans between the two top corners.
		RunAt(x0, y0, x0 - dx1);
	} else {
		// All three corners on one row: the run spans all of them.
		int64 lowest = std::min({x0, x0 - dx1, x0 + dx2});
		int64 highest = std::max({x0, x0 - dx1, x0 + dx2});
		RunAt(lowest, y0, highest);
	}

	int64 a = dy1;
	int64 dx3 = x2 - x1;
	int64 dy3 = y2 - y1;
	if (dy3 != 0) {
		int64 last = LastVisibleRow(y1, dy3);
		for (int64 row = FirstVisibleRow(y1, 1); row <= last; row++) {
			float t = float(row);
			RunAt(x1 + TruncateToInt64(float(dx3) * t / float(dy3)), y1 + row,
			      x0 + TruncateToInt64(float(dx2) * float(a + row) / float(dy2)));
		}
	} else {
		RunAt(x1 + dx3, y1, x0 + dx2);
	}
}

// Row by row from the top, with k the row's offset from the centre. Rows that cannot reach the
// image are skipped: the outline's segments of a row touch only that row and the one above.
void alBitmap::Circle(int x, int y, int r, bool fill)
{
	int64 radius = std::llabs(int64(r));
	int64 top = int64(y) - radius;
	int64 bottom = int64(y) + radius;
	auto halfWidthAt = [&](int64 row) {
		int64 k = row - y;
		return int64(std::sqrt(double(radius * radius - k * k)));
	};
	int64 firstRow = top < 0 ? 0 : top;
	int64 lastRow = fill ? int64(BitmapHeight) - 1 : int64(BitmapHeight);
	if (lastRow > bottom)
		lastRow = bottom;
	if (firstRow > lastRow)
		return;
	int64 previousHalfWidth = firstRow == top ? 0 : halfWidthAt(firstRow - 1);
	for (int64 row = firstRow; row <= lastRow; row++) {
		int64 halfWidth = halfWidthAt(row);
		if (fill) {
			RunAt(x - halfWidth, row, x + halfWidth);
		} else {
			LineAt(x + previousHalfWidth, row - 1, x + halfWidth, row);
			LineAt(x - previousHalfWidth, row - 1, x - halfWidth, row);
			previousHalfWidth = halfWidth;
		}
	}
}

void alBitmap::Ellipse(int x, int y, int rx, int ry, float angle, bool fill, int quality)
{
	int64 radiusX = std::llabs(int64(rx));
	int64 radiusY = std::llabs(int64(ry));
	int64 qrx = radiusX * radiusX;
	int64 qry = radiusY * radiusY;
	// The arc is sampled at quality-pixel steps; no step at all would never end.
	int64 step = quality < 1 ? 1 : quality;

	std::vector<BPoint> vertices;
	for (int64 F = -radiusX; F < 0; F += step) {
		__int128 reduction = __int128(qry) * F * F / qrx;
		float height = std::sqrt(double(qry - int64(reduction)));
		vertices.push_back(BPoint(float(F), height));
	}
	for (size_t i = vertices.size(); i-- > 0;)
		vertices.push_back(BPoint(-vertices[i].x, vertices[i].y));
	for (size_t i = vertices.size(); i-- > 0;)
		vertices.push_back(BPoint(vertices[i].x, -vertices[i].y));
	if (vertices.empty())
		return;

	std::vector<BPoint*> list;
	list.reserve(vertices.size());
	for (BPoint& vertex : vertices)
		list.push_back(&vertex);
	int count = ClampToInt(int64(list.size()));
	RotatePoly(list.data(), count, angle, 0, 0);
	TranslatePoly(list.data(), count, float(x), float(y));
	if (fill)
		FillSimplePoly(list.data(), count);
	else
		Polygon(list.data(), count, true);
}
