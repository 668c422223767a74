// Drawing bitmaps: byte order, scaling and the modes that decide which pixels show.
#include <Bitmap.h>
#include <Painter.h>

#include "PainterTestCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

using painter_test::Canvas;

namespace {

// Pixels are written as 0xAARRGGBB. Red, green and blue differ here, so swapped channels would
// show up in a comparison.
constexpr uint32 kBackground = 0xff102030;

// A bitmap from rows of pixels given as bytes blue, green, red, alpha.
BBitmap* MakeBitmap(int32 width, int32 height, color_space space,
                    std::initializer_list<std::initializer_list<uint8>> pixels)
{
	// The caller owns the bitmap and has to delete it.
	BBitmap* bitmap = new BBitmap(BRect(0, 0, width - 1, height - 1), space);
	uint8* bits = static_cast<uint8*>(bitmap->Bits());
	int32 bytes = bytes_per_pixel_of(space);
	int32 index = 0;
	for (const auto& pixel : pixels) {
		// Pixels fill the rows from left to right, and BytesPerRow steps over any padding. With a
		// width of 2, index 3 is row 1, column 1. Each inner list needs as many bytes as the
		// colour space has per pixel, and the outer list at most width × height entries, since
		// nothing here checks them.
		uint8* at = bits + (index / width) * bitmap->BytesPerRow() + (index % width) * bytes;
		int32 i = 0;
		for (uint8 byte : pixel)
			at[i++] = byte;
		index++;
	}
	return bitmap;
}

} // namespace

// Draws the same four pixels in each pairing of two colour spaces with three modes, so that
// differences come from the space and the mode alone.
TEST(PainterBitmap, ModesDecideWhichPixelsShowAndHow)
{
	// Opaque red; the transparent magic colour; blue with alpha 0; green with alpha 128.
	const std::initializer_list<std::initializer_list<uint8>> pixels = {{0x00, 0x00, 0xff, 0xff},
	                                                                    {0x77, 0x74, 0x77, 0x00},
	                                                                    {0xff, 0x00, 0x00, 0x00},
	                                                                    {0x00, 0xff, 0x00, 0x80}};
	struct Case {
		color_space space;
		drawing_mode mode;
		uint32 expected[4];
	};
	// B_OP_COPY shows all four pixels, and only B_RGBA32 carries its alpha over. B_OP_OVER skips
	// the magic colour, and for B_RGBA32 also alpha 0, but draws alpha 128 at full strength.
	// B_OP_ALPHA blends by the alpha byte even for B_RGB32. For the last pixel, green is (255 ×
	// 128 + 32 × 127) / 255, about 144 or 0x90, while red falls from 16 to 8 and blue from 48 to
	// 24.
	const Case cases[] = {
	    {B_RGB32, B_OP_COPY, {0xffff0000, 0xff777477, 0xff0000ff, 0xff00ff00}},
	    {B_RGBA32, B_OP_COPY, {0xffff0000, 0x00777477, 0x000000ff, 0x8000ff00}},
	    {B_RGB32, B_OP_OVER, {0xffff0000, kBackground, 0xff0000ff, 0xff00ff00}},
	    {B_RGBA32, B_OP_OVER, {0xffff0000, kBackground, kBackground, 0xff00ff00}},
	    {B_RGB32, B_OP_ALPHA, {0xffff0000, kBackground, kBackground, 0xff089018}},
	    {B_RGBA32, B_OP_ALPHA, {0xffff0000, kBackground, kBackground, 0xff089018}},
	};
	for (const Case& c : cases) {
		BBitmap* bitmap = MakeBitmap(4, 1, c.space, pixels);
		// The canvas leaves a border of one pixel around the 4 × 1 bitmap drawn at (1, 1), where
		// stray pixels would land.
		Canvas canvas(6, 3, kBackground);
		FramebufferPainter painter(canvas.Framebuffer());
		painter.SetDrawingMode(c.mode);
		painter.DrawBitmap(bitmap, BPoint(1, 1));
		for (int32 i = 0; i < 4; i++) {
			EXPECT_EQ(canvas.At(1 + i, 1), c.expected[i])
			    << "space " << c.space << " mode " << c.mode << " pixel " << i << std::hex
			    << " got " << canvas.At(1 + i, 1);
		}
		// Counting over the whole canvas proves that the border is untouched. B_RGBA32 with
		// B_OP_OVER expects two background pixels, for example, so exactly two may differ.
		EXPECT_EQ(canvas.CountNot(kBackground),
		          4 - int32(std::count(std::begin(c.expected), std::end(c.expected), kBackground)));
		delete bitmap;
	}
}

TEST(PainterBitmap, ScalingPicksTheNearestSourcePixel)
{
	// 2 × 2: red, green / blue, white.
	BBitmap* small =
	    MakeBitmap(2, 2, B_RGB32,
	               {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}});
	const uint32 red = 0xffff0000, green = 0xff00ff00, blue = 0xff0000ff, white = 0xffffffff;

	Canvas doubled(8, 8, kBackground);
	// The target runs from 2 to 5 inclusive, four pixels each way, so each source pixel becomes a
	// block of 2 × 2.
	FramebufferPainter(doubled.Framebuffer()).DrawBitmap(small, small->Bounds(), BRect(2, 2, 5, 5));
	for (int32 y = 0; y < 8; y++) {
		for (int32 x = 0; x < 8; x++) {
			uint32 expected = kBackground;
			if (x >= 2 && x <= 5 && y >= 2 && y <= 5)
				expected = y < 4 ? (x < 4 ? red : green) : (x < 4 ? blue : white);
			ASSERT_EQ(doubled.At(x, y), expected) << x << "," << y;
		}
	}

	// A part of the source, stretched; a source reaching past the bitmap draws only real pixels.
	Canvas part(4, 4, kBackground);
	FramebufferPainter painter(part.Framebuffer());
	// The source is the right column, green over white. Stretched to four rows, it gives two green
	// and then two white.
	painter.DrawBitmap(small, BRect(1, 0, 1, 1), BRect(0, 0, 0, 3));
	// Only (1, 1) of this 2 × 2 source exists. The scale still follows the requested size, so
	// white covers one target pixel and not all four.
	painter.DrawBitmap(small, BRect(1, 1, 2, 2), BRect(2, 2, 3, 3));
	EXPECT_EQ(part.At(0, 0), green);
	EXPECT_EQ(part.At(0, 3), white);
	EXPECT_EQ(part.At(2, 2), white);
	EXPECT_EQ(part.At(3, 2), kBackground);
	EXPECT_EQ(part.At(2, 3), kBackground);

	// Halving samples pixel centres: each destination pixel takes one of its two by two.
	BBitmap* stripes = new BBitmap(BRect(0, 0, 3, 3), B_RGB32);
	// Columns alternate white and black. Indexing by y * 4 + x relies on rows of four 32-bit
	// pixels having no padding.
	for (int32 y = 0; y < 4; y++)
		for (int32 x = 0; x < 4; x++)
			static_cast<uint32*>(stripes->Bits())[y * 4 + x] = x % 2 ? 0xff000000 : 0xffffffff;
	Canvas halved(2, 2, kBackground);
	FramebufferPainter(halved.Framebuffer())
	    .DrawBitmap(stripes, stripes->Bounds(), BRect(0, 0, 1, 1));
	// Which of the two colours is sampled is left open. Both target pixels must take the same
	// position within their block, so they must agree.
	EXPECT_EQ(halved.At(0, 0), halved.At(1, 1));
	EXPECT_NE(halved.At(0, 0), kBackground);
	delete stripes;
	delete small;
}

TEST(PainterBitmap, OtherColourSpacesReadAsTheirColours)
{
	struct Case {
		color_space space;
		std::initializer_list<uint8> bytes;
		uint32 expected;
	};
	// Bytes are in memory order, low byte first: 1f f8 is the 16-bit value 0xf81f, with red and
	// blue at 31 and green at 0. A full five-bit channel has to widen to 0xff, not to 0xf8.
	const Case cases[] = {
	    {B_RGB24, {0x10, 0x20, 0x30}, 0xff302010},
	    {B_GRAY8, {0x80}, 0xff808080},
	    {B_RGB16, {0x1f, 0xf8}, 0xffff00ff}, // red and blue full, green none
	    {B_RGB15, {0xe0, 0x03}, 0xff00ff00}, // green full
	};
	for (const Case& c : cases) {
		BBitmap* bitmap = MakeBitmap(1, 1, c.space, {c.bytes});
		Canvas canvas(1, 1, kBackground);
		FramebufferPainter(canvas.Framebuffer()).DrawBitmap(bitmap, BPoint(0, 0));
		EXPECT_EQ(canvas.At(0, 0), c.expected)
		    << "space " << c.space << std::hex << " got " << canvas.At(0, 0);
		delete bitmap;
	}
	// A palette bitmap has no palette here: it is left out rather than drawn wrong.
	BBitmap indexed(BRect(0, 0, 3, 3), B_CMAP8);
	Canvas canvas(4, 4, kBackground);
	FramebufferPainter(canvas.Framebuffer()).DrawBitmap(&indexed, BPoint(0, 0));
	EXPECT_EQ(canvas.CountNot(kBackground), 0);
}

TEST(PainterBitmap, AnyPlacementStaysInsideTheClipping)
{
	BBitmap bitmap(BRect(0, 0, 9, 9), B_RGB32);
	for (int32 i = 0; i < 100; i++)
		static_cast<uint32*>(bitmap.Bits())[i] = 0xff00ff00;
	// These cover a target partly off the canvas, a huge one, one with NAN, one running far to the
	// right, an inverted one and a single pixel. Values such as 1e30 do not fit an int32, so they
	// have to be limited before they are converted.
	const BRect destinations[] = {BRect(-5, -5, 4, 4), BRect(-1e9f, -1e9f, 1e9f, 1e9f),
	                              BRect(NAN, 0, 9, 9), BRect(5, 5, 1e30f, 6),
	                              BRect(0, 0, -3, -3), BRect(3, 3, 3, 3)};
	// The clipping is smaller than the canvas on every side, so a pixel drawn outside it is seen
	// instead of being lost beyond the edge.
	BRegion clip(BRect(2, 2, 12, 12));
	for (const BRect& destination : destinations) {
		Canvas canvas(16, 16, kBackground);
		FramebufferPainter painter(canvas.Framebuffer());
		painter.SetClipping(&clip);
		painter.DrawBitmap(&bitmap, bitmap.Bounds(), destination);
		// A source this wide leaves nearly all of its columns outside the bitmap, which puts the
		// scaling under the same strain as the targets do.
		painter.DrawBitmap(&bitmap, BRect(-1e9f, 0, 1e9f, 9), destination);
		for (int32 y = 0; y < 16; y++) {
			for (int32 x = 0; x < 16; x++) {
				if (!clip.Contains(x, y)) {
					ASSERT_EQ(canvas.At(x, y), kBackground) << x << "," << y;
				}
			}
		}
	}
	Canvas canvas(4, 4, kBackground);
	FramebufferPainter painter(canvas.Framebuffer());
	// These bounds contain no pixels. Drawing such a bitmap, or a null one, has to leave the
	// canvas as it is.
	BBitmap invalid(BRect(0, 0, -1, -1), B_RGB32);
	painter.DrawBitmap(&invalid, BRect(0, 0, 3, 3), BRect(0, 0, 3, 3));
	painter.DrawBitmap(nullptr, BPoint(0, 0));
	EXPECT_EQ(canvas.CountNot(kBackground), 0);
}

TEST(PainterBitmap, APainterDrawsIntoABitmap)
{
	BBitmap bitmap(BRect(0, 0, 7, 3), B_RGB32);
	// The painter writes straight into the bitmap's memory, and the checks below read it from
	// there without any copying back. The bitmap therefore has to outlive the painter.
	FramebufferPainter painter(PainterFramebuffer::Of(&bitmap));
	painter.SetHighColor(make_color(0x11, 0x22, 0x33));
	painter.FillRect(BRect(1, 1, 2, 2));
	const uint8* bits = static_cast<const uint8*>(bitmap.Bits());
	// This is pixel (2, 1), inside the filled rectangle: one row down, then two pixels of four
	// bytes each.
	const uint8* pixel = bits + 1 * bitmap.BytesPerRow() + 2 * 4;
	EXPECT_EQ(pixel[0], 0x33); // blue
	EXPECT_EQ(pixel[1], 0x22); // green
	EXPECT_EQ(pixel[2], 0x11); // red
	EXPECT_EQ(pixel[3], 0xff); // alpha
	// Pixel (0, 0) lies outside the rectangle and keeps the zero it started with.
	EXPECT_EQ(bits[0], 0);

	BBitmap gray(BRect(0, 0, 3, 3), B_GRAY8);
	// A colour space that cannot be drawn into is reported by a null pixel pointer, so callers
	// have to check it.
	EXPECT_EQ(PainterFramebuffer::Of(&gray).pixels, nullptr);
}
