// The painter at a scale of device pixels per unit: shapes cover the scaled pixels of their
// units, outlines are traced at the pixels themselves, text comes from the font at the scaled
// size, and a bitmap's detailed picture is drawn where it has one.
#include <Bitmap.h>
#include <Painter.h>
#include <Region.h>

#include "PainterTestCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

using painter_test::Canvas;
using painter_test::kBlack;
using painter_test::kWhite;

namespace {

constexpr int32 kUnitsWide = 120;
constexpr int32 kUnitsHigh = 40;

struct Scaled {
	Canvas canvas;
	FramebufferPainter painter;

	explicit Scaled(int32 scale) : canvas(kUnitsWide * scale, kUnitsHigh * scale)
	{
		PainterFramebuffer target = canvas.Framebuffer(true);
		target.scale = scale;
		painter.SetTarget(target);
	}
};

// Every pixel of `canvas` as a block of scale × scale pixels.
Canvas Enlarged(const Canvas& canvas, int32 scale)
{
	Canvas enlarged(canvas.width * scale, canvas.height * scale);
	for (int32 y = 0; y < enlarged.height; y++) {
		for (int32 x = 0; x < enlarged.width; x++)
			enlarged.At(x, y) = canvas.At(x / scale, y / scale);
	}
	return enlarged;
}

int32 Differences(const Canvas& a, const Canvas& b)
{
	int32 count = 0;
	for (size_t i = 0; i < a.pixels.size(); i++)
		count += a.pixels[i] != b.pixels[i];
	return count;
}

using Drawing = std::function<void(FramebufferPainter&)>;

struct ShapeCase {
	const char* name;
	Drawing draw;
};

void Both(const Drawing& draw, Scaled& single, Scaled& twice)
{
	draw(single.painter);
	draw(twice.painter);
}

} // namespace

TEST(PainterScale, ShapesCoverExactlyTheScaledPixelsOfTheirUnits)
{
	const BPoint upright[] = {BPoint(5, 5),   BPoint(40, 5),  BPoint(40, 20),
	                          BPoint(20, 20), BPoint(20, 35), BPoint(5, 35)};
	const ShapeCase cases[] = {
	    {"fill rect", [](FramebufferPainter& p) { p.FillRect(BRect(10, 10, 19, 14)); }},
	    {"fractional rect", [](FramebufferPainter& p) { p.FillRect(BRect(3.4f, 2.6f, 7.5f, 9)); }},
	    {"stroke rect", [](FramebufferPainter& p) { p.StrokeRect(BRect(4, 4, 50, 30)); }},
	    {"wide stroke rect",
	     [](FramebufferPainter& p) {
		     p.SetPenSize(3);
		     p.StrokeRect(BRect(4, 4, 50, 30));
	     }},
	    {"horizontal line",
	     [](FramebufferPainter& p) { p.StrokeLine(BPoint(5, 20), BPoint(45, 20)); }},
	    {"vertical line", [](FramebufferPainter& p) { p.StrokeLine(BPoint(7, 3), BPoint(7, 33)); }},
	    {"wide line",
	     [](FramebufferPainter& p) {
		     p.SetPenSize(2);
		     p.StrokeLine(BPoint(5, 20), BPoint(45, 20));
	     }},
	    {"region",
	     [](FramebufferPainter& p) {
		     BRegion region(BRect(2, 2, 20, 8));
		     region.Include(BRect(15, 6, 30, 25));
		     p.FillRegion(&region);
	     }},
	    {"pattern", [](FramebufferPainter& p) { p.FillRect(BRect(0, 0, 40, 30), B_MIXED_COLORS); }},
	    {"inverted", [](FramebufferPainter& p) { p.InvertRect(BRect(8, 8, 30, 20)); }},
	    {"upright polygon", [&](FramebufferPainter& p) { p.FillPolygon(upright, 6); }},
	    {"upright polygon outline", [&](FramebufferPainter& p) { p.StrokePolygon(upright, 6); }},
	    {"clipped",
	     [](FramebufferPainter& p) {
		     BRegion clipping(BRect(10, 5, 25, 15));
		     clipping.Include(BRect(30, 20, 60, 39));
		     p.SetClipping(&clipping);
		     p.FillRect(BRect(0, 0, 63, 39));
	     }},
	};
	for (const ShapeCase& c : cases) {
		Scaled single(1), twice(2);
		Both(c.draw, single, twice);
		EXPECT_EQ(Differences(twice.canvas, Enlarged(single.canvas, 2)), 0) << c.name;
		EXPECT_GT(single.canvas.CountNot(kWhite), 0) << c.name;
	}
}

TEST(PainterScale, ADiagonalLineRunsAtTheDevicePixelsAsWideAsItsPen)
{
	Scaled twice(2);
	twice.painter.StrokeLine(BPoint(4, 4), BPoint(40, 22));
	const Canvas& canvas = twice.canvas;
	// It reaches the outer edges of both end units.
	for (int32 dy = 0; dy < 2; dy++) {
		EXPECT_EQ(canvas.At(8, 8 + dy), kBlack);
		EXPECT_EQ(canvas.At(81, 44 + dy), kBlack);
	}
	// Along the line each device column holds a run two pixels high, and the runs step by
	// single pixels, not by blocks of two.
	int32 oddSteps = 0;
	int32 previousTop = -1;
	for (int32 x = 8; x <= 81; x++) {
		int32 top = -1, count = 0;
		for (int32 y = 0; y < canvas.height; y++) {
			if (canvas.At(x, y) == kBlack) {
				top = top < 0 ? y : top;
				count++;
			}
		}
		EXPECT_EQ(count, 2) << "column " << x;
		if (previousTop >= 0 && top != previousTop && (top - previousTop) % 2 != 0)
			oddSteps++;
		previousTop = top;
	}
	EXPECT_GT(oddSteps, 3);
	canvas.Save("painter-scale-diagonal");
}

TEST(PainterScale, SlantedPolygonEdgesStepByPixelsWithinTheScaledShape)
{
	const BPoint triangle[] = {BPoint(5, 5), BPoint(40, 12), BPoint(12, 35)};
	for (bool filled : {true, false}) {
		Scaled single(1), twice(2);
		Both(
		    [&](FramebufferPainter& p) {
			    if (filled)
				    p.FillPolygon(triangle, 3);
			    else
				    p.StrokePolygon(triangle, 3);
		    },
		    single, twice);
		Canvas enlarged = Enlarged(single.canvas, 2);
		int32 outside = 0;
		for (int32 y = 0; y < twice.canvas.height; y++) {
			for (int32 x = 0; x < twice.canvas.width; x++) {
				if (twice.canvas.At(x, y) != kBlack)
					continue;
				// Every pixel lies within a pixel of the 1× shape enlarged.
				bool near = false;
				for (int32 dy = -1; dy <= 1 && !near; dy++) {
					for (int32 dx = -1; dx <= 1 && !near; dx++) {
						int32 nx = std::clamp(x + dx, 0, enlarged.width - 1);
						int32 ny = std::clamp(y + dy, 0, enlarged.height - 1);
						near = enlarged.At(nx, ny) == kBlack;
					}
				}
				outside += !near;
			}
		}
		EXPECT_EQ(outside, 0) << (filled ? "filled" : "outline");
		EXPECT_GT(Differences(twice.canvas, enlarged), 0) << "not the 1× shape enlarged";
		double ratio = double(twice.canvas.CountNot(kWhite)) / enlarged.CountNot(kWhite);
		EXPECT_GT(ratio, filled ? 0.95 : 0.8);
		EXPECT_LT(ratio, filled ? 1.05 : 1.2);
		// The corners' units are covered.
		for (const BPoint& corner : triangle)
			EXPECT_EQ(twice.canvas.At(int32(corner.x) * 2, int32(corner.y) * 2), kBlack);
		twice.canvas.Save(filled ? "painter-scale-triangle" : "painter-scale-triangle-outline");
	}
}

TEST(PainterScale, EllipsesAreTracedAtTheDevicePixelsInsideTheScaledBox)
{
	Scaled single(1), twice(2);
	Both([](FramebufferPainter& p) { p.FillEllipse(BRect(10, 5, 40, 30)); }, single, twice);
	const Canvas& canvas = twice.canvas;
	int32 left = canvas.width, right = -1, top = canvas.height, bottom = -1;
	for (int32 y = 0; y < canvas.height; y++) {
		for (int32 x = 0; x < canvas.width; x++) {
			if (canvas.At(x, y) != kBlack)
				continue;
			left = std::min(left, x);
			right = std::max(right, x);
			top = std::min(top, y);
			bottom = std::max(bottom, y);
		}
	}
	EXPECT_EQ(left, 20);
	EXPECT_EQ(right, 81);
	EXPECT_EQ(top, 10);
	EXPECT_EQ(bottom, 61);
	EXPECT_GT(Differences(canvas, Enlarged(single.canvas, 2)), 0) << "not the 1× ellipse enlarged";
}

namespace {

// How the ink of drawn text is made up: `blocksAlike` is the share of the 2 × 2 blocks with
// ink whose four pixels are all equal (1 for an image enlarged by pixel doubling), `solid` the
// share of inked pixels at full strength (lower for a smoothed enlargement, higher for text
// rendered at the larger size, whose stems are wider than their anti-aliased edges).
struct InkMeasure {
	int32 inked = 0;
	double blocksAlike = 0;
	double solid = 0;
};

InkMeasure Measure(const Canvas& canvas)
{
	InkMeasure measure;
	int32 solid = 0, blocks = 0, alike = 0;
	for (uint32 pixel : canvas.pixels) {
		measure.inked += pixel != kWhite;
		solid += pixel == kBlack;
	}
	for (int32 y = 0; y + 1 < canvas.height; y += 2) {
		for (int32 x = 0; x + 1 < canvas.width; x += 2) {
			uint32 a = canvas.At(x, y), b = canvas.At(x + 1, y), c = canvas.At(x, y + 1),
			       d = canvas.At(x + 1, y + 1);
			if (a == kWhite && b == kWhite && c == kWhite && d == kWhite)
				continue;
			blocks++;
			alike += a == b && b == c && c == d;
		}
	}
	measure.blocksAlike = blocks > 0 ? double(alike) / blocks : 1;
	measure.solid = measure.inked > 0 ? double(solid) / measure.inked : 0;
	return measure;
}

} // namespace

TEST(PainterScale, TextComesFromTheFontAtTheScaledSizeAndAdvancesInUnits)
{
	const char* text = "Koeffizient -4.5";
	Scaled single(1), twice(2);
	BPoint advances[2];
	Scaled* both[] = {&single, &twice};
	for (int32 i = 0; i < 2; i++) {
		both[i]->painter.SetFont(*be_plain_font);
		both[i]->painter.SetDrawingMode(B_OP_OVER);
		advances[i] =
		    both[i]->painter.DrawString(text, int32(std::strlen(text)), BPoint(3, 25), nullptr);
	}
	EXPECT_EQ(advances[0], advances[1]) << "the pen moves in units at every scale";
	EXPECT_EQ(advances[0].x, be_plain_font->StringWidth(text));

	InkMeasure single1 = Measure(Enlarged(single.canvas, 2));
	InkMeasure double2 = Measure(twice.canvas);
	EXPECT_EQ(single1.blocksAlike, 1.0);
	EXPECT_LT(double2.blocksAlike, 0.7) << "the 2× text is not the 1× text enlarged";
	EXPECT_GT(double2.solid, single1.solid * 1.2) << "the 2× text is sharper than the 1× text";
	// The text covers the same units: about as many pixels as the 1× text enlarged (fewer, as
	// less of it is anti-aliased edge), and no wider.
	EXPECT_GT(double2.inked, single1.inked / 2);
	EXPECT_LT(double2.inked, 6 * single1.inked / 4);
	for (int32 y = 0; y < twice.canvas.height; y++) {
		for (int32 x = 0; x < twice.canvas.width; x++) {
			if (twice.canvas.At(x, y) != kWhite) {
				ASSERT_GE(x, 2 * 3 - 2);
				ASSERT_LT(x, 2 * (3 + int32(advances[0].x)) + 2);
			}
		}
	}
	single.canvas.Save("painter-scale-text-1x");
	twice.canvas.Save("painter-scale-text-2x");
}

TEST(PainterScale, ABitmapIsDrawnFromItsDetailedPictureAtItsScale)
{
	BBitmap bitmap(BRect(0, 0, 3, 3), B_RGB32);
	std::vector<uint32> plain(16, 0xff0000ff);
	bitmap.SetBits(plain.data(), 64, 0, B_RGB32);
	for (bool detailed : {false, true}) {
		if (detailed) {
			auto* picture = new BBitmap(BRect(0, 0, 7, 7), B_RGB32);
			std::vector<uint32> fine(64);
			for (int32 i = 0; i < 64; i++)
				fine[i] = ((i % 8) + (i / 8)) % 2 == 0 ? 0xffff0000 : 0xff00ff00;
			picture->SetBits(fine.data(), 256, 0, B_RGB32);
			bitmap.SetDetailedPicture(2, picture);
		}
		Scaled twice(2);
		twice.painter.DrawBitmap(&bitmap, BPoint(5, 6));
		for (int32 y = 0; y < 8; y++) {
			for (int32 x = 0; x < 8; x++) {
				uint32 expected = !detailed          ? 0xff0000ff
				                  : (x + y) % 2 == 0 ? 0xffff0000
				                                     : 0xff00ff00;
				ASSERT_EQ(twice.canvas.At(10 + x, 12 + y), expected) << x << "," << y;
			}
		}
		EXPECT_EQ(twice.canvas.CountNot(kWhite), 64);
	}
	// A picture of the wrong size is not taken.
	bitmap.SetDetailedPicture(2, new BBitmap(BRect(0, 0, 6, 7), B_RGB32));
	EXPECT_EQ(bitmap.DetailedPicture(2), nullptr);
}
