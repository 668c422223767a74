// Rectangles, lines and ellipses, pixel for pixel, and what the clipping lets through.
#include <Painter.h>

#include "PainterTestCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using painter_test::Canvas;
using painter_test::kBlack;
using painter_test::kWhite;

namespace {

// Every pixel of the canvas is black where `expected` says so and white elsewhere.
void ExpectPixels(const Canvas& canvas, const std::function<bool(int32, int32)>& expected)
{
	// A fatal assertion returns only from the function it stands in, so the first wrong pixel ends
	// this helper while the calling test goes on with its next case.
	for (int32 y = 0; y < canvas.height; y++) {
		for (int32 x = 0; x < canvas.width; x++) {
			ASSERT_EQ(canvas.At(x, y), expected(x, y) ? kBlack : kWhite)
			    << "pixel " << x << "," << y;
		}
	}
}

// All four edges are inclusive. When r < l or b < t no pixel can satisfy the test, which is why
// the bounds 0, 0, -1, -1 stand for "nothing drawn".
bool Inside(int32 x, int32 y, int32 l, int32 t, int32 r, int32 b)
{
	return x >= l && x <= r && y >= t && y <= b;
}

} // namespace

TEST(PainterShapes, FillRectCoversItsInclusiveEdgesRoundedToPixels)
{
	struct Case {
		BRect rect;
		int32 l, t, r, b; // the pixels expected; r < l for none
	};
	// Each edge is rounded to the nearest pixel on its own: 0.4 to 0, 0.6 to 1, 9.6 to 10 and 9.4
	// to 9. The expected bounds are already cut to the 40 by 40 canvas, so a right edge of 1e9
	// ends at column 39 and a left edge of -100 starts at column 0. Edges beyond the int32 range
	// must still clip this way, while a NaN in any edge makes the whole rectangle vanish.
	const Case cases[] = {
	    {BRect(0, 0, 9, 9), 0, 0, 9, 9},
	    {BRect(5, 5, 5, 5), 5, 5, 5, 5},
	    {BRect(0.4f, 0.6f, 9.6f, 9.4f), 0, 1, 10, 9},
	    {BRect(-100, -100, 3, 3), 0, 0, 3, 3},
	    {BRect(30, 30, 1e9f, 1e30f), 30, 30, 39, 39},
	    {BRect(-1e30f, 2, 1e30f, 2), 0, 2, 39, 2},
	    {BRect(5, 5, 4, 9), 0, 0, -1, -1},
	    {BRect(NAN, 0, 9, 9), 0, 0, -1, -1},
	    {BRect(0, 0, INFINITY, NAN), 0, 0, -1, -1},
	    {BRect(50, 50, 60, 60), 0, 0, -1, -1},
	};
	for (const Case& c : cases) {
		// Each case gets its own white canvas, so pixels from an earlier rectangle cannot hide a
		// missing fill.
		Canvas canvas(40, 40);
		FramebufferPainter painter(canvas.Framebuffer());
		painter.FillRect(c.rect);
		// The trace adds the rectangle to failures reported from inside ExpectPixels, whose own
		// message knows only the pixel.
		SCOPED_TRACE(testing::Message() << "rect " << c.rect.left << "," << c.rect.top << ","
		                                << c.rect.right << "," << c.rect.bottom);
		ExpectPixels(canvas, [&](int32 x, int32 y) { return Inside(x, y, c.l, c.t, c.r, c.b); });
	}
}

TEST(PainterShapes, StrokeRectDrawsTheEdgePixelsAndWidensInwards)
{
	struct Case {
		BRect rect;
		float pen;
		int32 band; // pixels from each edge inwards
	};
	// The band is the pen size as whole pixels and at least 1: 2.4 gives 2, and 0 gives 1.
	const Case cases[] = {
	    {BRect(2, 3, 12, 9), 1, 1},
	    {BRect(10, 10, 10, 20), 1, 1}, // one column wide: a solid bar
	    {BRect(5, 5, 20, 20), 3, 3},
	    {BRect(5, 5, 20, 20), 2.4f, 2},
	    {BRect(5, 5, 20, 20), 0, 1},   // the thinnest pen still draws
	    {BRect(5, 5, 12, 20), 30, 30}, // wider than the rectangle: filled
	};
	for (const Case& c : cases) {
		Canvas canvas(32, 32);
		FramebufferPainter painter(canvas.Framebuffer());
		painter.SetPenSize(c.pen);
		painter.StrokeRect(c.rect);
		// The casts lose nothing, because the rectangles of this table have whole, non-negative
		// edges.
		int32 l = int32(c.rect.left), t = int32(c.rect.top);
		int32 r = int32(c.rect.right), b = int32(c.rect.bottom);
		SCOPED_TRACE(testing::Message() << "pen " << c.pen);
		// The frame is the rectangle minus itself shrunk by the band. For 5..20 with band 3 the
		// hole is 8..17, leaving columns 5 to 7 and 18 to 20. For 5..12 with band 30 the hole
		// would run from 35 to -18, so it holds no pixel and the frame is solid.
		ExpectPixels(canvas, [&](int32 x, int32 y) {
			return Inside(x, y, l, t, r, b) &&
			       !Inside(x, y, l + c.band, t + c.band, r - c.band, b - c.band);
		});
	}
}

TEST(PainterShapes, LinesIncludeBothEndPointsInEitherDirection)
{
	struct Case {
		BPoint a, b;
		std::function<bool(int32, int32)> expected;
	};
	// In the shallow line from (0, 0) to (10, 3) the slope is 0.3, so column 4 lies at 1.2 and
	// takes row 1, while column 5 lies at exactly 1.5 and takes row 2. The predicates do not limit
	// y or x to the canvas themselves, since ExpectPixels asks only about pixels on it.
	const Case cases[] = {
	    {BPoint(2, 5), BPoint(20, 5), [](int32 x, int32 y) { return y == 5 && x >= 2 && x <= 20; }},
	    {BPoint(7, 1), BPoint(7, 14), [](int32 x, int32 y) { return x == 7 && y >= 1 && y <= 14; }},
	    {BPoint(0, 0), BPoint(10, 10), [](int32 x, int32 y) { return x == y && x <= 10; }},
	    {BPoint(3, 12), BPoint(12, 3),
	     [](int32 x, int32 y) { return x + y == 15 && x >= 3 && x <= 12; }},
	    {BPoint(4, 4), BPoint(4, 4), [](int32 x, int32 y) { return x == 4 && y == 4; }},
	    // Shallow: one pixel per column, rows rounded to the nearest (halves down the slope).
	    {BPoint(0, 0), BPoint(10, 3),
	     [](int32 x, int32 y) { return x <= 10 && y == int32(std::floor(x * 0.3 + 0.5)); }},
	    // Far-off end points: only what lies on the canvas is drawn, and quickly.
	    {BPoint(-1e9f, 8), BPoint(1e9f, 8), [](int32, int32 y) { return y == 8; }},
	    {BPoint(5, -1e30f), BPoint(5, 1e30f), [](int32 x, int32) { return x == 5; }},
	    {BPoint(NAN, 0), BPoint(10, 10), [](int32, int32) { return false; }},
	    {BPoint(-50, -10), BPoint(-5, -20), [](int32, int32) { return false; }},
	};
	for (const Case& c : cases) {
		// Both directions share one predicate, so a half such as 1.5 has to go to the same row
		// whichever end the line starts from. Rounding relative to the start point would fail
		// here.
		for (bool reversed : {false, true}) {
			Canvas canvas(24, 24);
			FramebufferPainter painter(canvas.Framebuffer());
			if (reversed)
				painter.StrokeLine(c.b, c.a);
			else
				painter.StrokeLine(c.a, c.b);
			SCOPED_TRACE(testing::Message() << "line " << c.a.x << "," << c.a.y << " to " << c.b.x
			                                << "," << c.b.y << (reversed ? " reversed" : ""));
			ExpectPixels(canvas, c.expected);
		}
	}
}

TEST(PainterShapes, WideLinesAreCentredOnThePath)
{
	Canvas canvas(20, 20);
	FramebufferPainter painter(canvas.Framebuffer());
	// A pen of 3 adds one pixel on either side of the path: row 10 becomes 9..11 and column 5
	// becomes 4..6. The ends are not lengthened, so the first line still stops at columns 2 and
	// 17.
	painter.SetPenSize(3);
	painter.StrokeLine(BPoint(2, 10), BPoint(17, 10));
	painter.StrokeLine(BPoint(5, 0), BPoint(5, 5));
	// An even width has no middle pixel. With a pen of 2 the path keeps row 15 and the extra row
	// goes below it, to 16. Lines drawn before the change keep their width.
	painter.SetPenSize(2);
	painter.StrokeLine(BPoint(10, 15), BPoint(15, 15));
	ExpectPixels(canvas, [](int32 x, int32 y) {
		return Inside(x, y, 2, 9, 17, 11) || Inside(x, y, 4, 0, 6, 5) ||
		       Inside(x, y, 10, 15, 15, 16);
	});
}

TEST(PainterShapes, EllipsesAreSymmetricAndStayInsideTheirRectangle)
{
	// The sizes mix even and odd spans, because an even one has its centre between two pixels and
	// an odd one on a pixel. The last two are the degenerate shapes: two by two pixels, and a
	// single column.
	const BRect rects[] = {BRect(3, 4, 22, 33), BRect(10, 10, 20, 15), BRect(0, 0, 39, 39),
	                       BRect(7, 7, 8, 8), BRect(5, 20, 5, 30)};
	for (const BRect& rect : rects) {
		Canvas filled(40, 40), stroked(40, 40);
		// The painter is a temporary, but the result stays: it draws into the pixel vector owned
		// by the canvas, which outlives it.
		FramebufferPainter(filled.Framebuffer()).FillEllipse(rect);
		FramebufferPainter(stroked.Framebuffer()).StrokeEllipse(rect);
		int32 l = int32(rect.left), t = int32(rect.top), r = int32(rect.right),
		      b = int32(rect.bottom);
		SCOPED_TRACE(testing::Message() << "ellipse in " << l << "," << t << "," << r << "," << b);
		for (int32 y = 0; y < 40; y++) {
			for (int32 x = 0; x < 40; x++) {
				bool on = filled.At(x, y) == kBlack;
				// Pixels outside the rectangle are finished here. The mirrored coordinates below
				// lie on the canvas only for pixels inside it.
				if (!Inside(x, y, l, t, r, b)) {
					ASSERT_FALSE(on) << x << "," << y;
					ASSERT_EQ(stroked.At(x, y), kWhite) << x << "," << y;
					continue;
				}
				// l + r - x mirrors a column about the centre: for 3..22, column 3 pairs with 22
				// and column 10 with 15.
				ASSERT_EQ(on, filled.At(l + r - x, y) == kBlack) << "left-right " << x << "," << y;
				ASSERT_EQ(on, filled.At(x, t + b - y) == kBlack) << "top-bottom " << x << "," << y;
				// The outline is compared after mirroring both axes at once, which is a half turn
				// about the centre.
				ASSERT_EQ(stroked.At(x, y) == kBlack, stroked.At(l + r - x, t + b - y) == kBlack);
				if (stroked.At(x, y) == kBlack) {
					ASSERT_TRUE(on) << "the outline leaves the filled shape at " << x << "," << y;
				}
			}
		}
		// The ellipse touches the middle of every edge of its rectangle.
		int32 midX = (l + r) / 2, midY = (t + b) / 2;
		// Integer division picks the lower of two middle pixels when the span is even: for 3..22
		// midX is 12, and its mirror is 13.
		for (const Canvas* canvas : {&filled, &stroked}) {
			EXPECT_EQ(canvas->At(l, midY), kBlack);
			EXPECT_EQ(canvas->At(r, midY), kBlack);
			EXPECT_EQ(canvas->At(midX, t), kBlack);
			EXPECT_EQ(canvas->At(midX, b), kBlack);
		}
		// Tiny rectangles are left out because their corners are also edge middles. For 7..8 both
		// midX and midY are 7, so the corner (7, 7) has just been required to be black.
		if (r - l >= 4 && b - t >= 4) {
			EXPECT_EQ(filled.At(l, t), kWhite) << "a corner is not part of an ellipse";
			EXPECT_EQ(filled.At(midX, midY), kBlack);
			EXPECT_EQ(stroked.At(midX, midY), kWhite);
		}
	}
}

TEST(PainterShapes, NothingIsDrawnOutsideTheClipping)
{
	// The clipping has two separate parts with a gap at columns 10 to 19, and a hole inside the
	// second part, so a painter that clips to the frame of the region alone would fail.
	BRegion clip(BRect(2, 2, 9, 9));
	clip.Include(BRect(20, 5, 29, 25));
	clip.Exclude(BRect(22, 10, 25, 12));
	using Draw = std::function<void(FramebufferPainter&)>;
	const Draw draws[] = {
	    [](FramebufferPainter& p) { p.FillRect(BRect(-1e9f, -1e9f, 1e9f, 1e9f)); },
	    [](FramebufferPainter& p) { p.FillEllipse(BRect(0, 0, 31, 31)); },
	    [](FramebufferPainter& p) { p.StrokeEllipse(BRect(-3, -3, 40, 40)); },
	    [](FramebufferPainter& p) { p.StrokeLine(BPoint(-100, -100), BPoint(100, 100)); },
	    [](FramebufferPainter& p) {
		    // With a pen of 5 the bands from rows 4 and 11 meet, so this stroke is solid. It runs
		    // across the gap between the two parts and over rows 10 and 11 of the hole.
		    p.SetPenSize(5);
		    p.StrokeRect(BRect(4, 4, 27, 11));
	    },
	    [](FramebufferPainter& p) {
		    BRegion everything(BRect(0, 0, 31, 31));
		    p.FillRegion(&everything);
	    },
	    [](FramebufferPainter& p) { p.InvertRect(BRect(0, 0, 1e6f, 1e6f)); },
	};
	for (const Draw& draw : draws) {
		Canvas canvas(32, 32);
		FramebufferPainter painter(canvas.Framebuffer());
		painter.SetClipping(&clip);
		draw(painter);
		// Without this check a painter that draws nothing would pass the loop below.
		EXPECT_GT(canvas.CountNot(kWhite), 0);
		for (int32 y = 0; y < 32; y++) {
			for (int32 x = 0; x < 32; x++) {
				if (!clip.Contains(x, y)) {
					ASSERT_EQ(canvas.At(x, y), kWhite)
					    << "outside the clipping at " << x << "," << y;
				}
			}
		}
	}
	// A region that lies off the framebuffer leaves nothing to draw into.
	Canvas canvas(8, 8);
	FramebufferPainter painter(canvas.Framebuffer());
	BRegion offCanvas(BRect(100, 100, 200, 200));
	painter.SetClipping(&offCanvas);
	painter.FillRect(BRect(0, 0, 300, 300));
	EXPECT_EQ(canvas.CountNot(kWhite), 0);
}

TEST(PainterShapes, AnEmptyTargetDrawsNothing)
{
	// A painter made without a framebuffer has no pixels to write to. Its clipping has to be
	// empty, and each drawing call has to return without touching memory.
	FramebufferPainter painter;
	painter.FillRect(BRect(0, 0, 10, 10));
	painter.StrokeLine(BPoint(0, 0), BPoint(10, 10));
	painter.FillEllipse(BRect(0, 0, 10, 10));
	EXPECT_EQ(painter.Clipping().CountRects(), 0);
	uint32 pixel = kWhite;
	// The row is said to be 4 pixels wide but only 4 bytes long, where 4 pixels need 16. There is
	// just one real pixel behind the pointer, so the target has to be refused as a whole: even
	// pixel 0, which would fit, stays white.
	FramebufferPainter tooNarrowRows(PainterFramebuffer{&pixel, 4, 1, 4});
	tooNarrowRows.FillRect(BRect(0, 0, 3, 0));
	EXPECT_EQ(pixel, kWhite);
}
