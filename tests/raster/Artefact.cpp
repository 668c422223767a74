// Renders one image with every primitive to a PNG among the test artefacts, for a person to look
// at, and checks that the PNG holds the image.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <Region.h>
#include <alBitmap.h>

#include "RasterTestSupport.h"

using raster_test::PointList;

namespace {

// Lays the shapes out in rows on an image of 450 by 400 pixels. Shapes that overlap depend on the
// order of the calls, since later ones paint over earlier ones. Colour and anti-aliasing are state
// of the image and hold until they are set again.
void DrawEveryPrimitive(alBitmap& image)
{
	image.ClearBitmap(30, 30, 40, 255);

	image.SetColor(WHITE);
	image.Line(10, 10, 110, 40);
	image.Line(BPoint(10, 50), BPoint(110, 20));
	image.SetColor(BRIGHT_RED);
	image.Rectangle(130, 10, 200, 50, false);
	// HALFTONE, like HARDTOSEE and GLASS below, is added to the colour and so lasts only until the
	// next SetColor(). This rectangle overlaps the red outline, so the pattern is seen over other
	// pixels too.
	image.SetColor(GREEN + HALFTONE);
	image.Rectangle(150, 25, 230, 70, true);
	image.SetColor(YELLOW);
	image.SRectangle(270, 10, 60, 30, 30, false);
	image.SetColor(ORANGE + HARDTOSEE);
	image.SRectangle(350, 10, 50, 25, -20, true);

	image.SetColor(CYAN);
	image.Triangle(BPoint(10, 90), BPoint(90, 80), BPoint(50, 150), true);
	image.SetColor(WHITE);
	image.Triangle(BPoint(100, 90), BPoint(170, 150), BPoint(110, 140), false);
	image.SetColor(BRIGHT_BLUE);
	// The disc has radius 35 and the outline radius 40, which leaves a ring of background between
	// them.
	image.Circle(220, 120, 35, true);
	image.SetColor(WHITE);
	image.Circle(220, 120, 40, false);
	image.SetColor(MAGENTA);
	image.Ellipse(330, 120, 60, 25, 30, true, 2);
	image.SetColor(WHITE);
	image.Ellipse(330, 120, 65, 30, 30, false, 3);

	// The star's points alternate between outer tips and inner corners. That makes it concave, so
	// it goes to FillComplexPoly(), while the convex hexagon below goes to FillSimplePoly().
	PointList star{BPoint(60, 170), BPoint(72, 200), BPoint(105, 200), BPoint(78, 218),
	               BPoint(90, 250), BPoint(60, 230), BPoint(30, 250),  BPoint(42, 218),
	               BPoint(15, 200), BPoint(48, 200)};
	image.SetColor(BRIGHT_YELLOW);
	image.FillComplexPoly(star.Data(), star.Count());
	PointList hexagon{BPoint(150, 170), BPoint(185, 185), BPoint(185, 220),
	                  BPoint(150, 240), BPoint(115, 220), BPoint(115, 185)};
	image.SetColor(PINK);
	image.FillSimplePoly(hexagon.Data(), hexagon.Count());
	image.SetColor(WHITE);
	image.Polygon(hexagon.Data(), hexagon.Count(), true);

	image.SetColor(BRIGHT_GREEN);
	image.Spline(210, 240, 300, 180, 0, -60, 0, -60, 20, true);
	PointList wave{BPoint(310, 230), BPoint(340, 180), BPoint(370, 230), BPoint(400, 180),
	               BPoint(430, 230)};
	image.SetColor(WHITE);
	image.Spline(wave.Data(), wave.Count(), 12);

	image.SetAntiAliasing(true);
	image.SetColor(BRIGHT_RED + GLASS);
	image.Line(10, 280, 200, 300);
	// Anti-aliasing also changes PaintBitmap(), which then spreads each pixel over its neighbours,
	// so it is switched off before the bitmaps below are painted.
	image.SetAntiAliasing(false);

	alBitmap stamp(30, 20);
	// The stamp's ground is fully transparent, so the dark blue of the tiled area shows between
	// the discs.
	stamp.ClearBitmap(0, 0, 0, 0);
	stamp.SetColor(BRIGHT_ORANGE);
	stamp.Circle(15, 10, 8, true);
	alBitmap tiles(200, 50);
	tiles.ClearBitmap(0, 0, 80, 255);
	tiles.TileWithBitmap(5, 5, &stamp, 200);
	image.PaintBitmap(230, 260, &tiles);
	image.SetColor(WHITE);
	// The tiles cover (230, 260) to (429, 309), and this frame runs one pixel outside them.
	image.Rectangle(229, 259, 430, 310, false);

	// A small picture, then the same turned, scaled and cropped.
	alBitmap picture(60, 40);
	picture.ClearBitmap(0, 0, 0, 0);
	picture.SetColor(BRIGHT_CYAN);
	picture.Rectangle(0, 0, 59, 39, true);
	picture.SetColor(DARK_RED);
	picture.Triangle(BPoint(5, 35), BPoint(30, 4), BPoint(55, 35), true);
	image.PaintBitmap(10, 330, &picture);
	for (auto [angle, x] : {std::pair{30.0f, 90}, std::pair{90.0f, 170}, std::pair{-45.0f, 230}}) {
		// Rotate() changes the bitmap it is called on, so each angle starts from a fresh copy of
		// the picture and not from the last turned one.
		alBitmap turned(60, 40);
		turned.ClearBitmap(0, 0, 0, 0);
		turned.PaintBitmap(0, 0, &picture);
		turned.Rotate(angle);
		image.PaintBitmap(x, 320, &turned);
	}
	alBitmap scaled(60, 40);
	scaled.ClearBitmap(0, 0, 0, 0);
	scaled.PaintBitmap(0, 0, &picture);
	// The edges are inclusive, so the result is 90 by 30: wider and flatter than the 60 by 40
	// picture.
	scaled.Resize(BRect(0, 0, 89, 29));
	image.PaintBitmap(320, 330, &scaled);
}

TEST(Artefact, EveryPrimitiveRendersToAPng)
{
	alBitmap image(450, 400);
	DrawEveryPrimitive(image);

	std::filesystem::path folder(KIVREL_TEST_ARTIFACTS);
	std::filesystem::create_directories(folder);
	// Written under a name of this process and renamed when read back: two runs of the suite at
	// once never read each other's half-written file.
	std::string written = "raster-primitives-" + std::to_string(getpid()) + ".png";
	std::string path = (folder / written).string();
	// The surface uses the image's own pixels without copying them, so the image must outlive it,
	// and freeing the surface leaves them alone. Rows are packed, four bytes to a pixel, and the
	// format matches the image's words, with alpha in the top byte.
	SDL_Surface* surface =
	    SDL_CreateRGBSurfaceWithFormatFrom(image.Bits(), image.GetWidth(), image.GetHeight(), 32,
	                                       image.GetWidth() * 4, SDL_PIXELFORMAT_ARGB8888);
	ASSERT_NE(surface, nullptr) << SDL_GetError();
	ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
	SDL_FreeSurface(surface);

	SDL_Surface* loaded = IMG_Load(path.c_str());
	ASSERT_NE(loaded, nullptr) << IMG_GetError();
	// The loader picks a pixel format of its own. Converting to the format used for saving lets
	// whole words be compared with GetPixel().
	SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
	SDL_FreeSurface(loaded);
	ASSERT_NE(converted, nullptr);
	EXPECT_EQ(converted->w, 450);
	EXPECT_EQ(converted->h, 400);
	const uint32* row = static_cast<const uint32*>(converted->pixels);
	EXPECT_EQ(row[0], image.GetPixel(0, 0));
	// The pitch is in bytes and may be more than the width times four, so row 120 is reached
	// through a byte pointer.
	const uint32* centre = reinterpret_cast<const uint32*>(
	    static_cast<const unsigned char*>(converted->pixels) + 120 * converted->pitch);
	// The centre of the blue disc: a painted pixel, where the one at (0, 0) is plain background.
	EXPECT_EQ(centre[220], image.GetPixel(220, 120));
	SDL_FreeSurface(converted);
	std::filesystem::rename(path, folder / "raster-primitives.png");
}

} // namespace
