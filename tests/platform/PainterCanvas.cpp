// Everything the painter draws, together on one canvas that is saved for a person to look at.
#include <Bitmap.h>
#include <Painter.h>

#include "PainterTestCanvas.h"

#include <gtest/gtest.h>

#include <cstdio>

using painter_test::Canvas;

// Runs many kinds of drawing through one painter, whose clipping is set once and stays. The mode,
// pen, font and colours also carry over from call to call, so moving a block changes what the
// later ones draw.
TEST(PainterCanvas, EveryKindOfDrawingTogetherStaysInsideItsClipping)
{
	constexpr uint32 kMargin = 0xff808080;
	Canvas canvas(360, 240, kMargin);
	FramebufferPainter painter(canvas.Framebuffer());
	// The clipping leaves a margin of 10 pixels on each side: 360 columns give 10 to 349, and 240
	// rows give 10 to 229.
	BRegion inside(BRect(10, 10, 349, 229));
	painter.SetClipping(&inside);

	painter.SetHighColor(make_color(200, 200, 200));
	// This reaches far past the canvas, so the clipping alone limits it. Its grey, 200 or 0xc8, is
	// the background checked at the end.
	painter.FillRect(BRect(-1000, -1000, 1000, 1000));
	painter.SetHighColor(make_color(0, 0, 0));
	painter.StrokeRect(BRect(10, 10, 349, 229));

	// Bars as the grid's move mode draws them.
	for (int32 i = 0; i < 3; i++) {
		// For i = 0 the column covers x 60 to 65 and the row y 75 to 80. The row is filled after
		// the column and lies over it where they cross, and both outlines come last so that
		// neither fill hides them.
		BRect column((i + 1) * 70 - 10, 20, (i + 1) * 70 - 5, 3 * 70);
		BRect row(20, (i + 1) * 70 + 5, 4 * 70, (i + 1) * 70 + 10);
		painter.SetHighColor(make_color(255, 40, 40));
		painter.FillRect(column);
		painter.SetHighColor(make_color(40, 40, 255));
		painter.FillRect(row);
		painter.SetHighColor(make_color(0, 0, 0));
		painter.StrokeRect(column);
		painter.StrokeRect(row);
	}

	// Numbers in the grid's colours, in the bold font, over the background.
	painter.SetFont(*be_bold_font);
	painter.SetDrawingMode(B_OP_OVER);
	painter.DrawString("1.0000", 6, BPoint(10, 20));
	for (int32 r = 0; r < 3; r++) {
		for (int32 c = 0; c < 3; c++) {
			char text[16];
			std::snprintf(text, sizeof(text), "%d.0000", r * 3 + c);
			painter.SetHighColor(r == 0 && c == 0 ? make_color(255, 255, 255)
			                                      : make_color(255, 50, 127));
			BPoint end = BPoint((c + 1) * 70, (r + 1) * 70);
			// The length 16 is larger than the text, which ends at its zero byte. DrawString
			// returns how far the pen moved, so adding it to the start gives the place for the bar
			// after the first number.
			end += painter.DrawString(text, 16, end);
			if (r == 0 && c == 0)
				painter.DrawString("|", 1, end);
		}
	}

	// Ellipses, lines, a half-transparent fill, plain and fixed text, a scaled bitmap.
	painter.SetDrawingMode(B_OP_COPY);
	painter.SetHighColor(make_color(0, 120, 0));
	painter.FillEllipse(BRect(290, 20, 340, 60));
	painter.SetHighColor(make_color(0, 0, 0));
	painter.StrokeEllipse(BRect(290, 70, 340, 130));
	painter.SetPenSize(3);
	painter.StrokeEllipse(BRect(296, 76, 334, 124));
	// The pen size stays set until it is changed, so without this the lines and outlines below
	// would be three pixels wide.
	painter.SetPenSize(1);
	// Both ends lie outside the clipping, so the line has to be cut on both sides.
	painter.StrokeLine(BPoint(-50, 240), BPoint(400, 150));
	painter.StrokeLine(BPoint(280, 140), BPoint(345, 225));
	painter.SetHighColor(make_color(255, 255, 255));
	painter.FillRoundRect(BRect(215, 78, 280, 104), 8, 8);
	painter.SetHighColor(make_color(0, 0, 0));
	painter.StrokeRoundRect(BRect(215, 78, 280, 104), 8, 8);
	painter.FillTriangle(BPoint(220, 110), BPoint(275, 110), BPoint(247, 126));
	const BPoint zigzag[] = {BPoint(20, 170), BPoint(40, 150), BPoint(60, 190), BPoint(80, 150),
	                         BPoint(100, 170)};
	painter.StrokePolygon(zigzag, 5, false);
	painter.SetDrawingMode(B_OP_ALPHA);
	painter.SetHighColor(make_color(255, 255, 0, 128));
	// Reaches past the right and bottom edges of the canvas, so blending is also tested against
	// the clipping.
	painter.FillRect(BRect(250, 150, 400, 300));
	painter.SetDrawingMode(B_OP_OVER);
	painter.SetHighColor(make_color(0, 0, 0));
	painter.SetFont(*be_plain_font);
	// The literal is split because a hex escape takes in every hex digit that follows, and the "e"
	// would otherwise join \x9f.
	painter.DrawString("Gr\xc3\xb6\xc3\x9f"
	                   "e: plain",
	                   100, BPoint(20, 225));
	painter.SetFont(*be_fixed_font);
	painter.DrawString("fixed 0123", 100, BPoint(120, 225));
	BBitmap picture(BRect(0, 0, 3, 3), B_RGB32);
	uint32* bits = static_cast<uint32*>(picture.Bits());
	for (int32 i = 0; i < 16; i++)
		bits[i] = ((i / 4 + i % 4) % 2) ? 0xff3060c0 : 0xffffffff;
	bits[5] = 0x00777477; // the transparent colour: the background shows through
	// Four pixels become forty, so each is a block of 10 × 10. Pixel 5 is row 1, column 1 and
	// covers x 240 to 249 and y 40 to 49, which is where (245, 45) is checked. B_OP_OVER, set
	// above, is what leaves it out.
	painter.DrawBitmap(&picture, picture.Bounds(), BRect(230, 30, 269, 69));

	for (int32 y = 0; y < canvas.height; y++) {
		for (int32 x = 0; x < canvas.width; x++) {
			if (!inside.Contains(x, y)) {
				ASSERT_EQ(canvas.At(x, y), kMargin) << x << "," << y;
			}
		}
	}
	EXPECT_EQ(canvas.At(245, 45), 0xffc8c8c8)
	    << "the transparent bitmap pixel shows the background";
	// This point lies in the block of the first, white pixel and proves that the bitmap was drawn
	// at all.
	EXPECT_EQ(canvas.At(235, 35), 0xffffffff);
	EXPECT_FALSE(canvas.Save("painter-canvas").empty());
}
