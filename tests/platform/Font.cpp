// The system fonts: what they are, how wide text is in them, and what happens without fonts.
#include <Font.h>
#include <Painter.h>

#include "PainterTestCanvas.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "interface/FontLibrary.h"

using painter_test::Canvas;

// Checks the system fonts by name and size, then how text is measured, how settings change a font
// and how text is drawn. Widths are compared with one another instead of with pixel counts.
// Drawing goes through a FramebufferPainter onto a Canvas, whose pixels are then counted or
// compared. The case without fonts runs in a process of its own, because it needs a process that
// has not loaded any font yet.
TEST(Font, SystemFontsAreDejaVuAtTwelvePixels)
{
	struct Case {
		const BFont* font;
		const char* family;
		const char* style;
	};
	const Case cases[] = {
	    {be_plain_font, "DejaVu Sans", "Book"},
	    {be_bold_font, "DejaVu Sans", "Bold"},
	    {be_fixed_font, "DejaVu Sans Mono", "Book"},
	};
	for (const Case& c : cases) {
		font_family family;
		font_style style;
		c.font->GetFamilyAndStyle(&family, &style);
		EXPECT_STREQ(family, c.family);
		EXPECT_STREQ(style, c.style);
		EXPECT_EQ(c.font->Size(), 12);
		// Fatal, because names alone prove nothing: without a strike there are no glyphs to
		// measure.
		ASSERT_NE(c.font->Strike(), nullptr) << c.family << " " << c.style << " is not installed";
	}
	EXPECT_TRUE(BFont() == *be_plain_font);
	// The bold font must really use its own glyphs, not just carry the bold name.
	EXPECT_GT(be_bold_font->StringWidth("-123.4567"), be_plain_font->StringWidth("-123.4567"));
}

TEST(Font, StringWidthMeasuresBytesUpToTheLengthOrTheEnd)
{
	const BFont& font = *be_bold_font;
	float whole = font.StringWidth("-123.4567");
	EXPECT_GT(whole, 0);
	EXPECT_EQ(font.StringWidth("-123.4567", 4), font.StringWidth("-123"));
	// A length beyond the end stops at the terminating zero, so a caller may pass a generous
	// limit.
	EXPECT_EQ(font.StringWidth("-123.4567", 1000), whole);
	EXPECT_EQ(font.StringWidth("-123.4567", 9), whole);
	// The ten bytes are "-123", a zero and ".4567". The zero ends the text although the length
	// reaches past it.
	EXPECT_EQ(font.StringWidth("-123\0.4567", 10), font.StringWidth("-123"));
	// Widths add up exactly across a split, so text can be measured in pieces; a kerning
	// adjustment between "2" and "3" would break this.
	EXPECT_EQ(font.StringWidth("-12") + font.StringWidth("3.4567"), whole);
	EXPECT_EQ(font.StringWidth(""), 0);
	EXPECT_EQ(font.StringWidth(nullptr), 0);
	EXPECT_EQ(font.StringWidth("abc", 0), 0);
	EXPECT_EQ(font.StringWidth("abc", -5), 0);

	BFont large(font);
	large.SetSize(24);
	// Twice the size gives about twice the width; 1.7 leaves room for rounding of the glyph
	// widths.
	EXPECT_GT(large.StringWidth("-123.4567"), 1.7f * whole);

	// In the fixed font every character takes the same room.
	EXPECT_EQ(be_fixed_font->StringWidth("iiii"), be_fixed_font->StringWidth("MMMM"));
	EXPECT_LT(be_plain_font->StringWidth("iiii"), be_plain_font->StringWidth("MMMM"));
}

TEST(Font, TextIsUtf8AndMalformedBytesAreSafe)
{
	const BFont& font = *be_plain_font;
	// The literal is split before "e" because e is a hex digit and would be read as part of the
	// \x9f escape.
	EXPECT_EQ(font.StringWidth("Gr\xc3\xb6\xc3\x9f"
	                           "e"),
	          font.StringWidth("Gr") + font.StringWidth("\xc3\xb6") + font.StringWidth("\xc3\x9f") +
	              font.StringWidth("e"));
	EXPECT_GT(font.StringWidth("\xe2\x82\xac"), 0); // the euro sign, three bytes
	// A sequence cut off by the length, stray continuation bytes, an overlong form: each bad byte
	// is one replacement character, and nothing past the length is read.
	const char cut[] = {'a', '\xc3'};
	// The array has no terminating zero, so only the length ends the text, in the middle of a
	// two-byte character.
	EXPECT_GT(font.StringWidth(cut, 2), font.StringWidth("a"));
	EXPECT_GT(font.StringWidth("\x80\xbf\xc0\xaf\xff"), 0);
	// These bytes would encode a surrogate, which UTF-8 does not allow. Each of the three counts
	// as one replacement character, written \xef\xbf\xbd.
	EXPECT_EQ(font.StringWidth("\xed\xa0\x80"), 3 * font.StringWidth("\xef\xbf\xbd"));
}

TEST(Font, HeightBracketsTheSize)
{
	// At size 12 this asks for an ascent above 7.2, a descent above 1.2 and less than 18 for both
	// together.
	for (float size : {8.0f, 12.0f, 30.0f}) {
		BFont font(be_bold_font);
		font.SetSize(size);
		font_height height;
		font.GetHeight(&height);
		EXPECT_GT(height.ascent, 0.6f * size) << size;
		EXPECT_GT(height.descent, 0.1f * size) << size;
		EXPECT_LT(height.ascent + height.descent, 1.5f * size) << size;
		EXPECT_GE(height.leading, 0) << size;
	}
}

TEST(Font, SettingsKeepTheFontUsable)
{
	BFont font(be_plain_font);
	EXPECT_EQ(font.SetFamilyAndStyle("No Such Family Anywhere", "Bold"), B_NAME_NOT_FOUND);
	// A failed lookup must leave the font as it was, not half changed.
	EXPECT_TRUE(font == *be_plain_font);
	EXPECT_EQ(font.SetFamilyAndStyle("DejaVu Sans Mono", "Book"), B_OK);
	EXPECT_EQ(font.StringWidth("iiii"), be_fixed_font->StringWidth("iiii"));

	// NaN needs its own case: it compares false with everything, so a plain test for sizes of zero
	// or less would let it through.
	for (float bad : {0.0f, -3.0f, NAN}) {
		font.SetSize(bad);
		EXPECT_EQ(font.Size(), 12);
	}
	font.SetSize(1e9f);
	EXPECT_EQ(font.Size(), BFont::kMaximumSize);

	BFont mixed(be_plain_font);
	BFont bigBold(be_bold_font);
	bigBold.SetSize(20);
	// The mask picks what is copied: the size becomes 20 while the style stays "Book".
	mixed.SetPropertiesFrom(bigBold, B_FONT_SIZE);
	EXPECT_EQ(mixed.Size(), 20);
	font_style style;
	mixed.GetFamilyAndStyle(nullptr, &style);
	EXPECT_STREQ(style, "Book");
	mixed.SetPropertiesFrom(bigBold, B_FONT_ALL);
	EXPECT_TRUE(mixed == bigBold);
	EXPECT_EQ(mixed.StringWidth("-1.5"), bigBold.StringWidth("-1.5"));
}

TEST(Font, ManyThreadsDrawTheSameTextAlike)
{
	auto draw = [](Canvas& canvas) {
		FramebufferPainter painter(canvas.Framebuffer());
		painter.SetFont(*be_bold_font);
		painter.SetDrawingMode(B_OP_OVER);
		for (int32 row = 0; row < 8; row++) {
			// Other sizes and characters make the threads render new glyphs at the same time.
			BFont font(be_bold_font);
			// The rows use sizes 9 to 16 on baselines 14 to 154, which fit the canvas height of
			// 170.
			font.SetSize(9.0f + row);
			painter.SetFont(font);
			painter.DrawString("-123.4567 \xc3\xa4\xc3\xb6\xc3\xbc xyz", 100,
			                   BPoint(2, 14 + row * 20));
		}
	};
	Canvas expected(200, 170);
	// All canvases exist before the first thread starts, since a growing vector would move them
	// away from the references the threads hold.
	std::vector<Canvas> canvases(6, Canvas(200, 170));
	std::vector<std::thread> threads;
	for (Canvas& canvas : canvases)
		threads.emplace_back([&draw, &canvas] { draw(canvas); });
	for (std::thread& thread : threads)
		thread.join();
	// Drawn only after the threads are done. Drawn earlier, it would render the glyphs in advance
	// and the threads would no longer meet them new.
	draw(expected);
	// Blank canvases would all be equal too, so the text must have left a fair number of pixels.
	EXPECT_GT(expected.CountNot(painter_test::kWhite), 500);
	for (const Canvas& canvas : canvases)
		EXPECT_EQ(canvas.pixels, expected.pixels);
}

TEST(Font, AFontFileThatCannotBeLoadedGivesNoStrike)
{
	EXPECT_EQ(FontLibrary::Default().StrikeForFile("/nonexistent/font.ttf", 12), nullptr);
	std::string notAFont = std::string(KIVREL_TEST_ARTIFACTS) + "/not-a-font.ttf";
	std::filesystem::create_directories(KIVREL_TEST_ARTIFACTS);
	// The temporary stream closes at the end of this statement, so the text is in the file before
	// it is opened as a font.
	std::ofstream(notAFont) << "this is not a font";
	EXPECT_EQ(FontLibrary::Default().StrikeForFile(notAFont, 12), nullptr);
}

// Without any font, text is measured as empty and not drawn, and the reason is said once.
TEST(FontDeathTest, WithoutFontsTextIsSimplyNotDrawn)
{
	// In this style the child starts the program afresh and runs this test from its top, so no
	// font is loaded when the environment variable is set.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	std::filesystem::create_directories(KIVREL_TEST_ARTIFACTS);
	// Named by process: two runs of the suite at once must not share it.
	std::string config =
	    std::string(KIVREL_TEST_ARTIFACTS) + "/no-fonts-" + std::to_string(getpid()) + ".conf";
	std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
	auto withoutFonts = [&config] {
		// Must come before the first use of a font in the process, as the configuration is read
		// when fonts are first looked up.
		setenv("FONTCONFIG_FILE", config.c_str(), 1);
		Canvas canvas(100, 40);
		FramebufferPainter painter(canvas.Framebuffer());
		painter.SetFont(*be_bold_font);
		BPoint advance = painter.DrawString("-123.4567", 9, BPoint(5, 20));
		painter.SetFont(*be_plain_font);
		painter.DrawString("again", 5, BPoint(5, 20));
		bool nothing = canvas.CountNot(painter_test::kWhite) == 0 && advance.x == 0 &&
		               be_bold_font->StringWidth("-123.4567") == 0;
		font_height height;
		be_plain_font->GetHeight(&height);
		// The child has its own process number and so its own file, which it removes here; the
		// parent removes the one it wrote.
		std::filesystem::remove(config);
		// The exit code carries the result to the parent: 0 when nothing was drawn or measured, 1
		// otherwise.
		std::exit(nothing && height.ascent == 0 ? 0 : 1);
	};
	EXPECT_EXIT(withoutFonts(), testing::ExitedWithCode(0), "cannot load the font");
	std::filesystem::remove(config);
}
