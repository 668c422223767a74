// Text in the framebuffer: where its pixels go, how far the pen moves, how it blends.
#include <Painter.h>

#include "PainterTestCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using painter_test::Canvas;
using painter_test::kWhite;

namespace {

// Nine characters long: the tests that call DrawString directly pass that 9 as a literal, so a
// change of the text needs a change there too.
constexpr const char* kNumber = "-123.4567";

// Each call makes a new painter, so no pen position or mode carries over from one call to the
// next. The result is the advance, not the new position, and callers add it to their own pen. The
// text must end in NUL because its length comes from strlen.
BPoint Draw(Canvas& canvas, const char* text, BPoint where, drawing_mode mode = B_OP_OVER,
            const escapement_delta* delta = nullptr)
{
	FramebufferPainter painter(canvas.Framebuffer());
	painter.SetFont(*be_bold_font);
	painter.SetDrawingMode(mode);
	return painter.DrawString(text, int32(std::strlen(text)), where, delta);
}

// Returns -1 for a canvas without ink. Ink means any value other than kWhite, so the canvas must
// have been made with a white background.
int32 RightmostInk(const Canvas& canvas)
{
	int32 rightmost = -1;
	for (int32 y = 0; y < canvas.height; y++) {
		for (int32 x = 0; x < canvas.width; x++) {
			if (canvas.At(x, y) != kWhite)
				rightmost = std::max(rightmost, x);
		}
	}
	return rightmost;
}

} // namespace

TEST(PainterText, PixelsLieBetweenAscentAndDescentWithinTheAdvance)
{
	Canvas canvas(120, 50);
	BPoint advance = Draw(canvas, kNumber, BPoint(10, 30));
	EXPECT_EQ(advance.x, be_bold_font->StringWidth(kNumber));
	EXPECT_EQ(advance.y, 0);
	font_height height;
	be_bold_font->GetHeight(&height);
	// Ascent and descent may be fractions, so both are rounded away from the baseline at 30;
	// otherwise a partly covered outermost row would count as outside.
	int32 top = 30 - int32(std::ceil(height.ascent));
	int32 bottom = 30 + int32(std::ceil(height.descent));
	int32 inked = 0, inkedOnBaselineRow = 0, lowest = 0;
	for (int32 y = 0; y < canvas.height; y++) {
		for (int32 x = 0; x < canvas.width; x++) {
			if (canvas.At(x, y) == kWhite)
				continue;
			inked++;
			ASSERT_GE(y, top);
			ASSERT_LE(y, bottom);
			ASSERT_GE(x, 10);
			ASSERT_LT(x, 10 + advance.x);
			// The baseline is at y = 30, so row 29 is the last one above it, where the feet of the
			// digits must leave ink.
			inkedOnBaselineRow += y == 29;
			lowest = std::max(lowest, y);
		}
	}
	EXPECT_GT(inked, 60);
	EXPECT_GT(inkedOnBaselineRow, 5) << "digits stand on the baseline";
	EXPECT_LE(lowest, 30) << "no digit or sign reaches below the baseline";
	// The picture is there to be looked at. The returned path is not checked, so a PNG that cannot
	// be written does not fail the test.
	canvas.Save("painter-text-number");
}

TEST(PainterText, ThePenContinuesWhereTheTextEnded)
{
	Canvas whole(140, 30), pieces(140, 30);
	// Starting at 3.4 keeps a fraction in the pen position. If each advance were rounded to whole
	// pixels, later pieces could land elsewhere than in the unbroken string.
	Draw(whole, "-123.4567 89", BPoint(3.4f, 20));
	BPoint pen(3.4f, 20);
	// The cuts fall within the number and after a space. The space leaves no ink, yet its advance
	// has to reach the next piece.
	for (const char* piece : {"-12", "3.45", "67 ", "89"})
		pen += Draw(pieces, piece, pen);
	EXPECT_EQ(pieces.pixels, whole.pixels);
	// The pen is a sum of several float advances, so this comparison allows for rounding, while
	// the pixels above must match exactly.
	EXPECT_FLOAT_EQ(pen.x - 3.4f, be_bold_font->StringWidth("-123.4567 89"));
}

TEST(PainterText, EscapementDeltasWidenCharactersAndSpaces)
{
	const char* text = "a b  c"; // three non-spaces, three spaces
	float width = be_bold_font->StringWidth(text);
	struct Case {
		escapement_delta delta;
		float extra;
	};
	// The text has three characters of each kind, so {0, 5} adds 3 * 5 = 15 and {10, 10} adds 30 +
	// 30 = 60. A NaN delta counts as 0 and leaves the other one in force: {NAN, 4} adds 12.
	const Case cases[] = {
	    {{0, 0}, 0}, {{0, 5}, 15}, {{2, 0}, 6}, {{10, 10}, 60}, {{NAN, 4}, 12},
	};
	for (const Case& c : cases) {
		Canvas canvas(200, 30);
		BPoint advance = Draw(canvas, text, BPoint(2, 20), B_OP_OVER, &c.delta);
		EXPECT_FLOAT_EQ(advance.x, width + c.extra) << c.delta.nonspace << "," << c.delta.space;
		// The last character moves by the extra advance of those before it.
		Canvas plain(200, 30);
		Draw(plain, text, BPoint(2, 20));
		// A character's extra advance comes after its own ink, so the final "c" is moved by all
		// the extra except its own. With {10, 10} the ink moves by 60 - 10 = 50, although the pen
		// moves by 60. The tolerance of 1 covers where a fractional position puts the last inked
		// column.
		float lastDelta = std::isnan(c.delta.nonspace) ? 0 : c.delta.nonspace;
		EXPECT_NEAR(RightmostInk(canvas) - RightmostInk(plain), c.extra - lastDelta, 1);
	}
}

TEST(PainterText, CopyBlendsFromLowToHighAndOverFromThePixelsThere)
{
	constexpr uint32 kGreen = 0xff00c000;
	struct Case {
		drawing_mode mode;
		rgb_color high;
		// Whether a touched pixel may have this value.
		bool (*allowed)(uint32 pixel);
	};
	// The limit for B_OP_ALPHA follows from the background: its green is 0xc0 = 192, and alpha 128
	// leaves 127/255 of that, about 95.6, hence at least 0x5f = 95. The lambdas capture nothing,
	// as they must to convert to the plain function pointer in Case.
	const Case cases[] = {
	    // Between white (low) and black (high): a grey, never tinted by the green background.
	    {B_OP_COPY, make_color(0, 0, 0),
	     [](uint32 p) {
		     return ((p >> 16) & 0xff) == ((p >> 8) & 0xff) && ((p >> 8) & 0xff) == (p & 0xff);
	     }},
	    // Between the green background and black: no red or blue appears.
	    {B_OP_OVER, make_color(0, 0, 0), [](uint32 p) { return (p & 0xff00ff) == 0; }},
	    // B_OP_OVER takes no notice of the colour's alpha (tool tips draw with alpha 0).
	    {B_OP_OVER, make_color(0, 0, 0, 0), [](uint32 p) { return (p & 0xff00ff) == 0; }},
	    // Half-transparent black over green: at most half way to black.
	    {B_OP_ALPHA, make_color(0, 0, 0, 128),
	     [](uint32 p) { return (p & 0xff00ff) == 0 && ((p >> 8) & 0xff) >= 0x5f; }},
	};
	for (const Case& c : cases) {
		Canvas canvas(120, 40, kGreen);
		FramebufferPainter painter(canvas.Framebuffer());
		painter.SetFont(*be_bold_font);
		painter.SetDrawingMode(c.mode);
		painter.SetHighColor(c.high);
		painter.SetLowColor(make_color(255, 255, 255));
		painter.DrawString(kNumber, 9, BPoint(5, 25));
		int32 touched = 0, full = 0;
		for (uint32 pixel : canvas.pixels) {
			if (pixel == kGreen)
				continue;
			touched++;
			// The alpha byte is masked out, so only the colour decides whether a pixel counts as
			// fully black.
			full += (pixel & 0xffffff) == 0;
			ASSERT_TRUE(c.allowed(pixel)) << "mode " << c.mode << std::hex << " pixel " << pixel;
		}
		EXPECT_GT(touched, 60) << "mode " << c.mode;
		// Half-transparent black never gets to full black over this green, so the count of solid
		// pixels applies to the other modes only.
		if (c.mode != B_OP_ALPHA) {
			EXPECT_GT(full, 20) << "solid parts of the glyphs take the full colour";
		}
	}
}

TEST(PainterText, TextStaysInsideTheClippingAndTheFramebuffer)
{
	Canvas canvas(60, 30);
	FramebufferPainter painter(canvas.Framebuffer());
	painter.SetFont(*be_bold_font);
	BRegion clip(BRect(0, 0, 25, 29));
	// Removing the top left corner leaves an L shape, so the glyphs meet an inner edge of the
	// clipping as well as its outer ones.
	clip.Exclude(BRect(0, 0, 12, 18));
	painter.SetClipping(&clip);
	// This string starts left of the framebuffer and the next has its baseline below the last row,
	// 29, so glyphs are cut by the edges of the memory and not just by the region.
	painter.DrawString(kNumber, 9, BPoint(-8, 22));
	painter.DrawString(kNumber, 9, BPoint(4, 34));
	EXPECT_GT(canvas.CountNot(kWhite), 10);
	for (int32 y = 0; y < 30; y++) {
		for (int32 x = 0; x < 60; x++) {
			if (!clip.Contains(x, y)) {
				ASSERT_EQ(canvas.At(x, y), kWhite) << x << "," << y;
			}
		}
	}

	// Far away, or at no place at all, nothing is drawn; far away the pen still moves.
	Canvas empty(20, 20);
	FramebufferPainter far(empty.Framebuffer());
	far.SetFont(*be_bold_font);
	EXPECT_EQ(far.DrawString(kNumber, 9, BPoint(1e9f, 1e9f)).x, be_bold_font->StringWidth(kNumber));
	EXPECT_EQ(far.DrawString(kNumber, 9, BPoint(-1e30f, 10)).x, be_bold_font->StringWidth(kNumber));
	// A NaN position gives an advance of 0, unlike the far-off ones, so a caller that adds the
	// result to its pen gains nothing. A null text also gives 0, whatever length is passed.
	EXPECT_EQ(far.DrawString(kNumber, 9, BPoint(NAN, 10)).x, 0);
	EXPECT_EQ(far.DrawString(nullptr, 9, BPoint(5, 10)).x, 0);
	far.SetHighColor(B_TRANSPARENT_COLOR);
	far.SetDrawingMode(B_OP_OVER);
	EXPECT_GT(far.DrawString(kNumber, 9, BPoint(0, 15)).x, 0);
	// The canvas was shared by all the calls since it was made, so this one count covers the far,
	// NaN, null and transparent cases together.
	EXPECT_EQ(empty.CountNot(kWhite), 0);
}

TEST(PainterText, AnyBytesDrawSafelyAndAdvanceByTheirWidth)
{
	Canvas canvas(80, 30);
	FramebufferPainter painter(canvas.Framebuffer());
	painter.SetFont(*be_plain_font);
	// The seed is fixed, so each run draws the same bytes and a failing round can be repeated.
	uint32 seed = 12345;
	for (int32 round = 0; round < 200; round++) {
		char bytes[24];
		// Lengths run from 1 to 23, which fits the 24 byte buffer.
		int32 length = 1 + round % 23;
		for (int32 i = 0; i < length; i++) {
			seed = seed * 1103515245 + 12345;
			// The bytes can be NUL or malformed UTF-8, so the length is always passed along and
			// never taken from a terminator.
			bytes[i] = char(seed >> 16);
		}
		// Exactly `length` bytes exist: the sanitizers catch any read beyond them.
		std::vector<char> exact(bytes, bytes + length);
		BPoint advance = painter.DrawString(exact.data(), length, BPoint(2, 20));
		ASSERT_EQ(advance.x, be_plain_font->StringWidth(exact.data(), length)) << "round " << round;
	}
	EXPECT_GT(canvas.CountNot(kWhite), 0);
}
