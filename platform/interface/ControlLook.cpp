/*
 * Draws the shared parts of controls straight into the caller's view. The functions change the
 * view's high colour and leave it changed, so callers set their own colour before drawing on.
 */
#include "ControlLook.h"

#include <View.h>

#include <cmath>

namespace ControlLook {

void DrawFace(BView* view, BRect rect, bool pressed, bool enabled)
{
	view->SetDrawingMode(B_OP_COPY);
	view->SetHighColor(!enabled ? kFaceDisabled : (pressed ? kFacePressed : kFace));
	view->FillRect(rect);
	if (enabled) {
		view->SetHighColor(pressed ? kShade : kShine);
		view->StrokeLine(BPoint(rect.left + 1, rect.bottom - 1),
		                 BPoint(rect.left + 1, rect.top + 1));
		// Starts at the pen position, where the line before it ended.
		view->StrokeLine(BPoint(rect.right - 1, rect.top + 1));
		view->SetHighColor(pressed ? kShine : kShade);
		view->StrokeLine(BPoint(rect.right - 1, rect.top + 2),
		                 BPoint(rect.right - 1, rect.bottom - 1));
		view->StrokeLine(BPoint(rect.left + 2, rect.bottom - 1));
	}
	// Drawn last, since the fill covers the rectangle's edge too.
	view->SetHighColor(enabled ? kOutline : kOutlineDisabled);
	view->StrokeRect(rect);
}

void DrawFocusMark(BView* view, BRect rect)
{
	view->SetHighColor(kFocus);
	view->StrokeRect(rect);
	rect.InsetBy(1, 1);
	if (rect.IsValid())
		view->StrokeRect(rect);
}

float CentredBaseline(BView* view, BRect rect)
{
	font_height height;
	view->GetFontHeight(&height);
	// The +1 counts the inclusive bottom edge: 0 to 19 has its middle at 10, and ascent 11 with
	// descent 3 puts the baseline at 14.
	float middle = (rect.top + rect.bottom + 1) / 2;
	return std::floor(middle + (height.ascent - height.descent) / 2);
}

void DrawCentredText(BView* view, const char* text, BRect rect)
{
	if (text == nullptr)
		return;
	float width = view->StringWidth(text);
	float x = std::floor((rect.left + rect.right + 1 - width) / 2);
	view->SetDrawingMode(B_OP_OVER);
	view->DrawString(text, BPoint(x, CentredBaseline(view, rect)));
	view->SetDrawingMode(B_OP_COPY);
}

} // namespace ControlLook
