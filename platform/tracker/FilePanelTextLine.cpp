/*
 * Draws one line of text, cut at the front if it is too wide. The full text stays in fText and is
 * fitted anew at each drawing, so a resized line shows as much as it can.
 */
#include "FilePanelTextLine.h"

#include <ControlLook.h>

namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";

bool IsContinuationByte(char byte)
{
	// UTF-8 continuation bytes have the form 10xxxxxx; a cut before one would split a character.
	return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

FilePanelTextLine::FilePanelTextLine(BRect frame, const char* name, uint32 resizingMode)
    : BView(frame, name, resizingMode, B_WILL_DRAW | B_FRAME_EVENTS), fColor(ControlLook::kText)
{
	SetViewColor(ControlLook::kPanel);
}

void FilePanelTextLine::SetText(const std::string& text)
{
	if (text == fText)
		return;
	fText = text;
	Invalidate();
}

void FilePanelTextLine::SetTextColor(rgb_color color)
{
	fColor = color;
	Invalidate();
}

void FilePanelTextLine::Draw(BRect)
{
	BRect bounds = Bounds();
	SetHighColor(fColor);
	SetLowColor(ViewColor());
	std::string shown = Fitted(fText, bounds.Width() - 2);
	DrawString(shown.c_str(), BPoint(bounds.left + 1, ControlLook::CentredBaseline(this, bounds)));
}

std::string FilePanelTextLine::Fitted(const std::string& text, float width) const
{
	if (StringWidth(text.c_str()) <= width)
		return text;
	float room = width - StringWidth(kEllipsis);
	size_t start = 0;
	// Drops one whole character at a time until the rest fits beside the ellipsis. If nothing
	// fits, start reaches the end and the ellipsis stands alone.
	while (start < text.size()) {
		start++;
		while (start < text.size() && IsContinuationByte(text[start]))
			start++;
		if (StringWidth(text.c_str() + start) <= room)
			break;
	}
	return kEllipsis + text.substr(start);
}
