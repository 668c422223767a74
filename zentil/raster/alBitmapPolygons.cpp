// Point lists: moving, turning and scaling them in place, their bounds, polylines, fills and
// curves.

#include "alBitmap.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "RasterArithmetic.h"

using raster_arithmetic::ClampToInt;
using raster_arithmetic::Radians;
using raster_arithmetic::TruncateToInt;
using raster_arithmetic::TruncateToInt64;

namespace {

struct Vertex {
	int64 x;
	int64 y;
};

// One side of the convex fill: the edge it walks from its centre, and the rows already done on
// that edge before the current group.
struct Chain {
	int index;
	int64 centre;
	int64 dx;
	int64 dy;
	int64 base;
	int64 endRow;

	int64 XAt(int64 t) const
	{
		if (dy == 0)
			return centre + dx;
		return centre + int64(__int128(t + base) * dx / dy);
	}
};

// Takes the runs that the convex fill draws for the pieces of a polygon instead of drawing them,
// clipped to the image they are meant for, so that the pieces' union can be drawn once.
class RunCollector : public alBitmap {
public:
	RunCollector(int width, int height)
	    : alBitmap(0, 0), fWidth(width), fRows(size_t(height > 0 ? height : 0))
	{
	}

	void HLine(int x1, int y, int x2) override
	{
		if (y < 0 || y >= int(fRows.size()))
			return;
		int from = std::max(std::min(x1, x2), 0);
		int to = std::min(std::max(x1, x2), fWidth - 1);
		if (from <= to)
			fRows[size_t(y)].push_back({from, to});
	}

	// Every row's runs, merged where they overlap or touch, left to right.
	template <typename Draw> void DrawUnion(Draw draw)
	{
		for (size_t y = 0; y < fRows.size(); y++) {
			std::vector<std::pair<int, int>>& runs = fRows[y];
			std::sort(runs.begin(), runs.end());
			for (size_t i = 0; i < runs.size();) {
				int from = runs[i].first;
				int to = runs[i].second;
				for (i++; i < runs.size() && runs[i].first <= to + 1; i++)
					to = std::max(to, runs[i].second);
				draw(from, int(y), to);
			}
		}
	}

private:
	int fWidth;
	std::vector<std::vector<std::pair<int, int>>> fRows;
};

// The vertices in order from the first one with the smallest truncated y; null points are left
// out.
std::vector<Vertex> FromTopVertex(BPoint** points, int count)
{
	std::vector<Vertex> input;
	for (int i = 0; i < count; i++) {
		if (points[i] != nullptr)
			input.push_back({TruncateToInt(points[i]->x), TruncateToInt(points[i]->y)});
	}
	size_t top = 0;
	for (size_t i = 1; i < input.size(); i++) {
		if (input[i].y < input[top].y)
			top = i;
	}
	std::vector<Vertex> ordered;
	ordered.reserve(input.size());
	for (size_t k = 0; k < input.size(); k++)
		ordered.push_back(input[(top + k) % input.size()]);
	return ordered;
}

// A chain that reaches the end of its edge measures the next edge from the vertex where it
// arrived, stepping over edges that do not go down; once the chains have met there is no next
// vertex to consult and only the index moves.
void MoveOn(Chain& chain, int step, const std::vector<Vertex>& vertex, const Chain& other,
            bool isLeft)
{
	int count = int(vertex.size());
	if (chain.index < 0 || chain.index >= count)
		return;
	const Vertex origin = vertex[chain.index];
	chain.centre = origin.x;
	chain.base = 0;
	for (;;) {
		int next = chain.index + step;
		if (next >= 0 && next < count) {
			chain.dx = vertex[next].x - origin.x;
			chain.dy = vertex[next].y - origin.y;
			chain.endRow = vertex[next].y;
		}
		chain.index = next;
		bool stillApart = isLeft ? chain.index > other.index : other.index > chain.index;
		if (chain.dy > 0 || !stillApart)
			return;
	}
}

Chain StartChain(const std::vector<Vertex>& vertex, int index)
{
	Chain chain;
	chain.index = index;
	chain.centre = vertex[0].x;
	chain.dx = vertex[index].x - vertex[0].x;
	chain.dy = vertex[index].y - vertex[0].y;
	chain.base = 0;
	chain.endRow = vertex[index].y;
	return chain;
}

// Twice the signed area of the triangle a, b, c; positive when it turns the way y grows from x.
__int128 Turn(const Vertex& a, const Vertex& b, const Vertex& c)
{
	return __int128(b.x - a.x) * (c.y - a.y) - __int128(b.y - a.y) * (c.x - a.x);
}

int Sign(__int128 value)
{
	return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

bool InsideOrOn(const Vertex& p, const Vertex& a, const Vertex& b, const Vertex& c, int orientation)
{
	return Sign(Turn(a, b, p)) * orientation >= 0 && Sign(Turn(b, c, p)) * orientation >= 0 &&
	       Sign(Turn(c, a, p)) * orientation >= 0;
}

// Every corner turns the same way and y changes direction at most twice, so the outline goes
// around once: one convex piece, drawn in one pass without seams.
bool IsConvex(const std::vector<Vertex>& vertex)
{
	int count = int(vertex.size());
	int turning = 0;
	int directionChanges = 0;
	int lastDirection = 0;
	for (int i = 0; i < count; i++) {
		const Vertex& a = vertex[i];
		const Vertex& b = vertex[(i + 1) % count];
		const Vertex& c = vertex[(i + 2) % count];
		int turn = Sign(Turn(a, b, c));
		if (turn != 0) {
			if (turning != 0 && turn != turning)
				return false;
			turning = turn;
		}
		int direction = b.y > a.y ? 1 : (b.y < a.y ? -1 : 0);
		if (direction != 0) {
			if (lastDirection != 0 && direction != lastDirection)
				directionChanges++;
			lastDirection = direction;
		}
	}
	return turning != 0 && directionChanges <= 2;
}

// The vertices still in the polygon, as a ring over the flags of those already cut off.
struct Ring {
	const std::vector<Vertex>& vertex;
	std::vector<bool> used;

	int Next(int i) const
	{
		int count = int(vertex.size());
		do
			i = (i + 1) % count;
		while (used[i]);
		return i;
	}
	int Previous(int i) const
	{
		int count = int(vertex.size());
		do
			i = (i + count - 1) % count;
		while (used[i]);
		return i;
	}
	bool IsEar(int i, int orientation) const
	{
		int before = Previous(i);
		int after = Next(i);
		const Vertex& a = vertex[before];
		const Vertex& b = vertex[i];
		const Vertex& c = vertex[after];
		if (Sign(Turn(a, b, c)) != orientation)
			return false;
		for (int k = Next(after); k != before; k = Next(k)) {
			const Vertex& p = vertex[k];
			bool corner = (p.x == a.x && p.y == a.y) || (p.x == b.x && p.y == b.y) ||
			              (p.x == c.x && p.y == c.y);
			if (!corner && InsideOrOn(p, a, b, c, orientation))
				return false;
		}
		return true;
	}
};

} // namespace

void alBitmap::TranslatePoly(BPoint** Points, int numPoint, float byX, float byY)
{
	for (int i = 0; i < numPoint; i++) {
		if (Points[i] == nullptr)
			continue;
		Points[i]->x += byX;
		Points[i]->y += byY;
	}
}

void alBitmap::RotatePoly(BPoint** Points, int numPoint, float angle, float x, float y)
{
	double theta = Radians(angle);
	float s = std::sin(theta);
	float c = std::cos(theta);
	for (int i = 0; i < numPoint; i++) {
		if (Points[i] == nullptr)
			continue;
		float dx = Points[i]->x - x;
		float dy = Points[i]->y - y;
		Points[i]->x = x + (dx * c - dy * s);
		Points[i]->y = y + (dx * s + dy * c);
	}
}

void alBitmap::ScalePoly(BPoint** Points, int numPoint, float scale)
{
	for (int i = 0; i < numPoint; i++) {
		if (Points[i] == nullptr)
			continue;
		Points[i]->x *= scale;
		Points[i]->y *= scale;
	}
}

void alBitmap::ScalePoly(BPoint** Points, int numPoint, float x, float y, float scale)
{
	for (int i = 0; i < numPoint; i++) {
		if (Points[i] == nullptr)
			continue;
		Points[i]->x = x + (Points[i]->x - x) * scale;
		Points[i]->y = y + (Points[i]->y - y) * scale;
	}
}

BRect* alBitmap::GetPolyLimits(BPoint** Points, int numPoints)
{
	BRect* limits = nullptr;
	for (int i = 0; i < numPoints; i++) {
		const BPoint* point = Points[i];
		if (point == nullptr)
			continue;
		if (limits == nullptr) {
			limits = new BRect(point->x, point->y, point->x, point->y);
			continue;
		}
		if (point->x < limits->left)
			limits->left = point->x;
		if (point->y < limits->top)
			limits->top = point->y;
		if (point->x > limits->right)
			limits->right = point->x;
		if (point->y > limits->bottom)
			limits->bottom = point->y;
	}
	return limits;
}

void alBitmap::Polygon(BPoint** Points, int numPoints, bool closed)
{
	if (numPoints < 2)
		return;
	for (int i = 0; i + 1 < numPoints; i++) {
		if (Points[i] != nullptr && Points[i + 1] != nullptr)
			Line(*Points[i], *Points[i + 1]);
	}
	if (closed && Points[numPoints - 1] != nullptr && Points[0] != nullptr)
		Line(*Points[numPoints - 1], *Points[0]);
}

// Walks two chains of edges down from the top vertex, one run per row. Rows are done in groups
// that end where a chain reaches a vertex; the chain that did not move keeps its place through
// its base. A polygon that is not monotone in y would let a chain wait for a row already passed,
// so the walk stops below the lowest vertex.
void alBitmap::FillSimplePoly(BPoint** PunkteListe, int numPoints)
{
	if (numPoints < 3)
		return;
	std::vector<Vertex> vertex = FromTopVertex(PunkteListe, numPoints);
	int count = int(vertex.size());
	if (count < 3)
		return;
	int64 lowest = vertex[0].y;
	for (const Vertex& v : vertex)
		lowest = v.y > lowest ? v.y : lowest;

	Chain left = StartChain(vertex, count - 1);
	Chain right = StartChain(vertex, 1);
	int64 y = vertex[0].y;
	int64 t = 0;
	for (;;) {
		bool moved = false;
		while (!moved) {
			if (y > lowest)
				return;
			RunAt(left.XAt(t), y, right.XAt(t));
			bool leftMoved = y == left.endRow;
			if (leftMoved)
				MoveOn(left, -1, vertex, right, true);
			bool rightMoved = y == right.endRow;
			if (rightMoved)
				MoveOn(right, 1, vertex, left, false);
			if (leftMoved && !rightMoved)
				right.base += t;
			if (rightMoved && !leftMoved)
				left.base += t;
			moved = leftMoved || rightMoved;
			y++;
			t++;
		}
		if (left.index < right.index)
			return;
		t = 1;
	}
}

void alBitmap::FillComplexPoly(BPoint** Points, int numPoints)
{
	if (numPoints <= 0)
		return;
	if (numPoints == 1) {
		if (Points[0] != nullptr)
			SetPixel(TruncateToInt(Points[0]->x), TruncateToInt(Points[0]->y));
		return;
	}
	if (numPoints == 2) {
		if (Points[0] != nullptr && Points[1] != nullptr)
			Line(*Points[0], *Points[1]);
		return;
	}
	FillEarsOf(Points, numPoints);
}

void alBitmap::Spline(int x1, int y1, int x2, int y2, int chx1, int chy1, int chx2, int chy2,
                      int steps, bool drawhandles)
{
	int64 n = steps <= 4 ? 5 : steps;
	std::vector<BPoint> vertices;
	vertices.reserve(size_t(n + 1));
	for (int64 i = 0; i <= n; i++) {
		int64 px = x1 + int64(__int128(int64(x2) - x1) * i / n);
		int64 py = y1 + int64(__int128(int64(y2) - y1) * i / n);
		int64 addx = (n - i) * chx1 / n + chx2 * i / n;
		int64 addy = (n - i) * chy1 / n + chy2 * i / n;
		float factor = std::sqrt(std::sin(double(i) * 3.14 / double(n)));
		if (factor < 0 || factor > 1)
			factor = 1;
		vertices.push_back(BPoint(float(px + TruncateToInt64(float(addx) * factor)),
		                          float(py + TruncateToInt64(float(addy) * factor))));
	}
	std::vector<BPoint*> list;
	list.reserve(vertices.size());
	for (BPoint& vertex : vertices)
		list.push_back(&vertex);
	Polygon(list.data(), ClampToInt(int64(list.size())), false);
	if (drawhandles) {
		LineAt(int64(x1) + chx1, int64(y1) + chy1, x1, y1);
		LineAt(x2, y2, int64(x2) + chx2, int64(y2) + chy2);
	}
}

void alBitmap::Spline(BPoint** Points, int numPoints, int steps)
{
	std::vector<Vertex> point;
	for (int i = 0; i < numPoints; i++) {
		if (Points[i] != nullptr)
			point.push_back({TruncateToInt(Points[i]->x), TruncateToInt(Points[i]->y)});
	}
	if (point.empty())
		return;
	SetPixel(int(point[0].x), int(point[0].y));

	// A handle has the direction joining the point's two neighbours and the length of a third of
	// the chord; neighbours that coincide give no direction, and the handle is then (0, 0).
	auto handle = [](Vertex direction, double length) {
		double directionLength =
		    std::sqrt(double(direction.x) * direction.x + double(direction.y) * direction.y);
		if (directionLength == 0)
			return Vertex{0, 0};
		return Vertex{TruncateToInt64(direction.x * length / directionLength),
		              TruncateToInt64(direction.y * length / directionLength)};
	};
	for (size_t i = 0; i + 1 < point.size(); i++) {
		const Vertex& current = point[i];
		const Vertex& next = point[i + 1];
		Vertex third{(next.x - current.x) / 3, (next.y - current.y) / 3};
		double length = std::sqrt(double(third.x) * third.x + double(third.y) * third.y);
		Vertex start{0, 0};
		if (i >= 1)
			start = handle({next.x - point[i - 1].x, next.y - point[i - 1].y}, length);
		Vertex end{0, 0};
		if (i + 2 < point.size())
			end = handle({current.x - point[i + 2].x, current.y - point[i + 2].y}, length);
		Spline(int(current.x), int(current.y), int(next.x), int(next.y), ClampToInt(start.x),
		       ClampToInt(start.y), ClampToInt(end.x), ClampToInt(end.y), steps, false);
	}
}

// The polygon is cut into triangles, one ear at a time: a corner that turns the polygon's way and
// holds no other vertex. A corner on a straight side is dropped without drawing, as it adds no
// area. A self-intersecting polygon may have no ear left; its next corner is then cut anyway, so
// the split always ends.
void alBitmap::FillEarsOf(BPoint** Points, int numPoints)
{
	std::vector<Vertex> vertex = FromTopVertex(Points, numPoints);
	int count = int(vertex.size());
	if (count < 3)
		return;
	__int128 area = 0;
	for (int i = 0; i < count; i++)
		area += Turn(vertex[0], vertex[i], vertex[(i + 1) % count]);
	int orientation = area < 0 ? -1 : 1;
	if (IsConvex(vertex)) {
		FillSimplePoly(Points, numPoints);
		return;
	}

	Ring ring{vertex, std::vector<bool>(size_t(count), false)};
	// Neighbouring pieces share their diagonals: drawn piece by piece, a translucent colour would
	// be blended twice there. The pieces are gathered and their union drawn once.
	RunCollector pieces(BitmapWidth, BitmapHeight);
	auto fill = [&pieces](const Vertex& a, const Vertex& b, const Vertex& c) {
		BPoint corners[3] = {BPoint(float(a.x), float(a.y)), BPoint(float(b.x), float(b.y)),
		                     BPoint(float(c.x), float(c.y))};
		BPoint* list[3] = {&corners[0], &corners[1], &corners[2]};
		pieces.FillSimplePoly(list, 3);
	};
	int remaining = count;
	int cursor = 0;
	while (remaining > 3) {
		int candidate = cursor;
		int chosen = -1;
		for (int tried = 0; tried < remaining; tried++) {
			int before = ring.Previous(candidate);
			int after = ring.Next(candidate);
			if (Turn(vertex[before], vertex[candidate], vertex[after]) == 0 ||
			    ring.IsEar(candidate, orientation)) {
				chosen = candidate;
				break;
			}
			candidate = ring.Next(candidate);
		}
		if (chosen < 0)
			chosen = cursor;
		int before = ring.Previous(chosen);
		int after = ring.Next(chosen);
		if (Turn(vertex[before], vertex[chosen], vertex[after]) != 0)
			fill(vertex[before], vertex[chosen], vertex[after]);
		ring.used[chosen] = true;
		remaining--;
		cursor = after;
	}
	int first = ring.Next(count - 1);
	int second = ring.Next(first);
	int third = ring.Next(second);
	fill(vertex[first], vertex[second], vertex[third]);
	pieces.DrawUnion([this](int from, int y, int to) { HLine(from, y, to); });
}
