/*
 * Keeps a progress value and up to four pieces of text, and draws them as one line of text above a
 * framed bar. Value changes from Update and SetMaxValue pass through SetValue, which holds the
 * value between 0 and the maximum, so Draw can turn it into a width without checking the range
 * again. The public setters store what they are given and invalidate the view; the pixels appear
 * at the next Draw.
 */
#include <StatusBar.h>

#include <algorithm>
#include <cmath>

#include "ControlLook.h"

namespace {

constexpr float kTextGap = 6;
constexpr float kMinimumBarHeight = 8;

} // namespace

BStatusBar::BStatusBar(BRect frame, const char* name, const char* label, const char* trailingLabel)
    : BView(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_FRAME_EVENTS),
      fLabel(label != nullptr ? label : ""),
      fTrailingLabel(trailingLabel != nullptr ? trailingLabel : ""), fBarColor(ControlLook::kFill)
{
	SetViewColor(ControlLook::kPanel);
	SetLowColor(ControlLook::kPanel);
}

BStatusBar::~BStatusBar() = default;

void BStatusBar::Update(float delta, const char* text, const char* trailingText)
{
	if (text != nullptr && text[0] != '\0')
		fText = text;
	if (trailingText != nullptr && trailingText[0] != '\0')
		fTrailingText = trailingText;
	SetValue(fValue + delta);
	Invalidate();
}

// Puts the value back to 0 and the maximum back to 100, even if SetMaxValue had chosen another;
// the bar colour is kept.
void BStatusBar::Reset(const char* label, const char* trailingLabel)
{
	fLabel = label != nullptr ? label : "";
	fTrailingLabel = trailingLabel != nullptr ? trailingLabel : "";
	fText.clear();
	fTrailingText.clear();
	fValue = 0;
	fMax = 100;
	Invalidate();
}

void BStatusBar::SetMaxValue(float max)
{
	// A maximum that is not a positive number could never be reached nor divided by.
	fMax = std::isfinite(max) && max > 0 ? max : 0;
	// Clamps the present value again, so a value of 80 becomes 50 when the maximum drops to 50,
	// and 0 when the maximum is 0.
	SetValue(fValue);
	Invalidate();
}

void BStatusBar::SetValue(float value)
{
	// A NaN would pass through std::clamp unchanged, so the old value is kept instead.
	if (!std::isfinite(value))
		return;
	fValue = std::clamp(value, 0.0f, fMax);
}

void BStatusBar::SetText(const char* text)
{
	fText = text != nullptr ? text : "";
	Invalidate();
}

void BStatusBar::SetTrailingText(const char* text)
{
	fTrailingText = text != nullptr ? text : "";
	Invalidate();
}

void BStatusBar::SetBarColor(rgb_color color)
{
	fBarColor = color;
	Invalidate();
}

float BStatusBar::TextBandHeight() const
{
	font_height height;
	GetFontHeight(&height);
	return std::ceil(height.ascent + height.descent) + 2;
}

BRect BStatusBar::BarFrame() const
{
	BRect bounds = Bounds();
	// The bar starts below the text but keeps 8 units of height in a low view, where it then
	// overlaps the text.
	float top = std::min(bounds.top + TextBandHeight(), bounds.bottom - kMinimumBarHeight);
	return BRect(bounds.left, std::max(bounds.top, top), bounds.right, bounds.bottom);
}

void BStatusBar::Draw(BRect)
{
	BRect bounds = Bounds();
	font_height height;
	GetFontHeight(&height);
	float baseline = std::ceil(height.ascent);
	SetHighColor(ControlLook::kText);
	SetDrawingMode(B_OP_OVER);
	std::string left = fLabel.empty() ? fText : (fText.empty() ? fLabel : fLabel + " " + fText);
	DrawString(left.c_str(), BPoint(bounds.left, baseline));
	std::string right =
	    fTrailingText.empty()
	        ? fTrailingLabel
	        : (fTrailingLabel.empty() ? fTrailingText : fTrailingText + " " + fTrailingLabel);
	float rightWidth = StringWidth(right.c_str());
	float leftEnd = bounds.left + StringWidth(left.c_str()) + kTextGap;
	// Right-aligned, with 1 added because the right edge is itself a pixel; a long left text
	// pushes it outwards instead of being overdrawn.
	DrawString(right.c_str(), BPoint(std::max(leftEnd, bounds.right + 1 - rightWidth), baseline));
	SetDrawingMode(B_OP_COPY);

	BRect bar = BarFrame();
	SetHighColor(ControlLook::kOutline);
	StrokeRect(bar);
	BRect inside = bar.InsetByCopy(1, 1);
	if (!inside.IsValid())
		return;
	SetHighColor(ControlLook::kWhite);
	FillRect(inside);
	// Also keeps the division below away from a maximum of 0.
	if (fMax <= 0 || fValue <= 0)
		return;
	// Width() is one less than the pixels covered: an inside from 1 to 100 has 100 pixels, so 25
	// of 100 fills 25 of them, from 1 to 25.
	float filledWidth = std::round((inside.Width() + 1) * (fValue / fMax));
	if (filledWidth < 1)
		return;
	SetHighColor(fBarColor);
	FillRect(BRect(inside.left, inside.top, inside.left + filledWidth - 1, inside.bottom));
}

void BStatusBar::GetPreferredSize(float* width, float* height)
{
	if (width != nullptr)
		*width = Bounds().Width();
	if (height != nullptr)
		*height = TextBandHeight() + 16;
}
