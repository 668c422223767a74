#include "Painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "PainterPixels.h"

using painter_pixels::LineMinorAt;
using painter_pixels::RoundToPixel;

namespace {

// More corners than any caller draws; beyond it a polygon is refused rather than slowly drawn.
constexpr int32 kMaximumCorners = 1 << 16;

struct Corner {
	int64 x;
	int64 y;
};

struct Span {
	int64 left;
	int64 right;
};

// The pixels of row y that StrokeLine would draw for this edge, as one run (lines are monotone),
// looked for only within [low, high].
bool EdgeRunInRow(Corner a, Corner b, int64 y, int64 low, int64 high, Span& run)
{
	if (y < std::min(a.y, b.y) || y > std::max(a.y, b.y))
		return false;
	if (std::abs(b.x - a.x) < std::abs(b.y - a.y)) {
		if (a.y > b.y)
			std::swap(a, b);
		run.left = run.right = LineMinorAt(y, a.y, a.x, b.y, b.x);
		return true;
	}
	if (a.x > b.x)
		std::swap(a, b);
	// Where the run must lie, from the slope, with a pixel to spare on each side.
	int64 first = a.x, last = b.x;
	if (b.y != a.y) {
		double slope = double(b.x - a.x) / double(b.y - a.y);
		double middle = a.x + (y - a.y) * slope;
		double reach = std::fabs(slope) / 2 + 2;
		first = std::max(first, int64(std::floor(middle - reach)));
		last = std::min(last, int64(std::ceil(middle + reach)));
	}
	first = std::max(first, low);
	last = std::min(last, high);
	bool found = false;
	for (int64 x = first; x <= last; x++) {
		if (LineMinorAt(x, a.x, a.y, b.x, b.y) != y)
			continue;
		if (!found)
			run.left = x;
		run.right = x;
		found = true;
	}
	return found;
}

} // namespace

// Each row is worked out whole — the inside between edge crossings at the pixel centres, plus
// every edge's own pixels — and the runs are joined, so that no pixel is drawn twice. At a scale
// the corners go to their units' first pixels, and each pixel of the thin shape so found grows to
// a block of the scale: outlines are a unit wide, a shape with only upright and level edges covers
// exactly its units' pixels, and slanted edges step by single pixels.
void FramebufferPainter::PolygonSpans(const BPoint* points, int32 count, bool closed, bool filled,
                                      const pattern& fill)
{
	if (points == nullptr || count <= 0 || count > kMaximumCorners)
		return;
	int64 scale = fTarget.scale;
	std::vector<Corner> corners(count);
	for (int32 i = 0; i < count; i++) {
		int32 x, y;
		if (!RoundToPixel(points[i].x, x) || !RoundToPixel(points[i].y, y))
			return;
		corners[i] = {x * scale, y * scale};
	}
	int64 top = corners[0].y, bottom = corners[0].y;
	for (const Corner& corner : corners) {
		top = std::min(top, corner.y);
		bottom = std::max(bottom, corner.y);
	}
	int64 grow = scale - 1;
	top = std::max<int64>(top, fClipFrame.top);
	bottom = std::min<int64>(bottom + grow, fClipFrame.bottom);
	int32 edges = closed || count == 1 ? count : count - 1;
	std::vector<double> crossings;
	std::vector<Span> spans;
	// An empty run is kept at scale 1, as it always was; grown, it would cover a pixel.
	auto addGrown = [&spans, grow](int64 left, int64 right) {
		if (grow == 0 || left <= right)
			spans.push_back({left, right + grow});
	};
	for (int64 y = top; y <= bottom; y++) {
		spans.clear();
		for (int64 row = y - grow; row <= y; row++) {
			crossings.clear();
			for (int32 i = 0; i < edges; i++) {
				Corner a = corners[i];
				Corner b = corners[(i + 1) % count];
				Span run;
				if (EdgeRunInRow(a, b, row, fClipFrame.left - grow, fClipFrame.right, run))
					addGrown(run.left, run.right);
				// Half-open in y, so that a corner shared by two edges counts once.
				if (filled && a.y != b.y && row >= std::min(a.y, b.y) && row < std::max(a.y, b.y)) {
					crossings.push_back(a.x +
					                    double(row - a.y) * double(b.x - a.x) / double(b.y - a.y));
				}
			}
			std::sort(crossings.begin(), crossings.end());
			for (size_t i = 0; i + 1 < crossings.size(); i += 2)
				addGrown(int64(std::ceil(crossings[i])), int64(std::floor(crossings[i + 1])));
		}
		std::sort(spans.begin(), spans.end(),
		          [](const Span& a, const Span& b) { return a.left < b.left; });
		size_t next = 0;
		while (next < spans.size()) {
			Span joined = spans[next++];
			while (next < spans.size() && spans[next].left <= joined.right + 1)
				joined.right = std::max(joined.right, spans[next++].right);
			joined.left = std::max<int64>(joined.left, fClipFrame.left);
			joined.right = std::min<int64>(joined.right, fClipFrame.right);
			if (joined.left <= joined.right)
				FillSpan(int32(y), int32(joined.left), int32(joined.right), fill);
		}
	}
}

void FramebufferPainter::FillPolygon(const BPoint* points, int32 count, const pattern& fill)
{
	PolygonSpans(points, count, true, true, fill);
}

void FramebufferPainter::StrokePolygon(const BPoint* points, int32 count, bool closed,
                                       const pattern& stroke)
{
	if (PenWidth() == 1) {
		PolygonSpans(points, count, closed, false, stroke);
		return;
	}
	if (points == nullptr || count <= 0)
		return;
	int32 edges = closed ? count : count - 1;
	for (int32 i = 0; i < edges; i++)
		StrokeLine(points[i], points[(i + 1) % count], stroke);
}

void FramebufferPainter::FillTriangle(BPoint first, BPoint second, BPoint third,
                                      const pattern& fill)
{
	const BPoint points[] = {first, second, third};
	FillPolygon(points, 3, fill);
}

void FramebufferPainter::StrokeTriangle(BPoint first, BPoint second, BPoint third,
                                        const pattern& stroke)
{
	const BPoint points[] = {first, second, third};
	StrokePolygon(points, 3, true, stroke);
}
