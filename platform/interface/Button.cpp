/*
 * Draws a push button and turns pointer and key events into Invoke(). The control's value doubles
 * as the pressed look: MouseDown starts tracking and sets it on, MouseMoved switches it as the
 * pointer leaves and returns, and MouseUp clears both before it decides whether to invoke.
 * SetValue repaints only on a change, so moves within the button cost no drawing.
 */
#include <Button.h>

#include <Window.h>

#include <algorithm>
#include <cmath>

#include "ControlLook.h"

namespace {

constexpr float kLabelPadding = 12;
constexpr float kMinimumWidth = 50;
constexpr float kFontPadding = 5;

} // namespace

BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
                 uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags)
{
}

BButton::~BButton() = default;

void BButton::Draw(BRect)
{
	BRect bounds = Bounds();
	bool active = Window() == nullptr || Window()->IsActive();
	BRect face = bounds;
	if (fDefault) {
		SetHighColor(IsEnabled() ? ControlLook::kOutline : ControlLook::kOutlineDisabled);
		StrokeRect(bounds);
		// Leaves a clear pixel between the default outline and the face. GetPreferredSize adds 4,
		// 2 for each side, to make up for it.
		face.InsetBy(2, 2);
	}
	ControlLook::DrawFace(this, face, Value() != 0, IsEnabled());
	if (IsFocus() && active)
		ControlLook::DrawFocusMark(this, face.InsetByCopy(2, 2));
	SetHighColor(IsEnabled() ? ControlLook::kText : ControlLook::kTextDisabled);
	BRect text = face;
	if (Value() != 0)
		text.OffsetBy(1, 1);
	ControlLook::DrawCentredText(this, Label(), text);
}

void BButton::MouseDown(BPoint where)
{
	BControl::MouseDown(where);
	if (!IsEnabled())
		return;
	fTracking = true;
	SetValue(B_CONTROL_ON);
}

void BButton::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	if (fTracking)
		SetValue(Bounds().Contains(where) ? B_CONTROL_ON : B_CONTROL_OFF);
	BControl::MouseMoved(where, transit, dragMessage);
}

void BButton::MouseUp(BPoint where)
{
	if (!fTracking)
		return;
	fTracking = false;
	// The button is already up when Invoke() runs, even if the release was outside or the button
	// was disabled meanwhile.
	SetValue(B_CONTROL_OFF);
	if (IsEnabled() && Bounds().Contains(where))
		Invoke();
}

void BButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && (bytes[0] == B_ENTER || bytes[0] == B_SPACE)) {
		if (IsEnabled())
			Invoke();
		// A disabled button still swallows these keys; BControl does not see them.
		return;
	}
	BControl::KeyDown(bytes, numBytes);
}

void BButton::GetPreferredSize(float* width, float* height)
{
	BFont font;
	GetFont(&font);
	font_height metrics;
	font.GetHeight(&metrics);
	float extra = fDefault ? 4 : 0;
	if (width != nullptr) {
		// A label 30.2 wide gives 31 + 24 = 55; one 10 wide gives 34, raised to 50.
		float labelWidth = Label() != nullptr ? font.StringWidth(Label()) : 0;
		*width = std::max(kMinimumWidth, std::ceil(labelWidth) + 2 * kLabelPadding) + extra;
	}
	if (height != nullptr)
		*height = std::ceil(metrics.ascent + metrics.descent) + 2 * kFontPadding + extra;
}

void BButton::ResizeToPreferred()
{
	float width = 0, height = 0;
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void BButton::MakeDefault(bool isDefault)
{
	if (isDefault == fDefault)
		return;
	fDefault = isDefault;
	if (isDefault && Window() != nullptr && Window()->CurrentFocus() == nullptr)
		MakeFocus(true);
	Invalidate();
}
