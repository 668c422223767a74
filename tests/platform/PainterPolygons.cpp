// Polygons, triangles and rounded rectangles, checked against the shapes they must agree with.
#include <Painter.h>

#include "PainterTestCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using painter_test::Canvas;
using painter_test::kBlack;
using painter_test::kWhite;

namespace {

using Draw = std::function<void(FramebufferPainter&)>;

// Draws on a fresh white canvas with the painter's default black and returns the canvas by value,
// so whole pictures can be compared through their pixels. The mode is set before the callback
// runs, so a callback that sets its own mode would override it.
Canvas Drawn(const Draw& draw, drawing_mode mode = B_OP_COPY, int32 side = 40)
{
	Canvas canvas(side, side);
	FramebufferPainter painter(canvas.Framebuffer());
	painter.SetDrawingMode(mode);
	draw(painter);
	return canvas;
}

// In B_OP_INVERT a pixel drawn twice turns back: the same picture as in B_OP_COPY means once.
void ExpectEachPixelDrawnOnce(const Draw& draw)
{
	// On white, one inversion gives black, the same as copying, while a second turns it back to
	// white and breaks the equality. The count after it rejects a callback that draws nothing.
	Canvas copied = Drawn(draw, B_OP_COPY);
	Canvas inverted = Drawn(draw, B_OP_INVERT);
	EXPECT_EQ(inverted.pixels, copied.pixels);
	EXPECT_GT(copied.CountNot(kWhite), 0);
}

// Whether the centre of pixel (x, y) lies inside the triangle, `margin` pixels in from its edges.
bool InsideTriangle(const BPoint (&t)[3], int32 x, int32 y, double margin)
{
	// This is twice the signed area, and its sign tells which way round the corners go. Zero means
	// the corners lie on one line. Leaving then also avoids dividing by a zero length below, since
	// equal corners would make the area zero.
	double area = (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y);
	if (area == 0)
		return false;
	for (int i = 0; i < 3; i++) {
		const BPoint& a = t[i];
		const BPoint& b = t[(i + 1) % 3];
		double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
		double length = std::hypot(b.x - a.x, b.y - a.y);
		// The cross product divided by the edge length is the distance from the edge, positive on
		// the inner side once the winding is accounted for. For the edge from (20, 1) to (38, 38),
		// point (20, 20) gives 342 / 41.1, about 8.3 pixels inside. A negative margin lets in
		// points just outside.
		if ((area > 0 ? cross : -cross) / length < margin)
			return false;
	}
	return true;
}

} // namespace

TEST(PainterPolygons, ARectangularPolygonIsTheRectangle)
{
	// Corners name pixels that are themselves drawn, as BRect edges do, so both shapes cover 11 ×
	// 7 pixels.
	const BPoint corners[] = {BPoint(2, 3), BPoint(12, 3), BPoint(12, 9), BPoint(2, 9)};
	EXPECT_EQ(Drawn([&](FramebufferPainter& p) { p.FillPolygon(corners, 4); }).pixels,
	          Drawn([](FramebufferPainter& p) { p.FillRect(BRect(2, 3, 12, 9)); }).pixels);
	EXPECT_EQ(Drawn([&](FramebufferPainter& p) { p.StrokePolygon(corners, 4); }).pixels,
	          Drawn([](FramebufferPainter& p) { p.StrokeRect(BRect(2, 3, 12, 9)); }).pixels);
}

TEST(PainterPolygons, OutlinesAreTheirEdgeLinesDrawnOnce)
{
	const BPoint triangle[] = {BPoint(3, 2), BPoint(35, 12), BPoint(9, 37)};
	const BPoint open[] = {BPoint(1, 30), BPoint(20, 5), BPoint(38, 30), BPoint(30, 38)};
	Canvas lines = Drawn([&](FramebufferPainter& p) {
		// The modulo joins the last corner to the first. The open polygon below has no such edge
		// and draws three lines for four corners.
		for (int i = 0; i < 3; i++)
			p.StrokeLine(triangle[i], triangle[(i + 1) % 3]);
	});
	EXPECT_EQ(Drawn([&](FramebufferPainter& p) {
		          p.StrokeTriangle(triangle[0], triangle[1], triangle[2]);
	          }).pixels,
	          lines.pixels);
	Canvas openLines = Drawn([&](FramebufferPainter& p) {
		for (int i = 0; i < 3; i++)
			p.StrokeLine(open[i], open[i + 1]);
	});
	EXPECT_EQ(Drawn([&](FramebufferPainter& p) { p.StrokePolygon(open, 4, false); }).pixels,
	          openLines.pixels);
	// Neighbouring edges share a corner pixel. Comparing copied pictures cannot show that it was
	// drawn twice, so the check is repeated by inverting.
	ExpectEachPixelDrawnOnce(
	    [&](FramebufferPainter& p) { p.StrokeTriangle(triangle[0], triangle[1], triangle[2]); });
	ExpectEachPixelDrawnOnce([&](FramebufferPainter& p) { p.StrokePolygon(open, 4, false); });
}

TEST(PainterPolygons, FilledTrianglesCoverTheirInsideAndTheirOutline)
{
	const BPoint triangles[][3] = {
	    {BPoint(3, 2), BPoint(35, 12), BPoint(9, 37)},
	    {BPoint(20, 1), BPoint(38, 38), BPoint(1, 38)},
	    {BPoint(5, 5), BPoint(30, 6), BPoint(6, 7)}, // a sliver
	    {BPoint(10, 10), BPoint(10, 10), BPoint(10, 10)},
	};
	for (const auto& t : triangles) {
		// The fill is kept as a callback because it is used twice, for the picture and for the
		// check that each pixel is drawn once.
		Draw fill = [&](FramebufferPainter& p) { p.FillTriangle(t[0], t[1], t[2]); };
		Canvas filled = Drawn(fill);
		Canvas outline = Drawn([&](FramebufferPainter& p) { p.StrokeTriangle(t[0], t[1], t[2]); });
		for (int32 y = 0; y < 40; y++) {
			for (int32 x = 0; x < 40; x++) {
				bool on = filled.At(x, y) == kBlack;
				bool edge = outline.At(x, y) == kBlack;
				// A pixel is required if it is on the outline or clearly inside, and allowed if it
				// is on the outline or at most 1e-6 outside. The gap between the margins leaves
				// rounding on an edge free to go either way. For the triangle that is a single
				// point, only its outline counts.
				if (edge || InsideTriangle(t, x, y, 1e-6)) {
					ASSERT_TRUE(on) << "missing " << x << "," << y;
				}
				if (on) {
					ASSERT_TRUE(edge || InsideTriangle(t, x, y, -1e-6))
					    << "stray " << x << "," << y;
				}
			}
		}
		ExpectEachPixelDrawnOnce(fill);
	}
}

TEST(PainterPolygons, CrossingEdgesAlternateInsideAndOutside)
{
	// A five-pointed star drawn in one stroke: its middle is outside (even-odd).
	BPoint star[5];
	for (int i = 0; i < 5; i++) {
		// Starts at the top and turns by 144 degrees each time, so every second point of the star
		// is visited and the edges cross.
		double angle = -M_PI / 2 + i * 4 * M_PI / 5;
		star[i] = BPoint(20 + 18 * std::cos(angle), 20 + 18 * std::sin(angle));
	}
	Canvas canvas = Drawn([&](FramebufferPainter& p) { p.FillPolygon(star, 5); });
	// The outline winds around the centre twice, so a ray from it crosses two edges, an even
	// number. Filling by winding would make this pixel black.
	EXPECT_EQ(canvas.At(20, 20), kWhite);
	EXPECT_EQ(canvas.At(20, 5), kBlack); // in the top point
	ExpectEachPixelDrawnOnce([&](FramebufferPainter& p) { p.FillPolygon(star, 5); });
}

TEST(PainterPolygons, AnyCornersStayInsideTheClipping)
{
	// Far corners overflow an int32 if converted directly, and differences between them lose
	// precision, so edges have to be limited before they are stepped through.
	const BPoint far[] = {BPoint(-1e9f, -1e9f), BPoint(1e9f, 5), BPoint(20, 1e30f)};
	const BPoint broken[] = {BPoint(0, 0), BPoint(NAN, 5), BPoint(20, 20)};
	BRegion clip(BRect(5, 5, 30, 30));
	// The hole splits the clipping into several rectangles, so a shape cut only to the outer
	// bounds would be caught.
	clip.Exclude(BRect(10, 10, 20, 20));
	Canvas canvas(40, 40);
	FramebufferPainter painter(canvas.Framebuffer());
	painter.SetClipping(&clip);
	painter.FillPolygon(far, 3);
	painter.StrokePolygon(far, 3);
	painter.FillPolygon(broken, 3);
	painter.FillPolygon(nullptr, 3);
	painter.FillPolygon(far, 0);
	painter.FillRoundRect(BRect(-1e9f, -1e9f, 1e9f, 1e9f), 1e9f, 1e9f);
	painter.StrokeRoundRect(BRect(0, 0, 39, 39), NAN, -5);
	// Makes sure that something was drawn, since the loop below would also pass on an empty
	// canvas.
	EXPECT_GT(canvas.CountNot(kWhite), 0);
	for (int32 y = 0; y < 40; y++) {
		for (int32 x = 0; x < 40; x++) {
			if (!clip.Contains(x, y)) {
				ASSERT_EQ(canvas.At(x, y), kWhite) << x << "," << y;
			}
		}
	}
}

TEST(PainterPolygons, RoundRectanglesRangeFromRectangleToEllipse)
{
	const BRect rect(4, 6, 23, 21); // 20 × 16 pixels
	auto roundFill = [&](float rx, float ry) {
		return Drawn([&](FramebufferPainter& p) { p.FillRoundRect(rect, rx, ry); });
	};
	EXPECT_EQ(roundFill(0, 0).pixels,
	          Drawn([&](FramebufferPainter& p) { p.FillRect(rect); }).pixels);
	// Radii of 10 and 8 are half of the 20 × 16 pixels, so the corners meet and no straight side
	// is left.
	EXPECT_EQ(roundFill(10, 8).pixels,
	          Drawn([&](FramebufferPainter& p) { p.FillEllipse(rect); }).pixels);
	// Larger radii are limited to half the size, so 50 gives the same ellipse.
	EXPECT_EQ(roundFill(50, 50).pixels, roundFill(10, 8).pixels);
	// A wider pen is included because the outline then has an inner edge as well, which also has
	// to match StrokeRect.
	for (float pen : {1.0f, 3.0f}) {
		EXPECT_EQ(Drawn([&](FramebufferPainter& p) {
			          p.SetPenSize(pen);
			          p.StrokeRoundRect(rect, 0, 0);
		          }).pixels,
		          Drawn([&](FramebufferPainter& p) {
			          p.SetPenSize(pen);
			          p.StrokeRect(rect);
		          }).pixels);
	}

	Canvas filled = roundFill(5, 4);
	Canvas stroked = Drawn([&](FramebufferPainter& p) { p.StrokeRoundRect(rect, 5, 4); });
	EXPECT_EQ(filled.At(4, 6), kWhite) << "the corner is cut";
	EXPECT_EQ(filled.At(14, 6), kBlack) << "the straight part of the edge is kept";
	EXPECT_EQ(stroked.At(14, 6), kBlack);
	EXPECT_EQ(stroked.At(14, 12), kWhite);
	EXPECT_EQ(filled.CountNot(kWhite),
	          stroked.CountNot(kWhite) + Drawn([&](FramebufferPainter& p) {
		                                     // The inner shape is one pixel smaller on each side,
		                                     // with radii smaller by one. If outline and inner
		                                     // shape neither overlap nor leave a gap, their counts
		                                     // add up to the filled one.
		                                     p.FillRoundRect(BRect(5, 7, 22, 20), 4, 3);
	                                     }).CountNot(kWhite))
	    << "the outline is one pixel wide along every edge";
	for (int32 y = 6; y <= 21; y++) {
		for (int32 x = 4; x <= 23; x++) {
			// The rectangle's edges add up to 27 both ways, 4 + 23 and 6 + 21, so this compares
			// each pixel with the one half a turn away: (4, 6) with (23, 21).
			ASSERT_EQ(filled.At(x, y), filled.At(27 - x, 27 - y)) << x << "," << y;
			if (stroked.At(x, y) == kBlack) {
				ASSERT_EQ(filled.At(x, y), kBlack) << x << "," << y;
			}
		}
	}
	// The arcs meet the straight sides here, and a pixel drawn by both would turn back to white.
	ExpectEachPixelDrawnOnce([&](FramebufferPainter& p) { p.StrokeRoundRect(rect, 5, 4); });
}
