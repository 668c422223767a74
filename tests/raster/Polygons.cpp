/*
 * Exercises the vector side of alBitmap: polygon transforms, outlines, the convex and the general
 * fill, and splines. Vertices are passed as arrays of BPoint pointers, taken from a PointList or
 * from the elements of a finished vector. Drawing goes mainly to a RecordingBitmap, whose log of
 * pixel calls yields the covered set, the order, and how often each pixel was hit; the count
 * matters because a translucent colour darkens or brightens again where it is drawn twice. Small
 * derived classes listen at the virtual Polygon and Spline to see what one primitive hands to the
 * next.
 */
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <alBitmap.h>

#include "RasterTestSupport.h"

using raster_test::Block;
using raster_test::ChangedPixels;
using raster_test::Pixel;
using raster_test::PixelSet;
using raster_test::PointList;
using raster_test::RecordingBitmap;
using raster_test::Rows;

namespace {

TEST(PolygonTransforms, MoveTurnAndScaleInPlace)
{
	// The transforms change the points and not the pixels, so the smallest image will do.
	alBitmap image(1, 1);
	PointList points{BPoint(10, 0), BPoint(6, 5)};
	// Angles are in degrees, and a positive one turns the x axis towards the y axis: (10, 0) goes
	// to (0, 10). The count of 1 leaves the second point alone.
	image.RotatePoly(points.Data(), 1, 90, 0, 0);
	EXPECT_NEAR(points[0].x, 0, 1e-3);
	EXPECT_NEAR(points[0].y, 10, 1e-3);

	// Data() + 1 passes the second point only. The centre comes before the factor: 5 + (6 - 5) * 2
	// = 7, while y lies on the centre and stays 5.
	image.ScalePoly(points.Data() + 1, 1, 5, 5, 2);
	EXPECT_EQ(points[1], BPoint(7, 5));
	// Without a centre the origin is used: (7, 5) halves to (3.5, 2.5).
	image.ScalePoly(points.Data() + 1, 1, 0.5f);
	EXPECT_EQ(points[1], BPoint(3.5f, 2.5f));
	image.TranslatePoly(points.Data(), 2, 1.5f, -2);
	EXPECT_EQ(points[1], BPoint(5, 0.5f));

	// Turning about a point other than the origin.
	PointList about{BPoint(12, 10)};
	image.RotatePoly(about.Data(), 1, 180, 10, 10);
	// The offset from the centre, (2, 0), turns into (-2, 0). The sine of a half turn is not
	// exactly 0 in floating point, hence a tolerance.
	EXPECT_NEAR(about[0].x, 8, 1e-3);
	EXPECT_NEAR(about[0].y, 10, 1e-3);
}

TEST(PolygonTransforms, LimitsAreTheBoundingRectangle)
{
	alBitmap image(1, 1);
	PointList points{BPoint(3, 4), BPoint(-1, 8)};
	// The caller owns the returned rectangle, so a unique_ptr takes it. Left and top are the
	// smallest x and y, right and bottom the largest, whichever vertex each comes from.
	std::unique_ptr<BRect> limits(image.GetPolyLimits(points.Data(), points.Count()));
	ASSERT_NE(limits, nullptr);
	EXPECT_EQ(*limits, BRect(-1, 4, 3, 8));
	// No points have no limits: the result is null, which a caller must test before using it.
	EXPECT_EQ(image.GetPolyLimits(points.Data(), 0), nullptr);
}

TEST(Polylines, OpenLeavesTheLastVertexOutAndClosedDrawsEachOnce)
{
	PointList square{BPoint(1, 1), BPoint(6, 1), BPoint(6, 6), BPoint(1, 6)};
	RecordingBitmap open(10, 10);
	open.Polygon(square.Data(), square.Count(), false);
	EXPECT_FALSE(open.Drawn().count({1, 6}));
	// Each of the three edges draws 5 pixels and leaves its end to the next edge, so 3 * 5 = 15
	// and the last vertex (1, 6) is never reached.
	EXPECT_EQ(open.calls.size(), size_t(15));

	RecordingBitmap closed(10, 10);
	closed.Polygon(square.Data(), square.Count(), true);
	// The closing edge adds 5 more, which makes the 20 border pixels of a 6 by 6 square, corners
	// not doubled.
	EXPECT_EQ(closed.calls.size(), size_t(20));
	for (const auto& [pixel, count] : closed.Counts())
		EXPECT_EQ(count, 1);

	RecordingBitmap single(10, 10);
	// One vertex has no edge, even when closed, so nothing is drawn.
	single.Polygon(square.Data(), 1, true);
	EXPECT_TRUE(single.calls.empty());
}

TEST(SimpleFill, SquareFillsEveryRowOnce)
{
	PointList square{BPoint(0, 0), BPoint(10, 0), BPoint(10, 10), BPoint(0, 10)};
	RecordingBitmap image(12, 12);
	image.FillSimplePoly(square.Data(), square.Count());
	// Both limits belong to the fill: 11 rows of 11 pixels, the right column and the bottom row
	// included.
	EXPECT_EQ(image.Drawn(), Block(0, 0, 10, 10));
	for (const auto& [pixel, count] : image.Counts())
		EXPECT_EQ(count, 1);

	RecordingBitmap two(12, 12);
	// Two vertices enclose nothing for this fill, whereas FillComplexPoly draws a line for them.
	two.FillSimplePoly(square.Data(), 2);
	EXPECT_TRUE(two.calls.empty());
}

TEST(SimpleFill, StartsAtTheTopVertexWhateverTheOrder)
{
	// The first list begins at the bottom right; the second also runs round the other way. The
	// fill has to find the top vertex itself and sort out which chain is left and which is right.
	PointList rotated{BPoint(10, 10), BPoint(0, 10), BPoint(0, 0), BPoint(10, 0)};
	PointList reversed{BPoint(0, 10), BPoint(10, 10), BPoint(10, 0), BPoint(0, 0)};
	for (PointList* square : {&rotated, &reversed}) {
		RecordingBitmap image(12, 12);
		image.FillSimplePoly(square->Data(), square->Count());
		EXPECT_EQ(image.Drawn(), Block(0, 0, 10, 10));
	}
}

// Points are stored by value, and the test builds the pointer list from a copy of them.
struct ConvexCase {
	const char* name;
	std::vector<BPoint> points;
	PixelSet expected;
};

class ConvexFill : public testing::TestWithParam<ConvexCase> {};

TEST_P(ConvexFill, RowsBetweenTheChains)
{
	const ConvexCase& c = GetParam();
	// The case is const and the fill wants pointers to mutable points, hence the copy. Its size no
	// longer changes, so the addresses collected below stay valid.
	std::vector<BPoint> points = c.points;
	std::vector<BPoint*> list;
	for (BPoint& p : points)
		list.push_back(&p);
	RecordingBitmap image(16, 16);
	image.FillSimplePoly(list.data(), int(list.size()));
	EXPECT_EQ(image.Drawn(), c.expected);
}

// Each Rows entry is a row with its first and last column, both included. The diamond widens by
// one pixel on each side per row, from 4..4 in row 0 to 0..8 in row 4, then narrows again; the
// trapezoid's row y spans 4 - y to 6 + y.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ConvexFill,
    testing::Values(ConvexCase{"TriangleDownRight",
                               {BPoint(0, 0), BPoint(10, 10), BPoint(0, 10)},
                               [] {
	                               PixelSet rows;
	                               // The left edge stays at column 0 and the slanted one is at
	                               // column t in row t, so row t covers 0 to t.
	                               for (int t = 0; t <= 10; t++)
		                               for (int x = 0; x <= t; x++)
			                               rows.insert({x, t});
	                               return rows;
                               }()},
                    ConvexCase{"Diamond",
                               {BPoint(4, 0), BPoint(8, 4), BPoint(4, 8), BPoint(0, 4)},
                               Rows({{0, 4, 4},
                                     {1, 3, 5},
                                     {2, 2, 6},
                                     {3, 1, 7},
                                     {4, 0, 8},
                                     {5, 1, 7},
                                     {6, 2, 6},
                                     {7, 3, 5},
                                     {8, 4, 4}})},
                    // A horizontal edge at the bottom is bridged by the chain that meets it.
                    ConvexCase{"Trapezoid",
                               {BPoint(4, 0), BPoint(6, 0), BPoint(10, 4), BPoint(0, 4)},
                               Rows({{0, 4, 6}, {1, 3, 7}, {2, 2, 8}, {3, 1, 9}, {4, 0, 10}})}),
    [](const auto& info) { return std::string(info.param.name); });

// A polygon that is not monotone in y must not keep the convex fill walking forever, nor let it
// read beyond its vertices.
TEST(SimpleFill, NonMonotonePolygonsEnd)
{
	PointList zigzag{BPoint(0, 0),   BPoint(10, 8), BPoint(2, 3),
	                 BPoint(12, 12), BPoint(0, 9),  BPoint(8, 1)};
	RecordingBitmap image(16, 16);
	image.FillSimplePoly(zigzag.Data(), zigzag.Count());
	for (const Pixel& p : image.calls) {
		// 0 and 12 are the smallest and largest y of the zigzag. The shape itself is not
		// prescribed, only that the walk ends and keeps to those rows.
		EXPECT_GE(p.second, 0);
		EXPECT_LE(p.second, 12);
	}
	// All vertices share one row, so neither chain ever descends; the fill must still draw
	// something and stop.
	PointList flat{BPoint(0, 3), BPoint(5, 3), BPoint(9, 3)};
	RecordingBitmap line(16, 16);
	line.FillSimplePoly(flat.Data(), flat.Count());
	EXPECT_FALSE(line.calls.empty());
}

TEST(ComplexFill, FewPointsAndConvexInput)
{
	// Coordinates are cut, not rounded: (3.7, 2.2) is pixel (3, 2).
	PointList one{BPoint(3.7f, 2.2f)};
	RecordingBitmap dot(8, 8);
	dot.FillComplexPoly(one.Data(), 1);
	EXPECT_EQ(dot.calls, (std::vector<Pixel>{{3, 2}}));

	PointList two{BPoint(0, 0), BPoint(4, 1)};
	RecordingBitmap line(8, 8);
	line.FillComplexPoly(two.Data(), 2);
	// Two points give a line without its end, so (4, 1) is missing and the pixels before it are
	// still in row 0.
	EXPECT_EQ(line.Drawn(), (PixelSet{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));

	PointList square{BPoint(0, 0), BPoint(10, 0), BPoint(10, 10), BPoint(0, 10)};
	RecordingBitmap filled(12, 12);
	filled.FillComplexPoly(square.Data(), square.Count());
	EXPECT_EQ(filled.Drawn(), Block(0, 0, 10, 10));

	// A convex outline is one piece: no pixel is drawn twice, so a translucent fill has no seams.
	PointList hexagon{BPoint(8, 0),  BPoint(15, 4), BPoint(15, 11),
	                  BPoint(8, 15), BPoint(1, 11), BPoint(1, 4)};
	RecordingBitmap simple(16, 16);
	simple.FillSimplePoly(hexagon.Data(), hexagon.Count());
	RecordingBitmap complex(16, 16);
	complex.FillComplexPoly(hexagon.Data(), hexagon.Count());
	// Compares the calls and their order: a convex outline must come out just as the simple fill
	// draws it, without being split.
	EXPECT_EQ(complex.calls, simple.calls);
	for (const auto& [pixel, count] : complex.Counts())
		EXPECT_EQ(count, 1);
}

// Counting which pixels inside, on and outside non-convex outlines are covered.
struct ConcaveCase {
	const char* name;
	std::vector<BPoint> points;
	// Pixels on or near an edge may stand in neither set, so the cases do not depend on how an
	// edge is rounded.
	PixelSet mustCover;
	PixelSet mustLeave;
};

class ConcaveFill : public testing::TestWithParam<ConcaveCase> {};

TEST_P(ConcaveFill, CoversTheInsideAndLeavesTheNotches)
{
	const ConcaveCase& c = GetParam();
	std::vector<BPoint> points = c.points;
	std::vector<BPoint*> list;
	for (BPoint& p : points)
		list.push_back(&p);
	alBitmap image(24, 24);
	// Starts from all zeros, so a covered pixel is one whose word is no longer 0; the colour must
	// therefore be set to something visible.
	image.ClearBitmap(0u);
	image.SetColor(WHITE);
	image.FillComplexPoly(list.data(), int(list.size()));
	PixelSet drawn = ChangedPixels(image, 0u);
	for (const Pixel& p : c.mustCover)
		EXPECT_TRUE(drawn.count(p)) << "uncovered " << p.first << "," << p.second;
	for (const Pixel& p : c.mustLeave)
		EXPECT_FALSE(drawn.count(p)) << "covered " << p.first << "," << p.second;
}

// In the chevron the notch spans columns 2 to 18 in row 2 and 5 to 15 in row 5, so the spans
// listed as empty lie well within it, and the block to be covered begins below its tip at (10,
// 10).
INSTANTIATE_TEST_SUITE_P(
    Outlines, ConcaveFill,
    testing::Values(
        // A notch cut down into the top edge.
        ConcaveCase{"Chevron",
                    {BPoint(0, 0), BPoint(10, 10), BPoint(20, 0), BPoint(20, 20), BPoint(0, 20)},
                    Block(1, 12, 19, 19),
                    Rows({{2, 8, 12}, {5, 9, 11}})},
        // An L whose inner corner is reflex.
        ConcaveCase{"L",
                    {BPoint(0, 0), BPoint(6, 0), BPoint(6, 12), BPoint(16, 12), BPoint(16, 18),
                     BPoint(0, 18)},
                    [] {
	                    // The upright and the foot of the L as two blocks kept clear of the
	                    // outline. Column 6 and row 12, where the inner edges run, are left open.
	                    PixelSet inside = Block(1, 1, 5, 17);
	                    for (const Pixel& p : Block(7, 13, 15, 17))
		                    inside.insert(p);
	                    return inside;
                    }(),
                    Block(8, 1, 15, 10)},
        // A U open at the top: the gap between its arms stays empty.
        ConcaveCase{"U",
                    {BPoint(0, 0), BPoint(5, 0), BPoint(5, 14), BPoint(15, 14), BPoint(15, 0),
                     BPoint(20, 0), BPoint(20, 20), BPoint(0, 20)},
                    [] {
	                    // Two arms and the base between them. Columns 5 and 15 carry the inner
	                    // edges of the arms and are not prescribed.
	                    PixelSet inside = Block(1, 1, 4, 19);
	                    for (const Pixel& p : Block(16, 1, 19, 19))
		                    inside.insert(p);
	                    for (const Pixel& p : Block(6, 15, 14, 19))
		                    inside.insert(p);
	                    return inside;
                    }(),
                    Block(7, 1, 13, 12)},
        // A star: five points around a reflex pentagon.
        ConcaveCase{"Star",
                    {BPoint(12, 0), BPoint(15, 8), BPoint(23, 8), BPoint(17, 13), BPoint(19, 22),
                     BPoint(12, 16), BPoint(5, 22), BPoint(7, 13), BPoint(1, 8), BPoint(9, 8)},
                    Block(9, 9, 15, 13),
                    PixelSet{{12, 20}, {3, 14}, {21, 14}, {6, 3}, {18, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The pieces of a non-convex outline share their diagonals; a translucent fill must still blend
// every pixel once, so that it comes out even.
TEST(ComplexFill, ATranslucentFillBlendsEveryPixelOnce)
{
	struct Case {
		const char* name;
		std::vector<BPoint> points;
	};
	const Case cases[] = {
	    {"L",
	     {BPoint(0, 0), BPoint(6, 0), BPoint(6, 12), BPoint(16, 12), BPoint(16, 18),
	      BPoint(0, 18)}},
	    {"star",
	     {BPoint(12, 0), BPoint(15, 8), BPoint(23, 9), BPoint(17, 14), BPoint(19, 22),
	      BPoint(12, 17), BPoint(5, 22), BPoint(7, 14), BPoint(1, 9), BPoint(9, 8)}},
	    {"chevron", {BPoint(0, 0), BPoint(10, 10), BPoint(20, 0), BPoint(20, 20), BPoint(0, 20)}},
	    {"reaching past the image",
	     {BPoint(-5, -5), BPoint(30, -5), BPoint(10, 10), BPoint(30, 30), BPoint(-5, 30)}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::vector<BPoint> points = c.points;
		std::vector<BPoint*> list;
		for (BPoint& p : points)
			list.push_back(&p);
		RecordingBitmap image(24, 24);
		// One blend gives (255 * 100) >> 8 = 99 = 0x63. A second on the same pixel would add (156
		// * 100) >> 8 = 60 and show as a lighter 159 along a shared diagonal.
		image.SetColor(255, 255, 255, 100);
		image.FillComplexPoly(list.data(), int(list.size()));
		// Without this check the loops below would pass on an empty log.
		ASSERT_FALSE(image.calls.empty());
		for (const auto& [pixel, count] : image.Counts())
			EXPECT_EQ(count, 1) << pixel.first << "," << pixel.second;
		// Black under white of alpha 100: every covered pixel the same grey.
		for (const Pixel& p : image.Drawn())
			EXPECT_EQ(image.GetPixel(p.first, p.second), 0xFF636363u) << p.first << "," << p.second;
	}
}

TEST(ComplexFill, SelfIntersectingOutlinesEnd)
{
	// The bowtie crosses itself at (5, 5), the second outline has only edges of length zero, and
	// the third encloses no area. Such input gives a search for pieces to cut off nothing regular
	// to find.
	PointList bowtie{BPoint(0, 0), BPoint(10, 10), BPoint(10, 0), BPoint(0, 10)};
	PointList repeated{BPoint(3, 3), BPoint(3, 3), BPoint(3, 3), BPoint(3, 3)};
	PointList collinear{BPoint(0, 0), BPoint(5, 5), BPoint(10, 10), BPoint(2, 2)};
	for (PointList* outline : {&bowtie, &repeated, &collinear}) {
		RecordingBitmap image(12, 12);
		image.FillComplexPoly(outline->Data(), outline->Count());
		// A loose ceiling, well above the image's 144 pixels: the fill has to end without running
		// wild, whichever pixels it picks.
		EXPECT_LE(image.calls.size(), size_t(400));
	}
}

TEST(Splines, StepsBelowFiveUseFive)
{
	// Spline collects its vertices and hands them to the virtual Polygon, so this override can
	// count them before passing them on.
	class VertexCounter : public alBitmap {
	public:
		using alBitmap::alBitmap;
		void Polygon(BPoint** points, int count, bool closed) override
		{
			vertices = count;
			wasClosed = closed;
			alBitmap::Polygon(points, count, closed);
		}
		int vertices = 0;
		// Starts as true so that the check for false proves the override was called with an open
		// outline.
		bool wasClosed = true;
	};
	VertexCounter image(20, 20);
	image.SetColor(WHITE);
	// The arguments are start, end, the two handles, the steps and whether to draw the handles.
	// The 3 steps are raised to 5, and n steps need n + 1 vertices: 6 here, 13 for the 12 steps
	// below.
	image.Spline(0, 0, 10, 10, 3, 0, 0, 3, 3, false);
	EXPECT_EQ(image.vertices, 6);
	EXPECT_FALSE(image.wasClosed);
	image.Spline(0, 0, 10, 10, 3, 0, 0, 3, 12, false);
	EXPECT_EQ(image.vertices, 13);
}

TEST(Splines, NoHandlesGiveTheChordWithoutItsEnd)
{
	RecordingBitmap image(120, 4);
	image.Spline(0, 0, 100, 0, 0, 0, 0, 0, 10, false);
	// The curve is drawn as an open polygon, which leaves its last vertex out: columns 0 to 99,
	// not 100.
	EXPECT_EQ(image.Drawn(), Rows({{0, 0, 99}}));
}

// Handles bulge the curve away from the chord, most in its middle, and the ends stay put.
TEST(Splines, HandlesBulgeTheMiddle)
{
	RecordingBitmap image(60, 60);
	// Handles are offsets from their own end of the curve, not positions: (0, 20) at (40, 10) ends
	// at (40, 30). The last flag draws them, and that is what covers (40, 10), since the open
	// curve omits its own end.
	image.Spline(0, 10, 40, 10, 0, 20, 0, 20, 10, true);
	PixelSet drawn = image.Drawn();
	EXPECT_TRUE(drawn.count({0, 10}));
	// The vertex at i = 5: chord (20, 10) plus the handle sum 20 times a factor just below 1,
	// since 3.14 / 2 falls short of a right angle.
	EXPECT_TRUE(drawn.count({20, 29}));
	EXPECT_FALSE(drawn.count({20, 30}));
	// The handle lines run from the handle ends to the curve's ends.
	EXPECT_TRUE(drawn.count({0, 30}) && drawn.count({40, 30}) && drawn.count({40, 10}));
}

// Only a start handle: it fades out along the curve, (steps - i) * 30 / steps, scaled by
// sqrt(sin(i * 3.14 / steps)). With 6 steps from (0, 0) to (60, 0) and handle (0, 30) the
// vertices are (0, 0), (10, 17), (20, 18), (30, 14), (40, 9), (50, 3), (60, 0): at i = 3 the
// factor is just below 1, so 15 becomes 14.
TEST(Splines, TheStartHandleFadesOut)
{
	const BPoint byHand[7] = {BPoint(0, 0),  BPoint(10, 17), BPoint(20, 18), BPoint(30, 14),
	                          BPoint(40, 9), BPoint(50, 3),  BPoint(60, 0)};
	std::vector<BPoint> vertices;
	for (int i = 0; i <= 6; i++) {
		// The division is done in integers before the scaling. For i = 1 it gives 5 * 30 / 6 = 25,
		// and 25 * 0.707 = 17.67 is cut to 17.
		int addy = (6 - i) * 30 / 6;
		float factor = float(std::sqrt(std::sin(i * 3.14 / 6)));
		vertices.push_back(BPoint(float(60 * i / 6), float(int(float(addy) * factor))));
		// Holds the formula against the values worked by hand, so a slip in the expression cannot
		// pass unnoticed into the expected curve.
		EXPECT_EQ(vertices.back(), byHand[i]) << i;
	}
	// Pointers are collected only now, because push_back may move the elements of a growing
	// vector.
	std::vector<BPoint*> list;
	for (BPoint& v : vertices)
		list.push_back(&v);
	RecordingBitmap curve(70, 30);
	curve.Spline(0, 0, 60, 0, 0, 30, 0, 0, 6, false);
	RecordingBitmap expected(70, 30);
	expected.Polygon(list.data(), int(list.size()), false);
	// Equal logs mean the same pixels in the same order, a stricter check than equal coverage.
	EXPECT_EQ(curve.calls, expected.calls);
}

TEST(Splines, CurveThroughPointsPassesThroughEachButTheLast)
{
	PointList points{BPoint(2, 20), BPoint(20, 4), BPoint(38, 20), BPoint(56, 4)};
	RecordingBitmap image(60, 30);
	// Draws one curve from each point to its successor. A segment omits its end, which the next
	// one draws as its start, so only the last point has no segment to draw it.
	image.Spline(points.Data(), points.Count(), 10);
	PixelSet drawn = image.Drawn();
	EXPECT_TRUE(drawn.count({2, 20}));
	EXPECT_TRUE(drawn.count({20, 4}));
	EXPECT_TRUE(drawn.count({38, 20}));
	EXPECT_EQ(image.calls.front(), Pixel(2, 20));

	RecordingBitmap one(10, 10);
	PointList single{BPoint(3.5f, 4.5f)};
	one.Spline(single.Data(), 1, 10);
	// A single point has no segment and becomes one pixel, with (3.5, 4.5) cut to (3, 4).
	EXPECT_EQ(one.calls, (std::vector<Pixel>{{3, 4}}));
	RecordingBitmap none(10, 10);
	// With a count of 0 nothing may be drawn, even though the array does hold a point.
	none.Spline(single.Data(), 0, 10);
	EXPECT_TRUE(none.calls.empty());
}

// Neighbours that coincide give no direction: the handle is (0, 0), so the curve meets that
// point without bulging, like the curve's own ends.
TEST(Splines, CoincidingNeighboursGiveNoHandle)
{
	// The form that takes a list of points calls the virtual two-point Spline once per segment;
	// recording there shows the handles it worked out. The using line keeps the list form visible
	// beside the override.
	class HandleRecorder : public alBitmap {
	public:
		using alBitmap::alBitmap;
		void Spline(int x1, int y1, int x2, int y2, int chx1, int chy1, int chx2, int chy2,
		            int steps, bool drawhandles) override
		{
			handles.push_back({chx1, chy1, chx2, chy2});
			alBitmap::Spline(x1, y1, x2, y2, chx1, chy1, chx2, chy2, steps, drawhandles);
		}
		using alBitmap::Spline;
		std::vector<std::array<int, 4>> handles;
	};
	// The neighbours of the middle point are (0, 0) and (0.5, 0). The 0.5 counts as 0, so the two
	// coincide and the middle point gets no direction.
	PointList backAndForth{BPoint(0, 0), BPoint(9, 0), BPoint(0.5f, 0)};
	HandleRecorder image(20, 20);
	image.SetColor(WHITE);
	image.Spline(backAndForth.Data(), backAndForth.Count(), 6);
	// Three points make two segments. The outer handles are zero in any case, because the first
	// and the last point have a neighbour on one side only.
	ASSERT_EQ(image.handles.size(), size_t(2));
	EXPECT_EQ(image.handles[0], (std::array<int, 4>{0, 0, 0, 0}));
	EXPECT_EQ(image.handles[1], (std::array<int, 4>{0, 0, 0, 0}));

	// Otherwise the handle has the neighbours' direction and a third of the chord's length.
	PointList bend{BPoint(0, 0), BPoint(9, 0), BPoint(9, 9)};
	HandleRecorder bent(20, 20);
	bent.SetColor(WHITE);
	bent.Spline(bend.Data(), bend.Count(), 6);
	ASSERT_EQ(bent.handles.size(), size_t(2));
	// The neighbours (0, 0) and (9, 9) give a 45 degree direction, and a third of the chord's
	// length 9 is 3: 3 * 0.707 = 2.12, cut to 2. The handle at the end of a segment points
	// backwards, hence (-2, -2).
	EXPECT_EQ(bent.handles[0], (std::array<int, 4>{0, 0, -2, -2}));
	// The same handle seen from the next segment, now pointing forwards. The opposite signs let
	// the curve pass through the middle point without a kink.
	EXPECT_EQ(bent.handles[1], (std::array<int, 4>{2, 2, 0, 0}));
}

} // namespace
