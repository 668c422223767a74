// What each drawing mode and pattern does to the pixels already there.
#include <Painter.h>

#include "PainterTestCanvas.h"

#include <gtest/gtest.h>

#include <Bitmap.h>

#include <functional>

using painter_test::Canvas;

// Fills the same rectangle once per case with a fresh painter, so that no mode or colour carries
// over from one case to the next.
TEST(PainterModes, EachModeCombinesTheColourWithThePixel)
{
	constexpr uint32 kDestination = 0xff204080; // red 0x20, green 0x40, blue 0x80
	struct Case {
		const char* name;
		drawing_mode mode;
		rgb_color high;
		source_alpha alphaSource;
		alpha_function alphaFunction;
		uint32 expected;
	};
	const rgb_color orange = make_color(0xf0, 0x80, 0x10);
	const rgb_color low = make_color(1, 2, 3);
	// Add stops at 0xff: 0x20 + 0xf0 gives ff, 0x40 + 0x80 gives c0. Subtract stops at 0. Blend
	// averages, so red is (0x20 + 0xf0) / 2 = 0x88. Min and max choose a whole pixel, not channel
	// by channel, which would give 204010 for min. Erase writes the low colour, and select does so
	// only where the pixel equals the high colour. With B_CONSTANT_ALPHA, the high colour's alpha
	// of 0 leaves the pixel alone.
	const Case cases[] = {
	    {"copy", B_OP_COPY, orange, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, 0xfff08010},
	    {"over", B_OP_OVER, orange, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, 0xfff08010},
	    {"over transparent", B_OP_OVER, B_TRANSPARENT_COLOR, B_PIXEL_ALPHA, B_ALPHA_OVERLAY,
	     kDestination},
	    {"erase", B_OP_ERASE, orange, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, 0xff010203},
	    {"invert", B_OP_INVERT, orange, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, 0xffdfbf7f},
	    {"add", B_OP_ADD, orange, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, 0xffffc090},
	    {"subtract", B_OP_SUBTRACT, orange, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, 0xff000070},
	    {"blend", B_OP_BLEND, orange, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, 0xff886048},
	    {"min", B_OP_MIN, orange, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, kDestination},
	    {"max", B_OP_MAX, orange, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, 0xfff08010},
	    {"select other", B_OP_SELECT, orange, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, kDestination},
	    {"select high", B_OP_SELECT, make_color(0x20, 0x40, 0x80), B_PIXEL_ALPHA, B_ALPHA_OVERLAY,
	     0xff010203},
	    {"alpha half", B_OP_ALPHA, make_color(0xf0, 0x80, 0x10, 128), B_PIXEL_ALPHA,
	     B_ALPHA_OVERLAY, 0xff886048},
	    {"alpha constant", B_OP_ALPHA, make_color(0xf0, 0x80, 0x10, 0), B_CONSTANT_ALPHA,
	     B_ALPHA_OVERLAY, kDestination},
	    {"alpha opaque", B_OP_ALPHA, orange, B_PIXEL_ALPHA, B_ALPHA_COMPOSITE, 0xfff08010},
	};
	for (const Case& c : cases) {
		Canvas canvas(4, 4, kDestination);
		FramebufferPainter painter(canvas.Framebuffer());
		painter.SetDrawingMode(c.mode);
		painter.SetHighColor(c.high);
		painter.SetLowColor(low);
		painter.SetBlendingMode(c.alphaSource, c.alphaFunction);
		// Filling only the middle 2 × 2 leaves a border that shows whether a mode touches pixels
		// outside the rectangle.
		painter.FillRect(BRect(1, 1, 2, 2));
		EXPECT_EQ(canvas.At(1, 2), c.expected) << c.name << std::hex << " got " << canvas.At(1, 2);
		EXPECT_EQ(canvas.At(0, 0), kDestination) << c.name;
		EXPECT_EQ(canvas.At(3, 3), kDestination) << c.name;
	}
}

TEST(PainterModes, AlphaCompositeBuildsUpTheTargetAlpha)
{
	// The canvas has to start fully transparent, since compositing onto an opaque pixel would
	// leave the alpha at 255 and show nothing.
	Canvas canvas(1, 1, 0x00000000);
	FramebufferPainter painter(canvas.Framebuffer());
	painter.SetDrawingMode(B_OP_ALPHA);
	painter.SetBlendingMode(B_PIXEL_ALPHA, B_ALPHA_COMPOSITE);
	painter.SetHighColor(make_color(255, 255, 255, 128));
	painter.FillRect(BRect(0, 0, 0, 0));
	EXPECT_EQ(canvas.At(0, 0) >> 24, 128u);
	painter.FillRect(BRect(0, 0, 0, 0));
	// The second fill covers 128/255 of what is still transparent: 128 + 128 × 127 / 255 is about
	// 192.
	EXPECT_EQ(canvas.At(0, 0) >> 24, 192u);
}

TEST(PainterModes, PatternsChooseBetweenHighAndLowColour)
{
	constexpr uint32 kHigh = 0xff0000ff;
	constexpr uint32 kLow = 0xffff0000;
	constexpr uint32 kThere = 0xff00ff00;
	struct Case {
		drawing_mode mode;
		pattern fill;
		uint32 even, odd; // expected where x + y is even and where it is odd
	};
	// B_MIXED_COLORS is a checkerboard with the high colour where x + y is even. B_OP_COPY writes
	// the low colour into the other pixels, while B_OP_OVER leaves them alone, so a solid low
	// pattern draws nothing at all in that mode.
	const Case cases[] = {
	    {B_OP_COPY, B_MIXED_COLORS, kHigh, kLow},
	    {B_OP_OVER, B_MIXED_COLORS, kHigh, kThere},
	    {B_OP_COPY, B_SOLID_LOW, kLow, kLow},
	    {B_OP_OVER, B_SOLID_LOW, kThere, kThere},
	};
	for (const Case& c : cases) {
		// 16 pixels a side span the 8 × 8 pattern twice each way, so its repetition is checked
		// too.
		Canvas canvas(16, 16, kThere);
		FramebufferPainter painter(canvas.Framebuffer());
		painter.SetHighColor(make_color(0, 0, 255));
		painter.SetLowColor(make_color(255, 0, 0));
		painter.SetDrawingMode(c.mode);
		painter.FillRect(BRect(0, 0, 15, 15), c.fill);
		for (int32 y = 0; y < 16; y++)
			for (int32 x = 0; x < 16; x++)
				ASSERT_EQ(canvas.At(x, y), (x + y) % 2 == 0 ? c.even : c.odd) << x << "," << y;
	}
}

TEST(PainterModes, InvertingTwiceRestoresThePixels)
{
	Canvas canvas(8, 8);
	// Gives each pixel its own colour. The largest, 63 × 0x030507 = 0xbe3cb9, stays below the
	// alpha byte.
	for (int32 i = 0; i < 64; i++)
		canvas.pixels[i] = 0xff000000 | uint32(i * 0x030507);
	// The copy has to be taken before any drawing, as it is the reference for both checks.
	Canvas before = canvas;
	FramebufferPainter painter(canvas.Framebuffer());
	painter.SetDrawingMode(B_OP_OVER);
	painter.InvertRect(BRect(1, 1, 6, 6));
	// Inverting flips the colour bits and leaves alpha alone: this pixel goes from 0x5187bd to
	// 0xae7842.
	EXPECT_EQ(canvas.At(3, 3), before.At(3, 3) ^ 0x00ffffff);
	EXPECT_EQ(canvas.At(0, 0), before.At(0, 0));
	// InvertRect must not leave the painter in B_OP_INVERT, or later drawing would invert as well.
	EXPECT_EQ(painter.DrawingMode(), B_OP_OVER);
	painter.InvertRect(BRect(1, 1, 6, 6));
	EXPECT_EQ(canvas.pixels, before.pixels);
}

// Runs each way of drawing on an opaque and on a plain framebuffer. The colour is almost
// transparent, so full alpha can only come from the framebuffer being opaque.
TEST(PainterModes, AnOpaqueFramebufferKeepsFullAlphaWhateverIsDrawn)
{
	using Draw = std::function<void(FramebufferPainter&)>;
	const rgb_color faint = make_color(255, 255, 255, 20);
	const Draw draws[] = {
	    [&](FramebufferPainter& p) { p.FillRect(BRect(0, 0, 9, 9)); },
	    [&](FramebufferPainter& p) { p.FillRect(BRect(0, 0, 9, 9), B_MIXED_COLORS); },
	    [&](FramebufferPainter& p) { p.StrokeLine(BPoint(0, 0), BPoint(9, 9)); },
	    [&](FramebufferPainter& p) {
		    p.SetDrawingMode(B_OP_ALPHA);
		    p.SetBlendingMode(B_PIXEL_ALPHA, B_ALPHA_COMPOSITE);
		    p.FillEllipse(BRect(0, 0, 9, 9));
	    },
	    [&](FramebufferPainter& p) {
		    p.SetFont(*be_bold_font);
		    p.DrawString("8", 1, BPoint(1, 9));
	    },
	    [&](FramebufferPainter& p) {
		    BBitmap clear(BRect(0, 0, 9, 9), B_RGBA32); // all alpha 0
		    p.DrawBitmap(&clear, BPoint(0, 0));
	    },
	};
	for (const Draw& draw : draws) {
		for (bool opaque : {true, false}) {
			// Alpha 0 marks untouched pixels as not full. The colour is not zero, so that even the
			// all-zero pixels of the clear bitmap count as changed.
			constexpr uint32 kClear = 0x00102030;
			Canvas canvas(10, 10, kClear);
			FramebufferPainter painter(canvas.Framebuffer(opaque));
			painter.SetHighColor(faint);
			painter.SetLowColor(faint);
			draw(painter);
			int32 full = 0;
			for (uint32 pixel : canvas.pixels)
				full += (pixel >> 24) == 0xff;
			if (opaque) {
				// The number of full pixels has to match the number of changed ones: each pixel
				// drawn got alpha 0xff, and no other pixel did.
				EXPECT_EQ(full, canvas.CountNot(kClear));
			} else {
				EXPECT_EQ(full, 0);
			}
			// Without this, a call that draws nothing would pass both branches.
			EXPECT_GT(canvas.CountNot(kClear), 0);
		}
	}
}
