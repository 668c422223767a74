/*
 * Wraps an alert's text to a width and paints it beside the type's icon. WrapText stores the lines
 * in fLines and returns their height; Draw only paints those stored lines, so WrapText has to run
 * first, and again whenever the width or font changes. Both use LineHeight, which keeps the
 * measured height and the painted lines in step.
 */
#include "AlertView.h"

#include <cmath>

#include "AlertIcons.h"
#include "ControlLook.h"

namespace {

constexpr rgb_color kIconStripColor = {196, 196, 196, 255};

bool IsContinuationByte(char byte)
{
	// UTF-8 continuation bytes have 10 as their top two bits: 0xa9 masked with 0xc0 gives 0x80,
	// while a lead byte such as 0xc3 gives 0xc0.
	return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

// Splits a word wider than a line into pieces that fit, at character boundaries.
void BreakLongWord(const BFont& font, const std::string& word, float width,
                   std::vector<std::string>* lines, std::string* rest)
{
	std::string piece;
	for (size_t i = 0; i < word.size();) {
		size_t next = i + 1;
		while (next < word.size() && IsContinuationByte(word[next]))
			next++;
		std::string longer = piece + word.substr(i, next - i);
		// A single character wider than the line is still accepted into an empty piece, so no
		// empty line is emitted. If three characters fit, "abcdefgh" adds "abc" and "def" and
		// hands back "gh", which the next word may join.
		if (!piece.empty() && font.StringWidth(longer.c_str()) > width) {
			lines->push_back(piece);
			piece = word.substr(i, next - i);
		} else {
			piece = longer;
		}
		i = next;
	}
	*rest = piece;
}

void WrapParagraph(const BFont& font, const std::string& paragraph, float width,
                   std::vector<std::string>* lines)
{
	std::string line;
	size_t start = 0;
	// The <= lets an empty paragraph run once and yield one empty line, which preserves blank
	// lines in the text.
	while (start <= paragraph.size()) {
		size_t end = paragraph.find(' ', start);
		if (end == std::string::npos)
			end = paragraph.size();
		std::string word = paragraph.substr(start, end - start);
		std::string candidate = line.empty() ? word : line + " " + word;
		if (font.StringWidth(candidate.c_str()) <= width) {
			line = candidate;
		} else {
			if (!line.empty())
				lines->push_back(line);
			if (font.StringWidth(word.c_str()) > width)
				BreakLongWord(font, word, width, lines, &line);
			else
				line = word;
		}
		start = end + 1;
	}
	lines->push_back(line);
}

} // namespace

AlertView::AlertView(BRect frame, alert_type type, const char* text)
    : BView(frame, "alert body", B_FOLLOW_ALL_SIDES, B_WILL_DRAW), fType(type),
      fText(text != nullptr ? text : "")
{
	SetViewColor(ControlLook::kPanel);
	SetLowColor(ControlLook::kPanel);
}

std::vector<std::string> AlertView::Wrap(const BFont& font, const std::string& text, float width)
{
	std::vector<std::string> lines;
	size_t start = 0;
	while (true) {
		size_t end = text.find('\n', start);
		// With no newline left, npos as the length takes the rest of the text. "a\n\nb" gives "a",
		// an empty line and "b".
		WrapParagraph(font, text.substr(start, end == std::string::npos ? end : end - start), width,
		              &lines);
		if (end == std::string::npos)
			break;
		start = end + 1;
	}
	return lines;
}

float AlertView::TextLeft() const
{
	return fType == B_EMPTY_ALERT ? kMargin : kIconStrip + kMargin;
}

float AlertView::LineHeight() const
{
	font_height height;
	GetFontHeight(&height);
	// Rounded up once per line, so baselines are whole pixels apart: 10.2 + 2.9 + 0.5 becomes 14.
	return std::ceil(height.ascent + height.descent + height.leading);
}

float AlertView::WrapText(float width)
{
	BFont font;
	GetFont(&font);
	fLines = Wrap(font, fText, width - TextLeft() - kMargin);
	return fLines.size() * LineHeight();
}

void AlertView::Draw(BRect)
{
	if (fType != B_EMPTY_ALERT) {
		SetHighColor(kIconStripColor);
		FillRect(BRect(0, 0, kIconStrip - 1, Bounds().bottom));
		// Places the icon across the strip's right edge, with its last 8 pixels outside.
		AlertIcons::Draw(this, fType, BPoint(kIconStrip - AlertIcons::kSize / 2 - 8, kMargin));
	}
	font_height height;
	GetFontHeight(&height);
	SetHighColor(ControlLook::kText);
	SetDrawingMode(B_OP_OVER);
	// DrawString positions text by its baseline, so the first line starts one ascent below the
	// margin.
	float baseline = kMargin + std::ceil(height.ascent);
	for (const std::string& line : fLines) {
		DrawString(line.c_str(), BPoint(TextLeft(), baseline));
		baseline += LineHeight();
	}
	SetDrawingMode(B_OP_COPY);
}
