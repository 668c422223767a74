/*
 * Drives the drawing and image operations with arguments at the ends of their ranges, empty or
 * invalid sources and images without pixels. Reaching the end of a test without a crash or hang is
 * most of what is asked. The few expectations check sizes, an untouched destination and one zero
 * pixel.
 */
#include <climits>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include <Bitmap.h>
#include <Region.h>
#include <alBitmap.h>

#include "RasterTestSupport.h"

using raster_test::PointList;

namespace {

// Every drawing operation with extreme arguments, run on images of the given size.
void DrawWithExtremes(alBitmap& image)
{
	// The far ends are derived with ~ because -INT_MIN overflows; ~INT_MIN is INT_MAX, so HLine
	// also gets a run across the whole int range.
	const int extremes[] = {INT_MIN, -1, 0, 1, INT_MAX};
	image.SetColor(RED + HALFTONE);
	for (bool aliasing : {false, true}) {
		image.SetAntiAliasing(aliasing);
		for (int a : extremes) {
			for (int b : extremes) {
				image.SetPixel(a, b);
				image.CopyPixel(a, b);
				image.HLine(a, b, ~a);
				image.Line(a, b, b, a);
				image.Rectangle(a, b, ~b, a, true);
				image.Rectangle(a, b, ~b, a, false);
				image.Circle(a, b, a, true);
				image.Circle(b, a, b, false);
			}
		}
		// NaN, infinity and 1e30 have no int value, and converting them directly is undefined in
		// C++, so they must be dealt with before any cast.
		image.Line(BPoint(NAN, INFINITY), BPoint(-INFINITY, 1e30f));
		image.Triangle(BPoint(-1e30f, 0), BPoint(1e30f, 1e30f), BPoint(NAN, -1e30f), true);
		image.SRectangle(0, 0, -40, -40, NAN, true);
		image.SRectangle(2, 2, 40, -40, 1e30f, false);
		image.Ellipse(0, 0, 30, 20, INFINITY, true, -5);
		image.Spline(INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 7,
		             true);
		// The repeated (3, 3) adds an edge of zero length.
		PointList wild{BPoint(NAN, 0), BPoint(1e30f, -1e30f), BPoint(3, 3), BPoint(3, 3),
		               BPoint(-1e30f, 1e30f)};
		image.Polygon(wild.Data(), wild.Count(), true);
		image.Spline(wild.Data(), wild.Count(), 9);
		// These corners fit an int, but the shape spans 200001 rows around a tiny image.
		PointList far{BPoint(-100000, -100000), BPoint(100000, -90000), BPoint(0, 100000)};
		image.FillSimplePoly(far.Data(), far.Count());
		image.FillComplexPoly(far.Data(), far.Count());
	}
}

TEST(Robustness, ExtremeArgumentsTouchOnlyTheImage)
{
	for (auto [width, height] :
	     {std::pair{0, 0}, std::pair{1, 1}, std::pair{0, 5}, std::pair{7, 3}}) {
		alBitmap image(width, height);
		image.ClearBitmap(0u);
		DrawWithExtremes(image);
		EXPECT_EQ(image.GetWidth(), width);
		EXPECT_EQ(image.GetHeight(), height);
	}
}

TEST(Robustness, EmptyImagesAndSourcesGoThroughEveryOperation)
{
	alBitmap empty(0, 0);
	alBitmap image(4, 4);
	image.ClearBitmap(0xFF102030u);
	image.PaintBitmap(0, 0, &empty);
	image.PaintBitmap(0, 0, 128, &empty, BRect(0, 0, 3, 3));
	image.TileWithBitmap(1, 1, &empty, 255);
	image.PaintBitmap(0, 0, static_cast<alBitmap*>(nullptr));
	image.PaintBitmap(0, 0, static_cast<BBitmap*>(nullptr));
	// Right and bottom lie before left and top, so this bitmap has no valid area.
	BBitmap invalid(BRect(0, 0, -1, -1), B_RGB32);
	image.PaintBitmap(0, 0, &invalid);
	image.TileWithBitmap(0, 0, &invalid, 255);
	EXPECT_TRUE(raster_test::ChangedPixels(image, 0xFF102030u).empty());

	empty.PaintBitmap(0, 0, &image);
	empty.TileWithBitmap(0, 0, &image, 255);
	empty.Rotate(33);
	// Both edges of a BRect count, so 0 to 2 gives 3 columns.
	empty.Resize(BRect(0, 0, 2, 2));
	EXPECT_EQ(empty.GetWidth(), 3);
	empty.Truncate(BRect(5, 5, 4, 4));
	EXPECT_EQ(empty.GetWidth(), 0);
	BRegion region(BRect(0, 0, 3, 3));
	std::unique_ptr<alBitmap> copy(empty.Cut(&region));
	EXPECT_EQ(copy->GetWidth(), 3);
	std::unique_ptr<BBitmap> whole(empty.GetBBitmap());
	std::unique_ptr<BBitmap> part(empty.GetBBitmap(BRect(0, 0, 1, 1)));
	EXPECT_EQ(static_cast<const uint32*>(part->Bits())[0], 0u);
	// No result is expected of the reversed rectangle; the call only has to return something that
	// can be deleted.
	std::unique_ptr<BBitmap> backwards(image.GetBBitmap(BRect(3, 3, 0, 0)));
	empty.ClearBitmap();
	empty.MakeBitmapAlpha(0);
}

} // namespace
