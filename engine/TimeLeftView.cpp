/*
 * Keeps one line of text and paints it centred in black; a changed text only invalidates the view,
 * and Draw() paints it later.
 */
#include "TimeLeftView.h"

#include <cmath>

TimeLeftView::TimeLeftView(BRect frame)
    : BView(frame, "time left", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW)
{
}

void TimeLeftView::SetText(const char* text)
{
	std::string next = text != nullptr ? text : "";
	if (next == fText)
		return;
	fText = next;
	Invalidate();
}

void TimeLeftView::Draw(BRect)
{
	BRect bounds = Bounds();
	if (fText.empty())
		return;
	font_height height;
	GetFontHeight(&height);
	float left = std::floor((bounds.Width() + 1 - StringWidth(fText.c_str())) / 2);
	// With Height() 19, ascent 9 and descent 3 the baseline is 13, so the text spans 4 to 16.
	float baseline = std::ceil((bounds.Height() + 1 + height.ascent - height.descent) / 2);
	SetHighColor(0, 0, 0);
	SetDrawingMode(B_OP_OVER);
	DrawString(fText.c_str(), BPoint(bounds.left + left, bounds.top + baseline));
	SetDrawingMode(B_OP_COPY);
}
