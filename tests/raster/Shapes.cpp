/*
 * Checks which pixels lines, rectangles, triangles, circles and ellipses put on small images.
 * RecordingBitmap supplies the calls in order with their repeats, for tests about sequence and
 * double drawing, while ChangedPixels reads the finished image where only the result counts.
 * Expected pixels are listed by hand, computed from a short rule, or recorded from a second image
 * drawn with simpler operations. Recorded calls pile up over successive shapes, so a test that
 * compares exact calls needs a fresh image for each shape.
 */
#include <array>
#include <climits>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include <alBitmap.h>

#include "RasterTestSupport.h"

using raster_test::Block;
using raster_test::ChangedPixels;
using raster_test::Pixel;
using raster_test::PixelSet;
using raster_test::RecordingBitmap;
using raster_test::Rows;

namespace {

// One line from (x1, y1) to (x2, y2) with the exact SetPixel sequence it must produce, so
// direction matters as well as coverage.
struct LineCase {
	const char* name;
	int x1, y1, x2, y2;
	std::vector<Pixel> expected;
};

class IntegerLines : public testing::TestWithParam<LineCase> {};

// The minor step falls late: the error term starts at the full major length.
TEST_P(IntegerLines, DrawTheStepsInOrderWithBothEnds)
{
	const LineCase& c = GetParam();
	RecordingBitmap image(12, 12);
	image.Line(c.x1, c.y1, c.x2, c.y2);
	EXPECT_EQ(image.calls, c.expected);
}

// After m major steps the minor axis has moved m * minor / major, rounded down. LeftAndUp has
// lengths 5 and 2: m = 2 gives 4 / 5 = 0, m = 3 gives 6 / 5 = 1 and m = 5 gives 2, hence y = 2, 2,
// 2, 1, 1, 0. The last argument turns each case's name into its test name, so names must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerLines,
    testing::Values(
        LineCase{"ShallowStepsLate", 0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}}},
        LineCase{"Diagonal", 0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        LineCase{"SinglePointDrawsNothing", 3, 3, 3, 3, {}},
        LineCase{"SteepBackwards", 2, 4, 1, 0, {{2, 4}, {2, 3}, {2, 2}, {2, 1}, {1, 0}}},
        LineCase{"LeftAndUp", 5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}},
        LineCase{"Vertical", 1, 1, 1, 3, {{1, 1}, {1, 2}, {1, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lines, PointFormLeavesTheEndPointOut)
{
	RecordingBitmap image(8, 8);
	// The ends are truncated to (0, 0) and (4, 1). The only step in y would come at x = 4, the
	// point left out, so the whole run stays on row 0.
	image.Line(BPoint(0.9f, 0.2f), BPoint(4.7f, 1.99f));
	EXPECT_EQ(image.calls, (std::vector<Pixel>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

// The lines cross the image from far outside: only their pixels inside are touched, at the
// positions the step-by-step walk gives them.
TEST(Lines, FarEndsDrawOnlyTheVisiblePart)
{
	RecordingBitmap image(10, 10);
	image.Line(-1000000000, 5, 1000000000, 5);
	EXPECT_EQ(ChangedPixels(image, 0xFF000000), Block(0, 5, 9, 5));

	RecordingBitmap far(10, 10);
	// Each axis is 2^32 - 1 long, which does not fit an int; equal lengths keep x and y the same
	// at every step.
	far.Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
	EXPECT_EQ(ChangedPixels(far, 0xFF000000), [] {
		PixelSet diagonal;
		for (int i = 0; i < 10; i++)
			diagonal.insert({i, i});
		return diagonal;
	}());
	// On this line x + y is always -1, so it misses the image entirely. The limit below covers all
	// three lines on this image: at most 10 + 0 + 10 positions are visible, and 40 leaves some
	// room without allowing a walk from the far ends.
	far.Line(INT_MAX, INT_MIN, INT_MIN, INT_MAX);
	far.Line(BPoint(-1e30f, 3), BPoint(1e30f, 3));
	EXPECT_LE(far.calls.size(), size_t(40));

	// Walking (−6, −3) to (14, 7) step by step passes (0, 0), (2, 1) … (8, 4).
	RecordingBitmap slope(10, 10);
	slope.Line(-6, -3, 14, 7);
	PixelSet expected;
	// The loop stops before the end point, which lies outside the image anyway. For m = 15, x is 9
	// and y is -3 + 150 / 20 = 4, so (9, 4) shares its row with (8, 4).
	for (int m = 0; m < 20; m++) {
		int x = -6 + m;
		int y = -3 + (m * 10) / 20;
		if (x >= 0 && x < 10 && y >= 0 && y < 10)
			expected.insert({x, y});
	}
	EXPECT_EQ(slope.DrawnInside(), expected);
	// Guards the computed set itself, so that a mistake in the loop above cannot go unnoticed.
	EXPECT_TRUE(expected.count({0, 0}) && expected.count({8, 4}) && expected.count({9, 4}));
}

TEST(Rectangles, OutlineDrawsEachCornerTwice)
{
	RecordingBitmap image(8, 8);
	image.Rectangle(1, 1, 5, 4, false);
	auto counts = image.Counts();
	EXPECT_EQ(image.Drawn(), ChangedPixels(image, 0xFF000000));
	for (const auto& [pixel, count] : counts) {
		bool corner =
		    (pixel.first == 1 || pixel.first == 5) && (pixel.second == 1 || pixel.second == 4);
		EXPECT_EQ(count, corner ? 2 : 1) << pixel.first << "," << pixel.second;
	}
	// Two rows of 5 columns, plus the two sides on rows 2 and 3, make 14 different positions; the
	// doubled corners count once here.
	EXPECT_EQ(counts.size(), size_t(2 * 5 + 2 * 2));

	// With a translucent colour the doubled corners come out stronger than the sides.
	alBitmap glass(8, 8);
	glass.ClearBitmap(0, 0, 0, 255);
	glass.SetColor(WHITE + HALFTONE);
	glass.Rectangle(1, 1, 5, 4, false);
	// The lowest byte is enough to compare because white over black gives equal colour channels.
	// The corner is blended twice, the middle of the top side once.
	EXPECT_GT(glass.GetPixel(1, 1) & 0xFF, glass.GetPixel(3, 1) & 0xFF);
}

TEST(Rectangles, FilledCoversTheRowsInEitherOrder)
{
	// The corners come in order, with both axes swapped, and with only y swapped.
	for (auto corners : {std::array<int, 4>{1, 2, 4, 5}, std::array<int, 4>{4, 5, 1, 2},
	                     std::array<int, 4>{1, 5, 4, 2}}) {
		alBitmap image(8, 8);
		image.ClearBitmap(0u);
		image.SetColor(WHITE);
		image.Rectangle(corners[0], corners[1], corners[2], corners[3], true);
		EXPECT_EQ(ChangedPixels(image, 0u), Block(1, 2, 4, 5));
	}
	alBitmap truncated(8, 8);
	truncated.ClearBitmap(0u);
	truncated.SetColor(WHITE);
	truncated.Rectangle(BPoint(1.9f, 2.2f), BPoint(4.99f, 5.5f), true);
	EXPECT_EQ(ChangedPixels(truncated, 0u), Block(1, 2, 4, 5));

	alBitmap huge(8, 8);
	huge.ClearBitmap(0u);
	huge.SetColor(WHITE);
	// The width INT_MAX - INT_MIN overflows an int, so the fill has to be cut to the image before
	// any size is computed.
	huge.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX, true);
	EXPECT_EQ(ChangedPixels(huge, 0u), Block(0, 0, 7, 7));
}

TEST(Rectangles, TurnedRectangleCorners)
{
	RecordingBitmap flat(40, 40);
	// Width and height are distances between edges, not pixel counts: 20 and 5 from (10, 10) reach
	// column 30 and row 15, which is 21 columns by 6 rows.
	flat.SRectangle(10, 10, 20, 5, 0, false);
	PixelSet outline = Block(10, 10, 30, 15);
	for (const Pixel& inner : Block(11, 11, 29, 14))
		outline.erase(inner);
	EXPECT_EQ(flat.Drawn(), outline);

	// Turned by 90 degrees the width side points down from the corner.
	RecordingBitmap down(40, 40);
	// The height side then points left: 20 - 4 gives column 16, and 5 + 10 gives row 15.
	down.SRectangle(20, 5, 10, 4, 90, true);
	EXPECT_EQ(ChangedPixels(down, 0xFF000000), Block(16, 5, 20, 15));
}

// At 30 degrees: s = sin(-0.5236) = -0.5000011 and c = 0.8660248, so the offsets are
// trunc(20c) = 17, trunc(-20s) = 10, trunc(5s) = trunc(-2.5) = -2 (toward zero, not -3) and
// trunc(5c) = 4: corners (10, 10), (27, 20), (25, 24), (8, 14).
TEST(Rectangles, TurnedRectangleOffsetsAreTruncated)
{
	RecordingBitmap outline(40, 40);
	outline.SRectangle(10, 10, 20, 5, 30, false);
	RecordingBitmap expected(40, 40);
	// The comparison is on ordered calls, so these four lines must keep both their sequence and
	// their directions, even where another order would cover the same pixels.
	expected.Line(10, 10, 8, 14);
	expected.Line(8, 14, 25, 24);
	expected.Line(27, 20, 25, 24);
	expected.Line(10, 10, 27, 20);
	EXPECT_EQ(outline.calls, expected.calls);

	RecordingBitmap filled(40, 40);
	filled.SRectangle(10, 10, 20, 5, 30, true);
	BPoint corners[4] = {BPoint(10, 10), BPoint(27, 20), BPoint(25, 24), BPoint(8, 14)};
	BPoint* list[4] = {&corners[0], &corners[1], &corners[2], &corners[3]};
	RecordingBitmap expectedFill(40, 40);
	// The corners go round the shape in the same order the turned rectangle uses; the list only
	// points into the array above it.
	expectedFill.FillSimplePoly(list, 4);
	EXPECT_EQ(filled.calls, expectedFill.calls);
}

TEST(Triangles, FilledRowsFromBothStages)
{
	RecordingBitmap image(16, 16);
	image.Triangle(BPoint(0, 0), BPoint(10, 10), BPoint(0, 10), true);
	PixelSet expected;
	for (int t = 0; t <= 10; t++) {
		for (int x = 0; x <= t; x++)
			expected.insert({x, t});
	}
	EXPECT_EQ(image.Drawn(), expected);
	// The second stage draws the single pixel at P2's column once more.
	EXPECT_EQ(image.Counts()[Pixel(0, 10)], 2);
}

// The top two corners on one row: the first row spans between them, and the edges down to the
// bottom corner follow from the next row on.
TEST(Triangles, FlatTopCoversTheTopRowBetweenItsCorners)
{
	RecordingBitmap image(16, 16);
	image.Triangle(BPoint(2, 1), BPoint(10, 1), BPoint(6, 9), true);
	PixelSet drawn = image.Drawn();
	EXPECT_EQ(Rows({{1, 2, 10}}), [&] {
		PixelSet top;
		for (const Pixel& p : drawn)
			if (p.second == 1)
				top.insert(p);
		return top;
	}());
	for (int y = 2; y <= 9; y++) {
		// The starting values lie outside the image on the wrong sides, so a row without pixels
		// fails both checks against column 6, the bottom corner's column.
		int left = 16, right = -1;
		for (const Pixel& p : drawn) {
			if (p.second == y) {
				left = std::min(left, p.first);
				right = std::max(right, p.first);
			}
		}
		EXPECT_LE(left, 6) << y;
		EXPECT_GE(right, 6) << y;
		// No row may be wider than the top one, which spans columns 2 to 10.
		EXPECT_LE(right - left, 10 - 2) << y;
	}

	// With all corners on one row the triangle shrinks to a single run from the smallest to the
	// largest x, whatever order the corners come in.
	RecordingBitmap line(16, 16);
	line.Triangle(BPoint(3, 4), BPoint(9, 4), BPoint(12, 4), true);
	EXPECT_EQ(line.Drawn(), Rows({{4, 3, 12}}));
	RecordingBitmap shuffled(16, 16);
	shuffled.Triangle(BPoint(9, 4), BPoint(12, 4), BPoint(3, 4), true);
	EXPECT_EQ(shuffled.Drawn(), Rows({{4, 3, 12}}));
}

// Fractional corners: every row from the top corner's to the bottom corner's gets its run, the
// middle corner's row too, and the corners themselves are covered.
TEST(Triangles, FractionalCornersLeaveNoRowEmpty)
{
	struct Case {
		BPoint a, b, c;
	};
	std::vector<Case> cases = {
	    {BPoint(0, 0.5f), BPoint(10, 2.4f), BPoint(0, 10)},
	    {BPoint(3.7f, 1.9f), BPoint(12.2f, 6.1f), BPoint(1.5f, 13.8f)},
	    {BPoint(8.9f, 0.2f), BPoint(0.3f, 9.99f), BPoint(14.6f, 5.5f)},
	};
	// And many more, drawn from a fixed sequence.
	std::mt19937 random(16);
	// The upper limit keeps truncated coordinates within 0 to 15, inside the image. The seed fixes
	// the engine's sequence, but the standard leaves the distribution's method open, so another
	// library may give other triangles.
	std::uniform_real_distribution<float> coordinate(0.0f, 15.99f);
	for (int i = 0; i < 2000; i++) {
		cases.push_back({BPoint(coordinate(random), coordinate(random)),
		                 BPoint(coordinate(random), coordinate(random)),
		                 BPoint(coordinate(random), coordinate(random))});
	}
	for (const Case& c : cases) {
		RecordingBitmap image(16, 16);
		image.Triangle(c.a, c.b, c.c, true);
		PixelSet drawn = image.Drawn();
		std::set<int> rows;
		for (const Pixel& p : drawn)
			rows.insert(p.second);
		// Truncation equals rounding down here because no coordinate is negative. The first case
		// runs from 0.5 to 10, so rows 0 to 10 are expected and no others.
		int top = int(std::min({c.a.y, c.b.y, c.c.y}));
		int bottom = int(std::max({c.a.y, c.b.y, c.c.y}));
		std::set<int> expected;
		for (int y = top; y <= bottom; y++)
			expected.insert(y);
		EXPECT_EQ(rows, expected) << "(" << c.a.x << "," << c.a.y << ") (" << c.b.x << "," << c.b.y
		                          << ") (" << c.c.x << "," << c.c.y << ")";
		for (BPoint corner : {c.a, c.b, c.c})
			EXPECT_TRUE(drawn.count({int(corner.x), int(corner.y)})) << corner.x << "," << corner.y;
		// One bad triangle is enough to report; the break keeps the remaining cases from flooding
		// the output.
		if (HasFailure())
			break;
	}
}

TEST(Triangles, OutlineDrawsCornersOnce)
{
	RecordingBitmap image(16, 16);
	image.Triangle(BPoint(1, 1), BPoint(12, 3), BPoint(5, 10), false);
	for (const auto& [pixel, count] : image.Counts())
		EXPECT_EQ(count, 1) << pixel.first << "," << pixel.second;
	EXPECT_TRUE(image.Drawn().count({1, 1}) && image.Drawn().count({12, 3}) &&
	            image.Drawn().count({5, 10}));
}

TEST(Triangles, HugeCornersStayCheapAndInside)
{
	RecordingBitmap image(8, 8);
	image.Triangle(BPoint(-1e30f, -1e30f), BPoint(1e30f, 1e20f), BPoint(0, 1e30f), true);
	// NaN compares false with everything, so sorting these corners by y gives no dependable order,
	// and the fill has to cope with that.
	image.Triangle(BPoint(NAN, 0), BPoint(1, NAN), BPoint(INFINITY, -INFINITY), true);
	// The recorded calls are checked rather than the image, so runs must already be cut to the
	// columns before SetPixel is reached.
	for (const Pixel& pixel : image.calls) {
		EXPECT_GE(pixel.first, 0);
		EXPECT_LT(pixel.first, 8);
	}
}

TEST(Circles, FilledRowsAndTheSinglePixel)
{
	RecordingBitmap dot(20, 20);
	dot.Circle(10, 10, 0, true);
	EXPECT_EQ(dot.calls, (std::vector<Pixel>{{10, 10}}));

	RecordingBitmap disc(20, 20);
	// A negative radius counts by its size. Each row reaches floor(sqrt(9 - d * d)) to either
	// side, d being its distance from the centre: d = 1 gives sqrt(8), so 2, and d = 3 gives 0,
	// the single pixels at top and bottom.
	disc.Circle(10, 10, -3, true);
	EXPECT_EQ(disc.Drawn(), Rows({{7, 10, 10},
	                              {8, 8, 12},
	                              {9, 8, 12},
	                              {10, 7, 13},
	                              {11, 8, 12},
	                              {12, 8, 12},
	                              {13, 10, 10}}));
}

TEST(Circles, OutlineIsClosedAndReachesAboveTheTop)
{
	RecordingBitmap ring(20, 20);
	ring.Circle(10, 10, 3, false);
	PixelSet drawn = ring.Drawn();
	// The outline goes one row higher than the filled disc of the same radius, which starts at row
	// 7, and draws that extra pixel twice.
	EXPECT_TRUE(drawn.count({10, 6}));
	EXPECT_EQ(ring.Counts()[Pixel(10, 6)], 2);
	EXPECT_GE(ring.Counts()[Pixel(10, 7)], 2);
	EXPECT_GE(ring.Counts()[Pixel(10, 13)], 2);
	EXPECT_TRUE(drawn.count({7, 10}) && drawn.count({13, 10}));
	// Closed sides: every row from the top to the bottom has its two ends.
	for (int y = 7; y <= 13; y++) {
		int count = 0;
		for (const Pixel& p : drawn)
			count += p.second == y;
		EXPECT_GE(count, 1) << y;
	}
	EXPECT_FALSE(drawn.count({10, 10}));
}

TEST(Circles, RowsOutsideTheImageCostNothing)
{
	RecordingBitmap image(10, 10);
	image.Circle(5, 5, INT_MAX, true);
	// The size of INT_MIN does not fit an int, so the radius cannot simply be negated in that
	// type.
	image.Circle(5, 5, INT_MIN, false);
	// This disc reaches no further right than INT_MIN + INT_MAX = -1, one column short of the
	// image.
	image.Circle(INT_MIN, INT_MAX, INT_MAX, true);
	EXPECT_LE(image.calls.size(), size_t(1000));
}

TEST(Ellipses, VerticesQualityAndAngle)
{
	// Count the vertices handed to the outline.
	class VertexCounter : public alBitmap {
	public:
		using alBitmap::alBitmap;
		// Ellipse reaches this override through the virtual call. The first vertex is copied out,
		// since the pointers need not outlive the call, and the base version still draws the
		// outline.
		void Polygon(BPoint** points, int count, bool closed) override
		{
			vertices = count;
			wasClosed = closed;
			first = *points[0];
			alBitmap::Polygon(points, count, closed);
		}
		int vertices = 0;
		bool wasClosed = false;
		BPoint first;
	};
	VertexCounter image(40, 40);
	image.ClearBitmap(0u);
	image.SetColor(WHITE);
	image.Ellipse(20, 20, 10, 5, 0, false, 1);
	// Ten columns for each quarter of the arc, four quarters.
	EXPECT_EQ(image.vertices, 40);
	EXPECT_TRUE(image.wasClosed);
	// The list starts at the left end of the long axis, 20 - 10.
	EXPECT_EQ(image.first, BPoint(10, 20));
	PixelSet drawn = ChangedPixels(image, 0u);
	EXPECT_TRUE(drawn.count({10, 20}) && drawn.count({30, 20}));
	for (const Pixel& p : drawn) {
		EXPECT_GE(p.first, 10);
		EXPECT_LE(p.first, 30);
		EXPECT_GE(p.second, 15);
		EXPECT_LE(p.second, 25);
	}

	VertexCounter coarse(40, 40);
	coarse.SetColor(WHITE);
	coarse.Ellipse(20, 20, 10, 5, 0, false, 3);
	// Stepping by 3 from -10 samples -10, -7, -4 and -1, so 4 vertices for each quarter.
	EXPECT_EQ(coarse.vertices, 16);
	// A quality below 1 samples every pixel, as 1 does.
	VertexCounter fine(40, 40);
	fine.SetColor(WHITE);
	fine.Ellipse(20, 20, -10, 5, 0, false, 0);
	EXPECT_EQ(fine.vertices, 40);
	fine.Ellipse(20, 20, 10, 5, 0, false, -7);
	EXPECT_EQ(fine.vertices, 40);

	// Turned by 90 degrees the long axis is upright.
	alBitmap upright(40, 40);
	upright.ClearBitmap(0u);
	upright.SetColor(WHITE);
	upright.Ellipse(20, 20, 10, 5, 90, true, 1);
	PixelSet filled = ChangedPixels(upright, 0u);
	EXPECT_TRUE(filled.count({20, 11}) && filled.count({20, 29}));
	// Column 12 is 8 away from the centre, beyond the short half axis of 5 that now lies across.
	EXPECT_FALSE(filled.count({12, 20}));

	// Turned by 30 degrees the polygon is the arc's vertices turned clockwise on the screen,
	// (u, v) to (u cos - v sin, u sin + v cos), worked out here from the sampling rule.
	for (float angle : {30.0f, -30.0f}) {
		SCOPED_TRACE(angle);
		std::vector<BPoint> arc;
		// The inner division is in whole numbers: F = -6 gives 16 - 576 / 100 = 11, so v is
		// sqrt(11) and not sqrt(10.24).
		for (int F = -10; F < 0; F++)
			arc.push_back(BPoint(float(F), float(std::sqrt(double(16 - (16 * F * F) / 100)))));
		// The size is read once, before the loop adds anything, so just the first 10 points are
		// mirrored. Going backwards keeps the vertices in order round the outline; the next loop
		// doubles 20 to 40 in the same way.
		for (size_t i = arc.size(); i-- > 0;)
			arc.push_back(BPoint(-arc[i].x, arc[i].y));
		for (size_t i = arc.size(); i-- > 0;)
			arc.push_back(BPoint(arc[i].x, -arc[i].y));
		double theta = angle * 3.1416 / 180;
		// Sine and cosine are rounded to float because the calls must match exactly, and a
		// different rounding could move a vertex across a pixel border.
		float s = float(std::sin(theta)), c = float(std::cos(theta));
		std::vector<BPoint*> list;
		// Addresses are taken only now that the vector has stopped growing; an earlier push_back
		// could have moved the points.
		for (BPoint& p : arc) {
			float u = p.x, v = p.y;
			p = BPoint(u * c - v * s + 20.0f, u * s + v * c + 20.0f);
			list.push_back(&p);
		}
		RecordingBitmap turned(40, 40);
		turned.Ellipse(20, 20, 10, 4, angle, false, 1);
		RecordingBitmap expected(40, 40);
		expected.Polygon(list.data(), int(list.size()), true);
		EXPECT_EQ(turned.calls, expected.calls);
	}
	// Clockwise: the right end of the long axis goes down, to about (28.7, 25).
	RecordingBitmap clockwise(40, 40);
	clockwise.Ellipse(20, 20, 10, 4, 30, true, 1);
	EXPECT_TRUE(clockwise.Drawn().count({28, 24}));
	// A turn the other way would put the right end near (28.7, 15).
	EXPECT_FALSE(clockwise.Drawn().count({28, 15}));

	RecordingBitmap none(10, 10);
	// A half axis of 0 draws nothing at all, unlike a circle of radius 0, which leaves one pixel.
	none.Ellipse(5, 5, 0, 4, 0, true, 1);
	EXPECT_TRUE(none.calls.empty());
}

} // namespace
