/*
 * Runs the switch through the values 0, 3, 2, 4 and back to 0. A press moves a resting value to
 * its pressing value and sends the message, and the release moves it on to the opposite rest.
 * Drawing picks the picture from the current value, so the mouse handlers set the value before
 * they draw.
 */
#include "alSwitchButton.h"

#include <Bitmap.h>
#include <Message.h>

#include "alBitmapButtonFace.h"
#include "zentil.h"

namespace {

enum SwitchValue : int32 { kOff = 0, kOn = 2, kPressingOn = 3, kPressingOff = 4 };

} // namespace

alSwitchButton::alSwitchButton(float x, float y, BMessage* on, BMessage* off)
    : BControl(BRect(x, y, x + 25, y + 25), "alBitmapButton", "alBitmapButton", nullptr,
               B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
      B1(nullptr), B2(nullptr), N1(on), N2(off), backcolor{255, 255, 255, 255}
{
	SetValue(kOff);
}

alSwitchButton::alSwitchButton(float x, float y, const char* f1, const char* f2, BMessage* N1,
                               BMessage* N2)
    : alSwitchButton(x, y, N1, N2)
{
	B1 = zentil::FetchBitmap(f1);
	FitTo(B1);
	B2 = zentil::FetchBitmap(f2);
}

alSwitchButton::alSwitchButton(float x, float y, BBitmap* f1, BBitmap* f2, BMessage* N1,
                               BMessage* N2)
    : alSwitchButton(x, y, N1, N2)
{
	B1 = alBitmapButtonLook::CopyOf(f1);
	FitTo(B1);
	B2 = alBitmapButtonLook::CopyOf(f2);
}

alSwitchButton::~alSwitchButton()
{
	delete B1;
	delete B2;
	// BControl was given no message, so these two are freed here; Invoke sends them without giving
	// them up.
	delete N1;
	delete N2;
}

void alSwitchButton::FitTo(BBitmap* off)
{
	// Only the off picture sets the size. Bounds are one less than the pixel count: 20 pixels give
	// 19 + 6 = 25. A null picture leaves the initial 25.
	if (off != nullptr)
		ResizeTo(off->Bounds().Width() + 6, off->Bounds().Height() + 6);
}

void alSwitchButton::Draw(BRect)
{
	float width = Frame().Width();
	float height = Frame().Height();
	alBitmapButtonFace face{};
	switch (Value()) {
	case kOff:
		face = {true, BRect(0, 0, width - 5, height - 5), B1, BPoint(1, 1),
		        BRect(0, 0, width - 5, height - 5)};
		break;
	case kOn:
		face = {true, BRect(3, 3, width - 2, height - 2), B2, BPoint(4, 4),
		        BRect(3, 3, width - 2, height - 2)};
		break;
	// Both pressing values show the on picture, so turning off changes the picture only on
	// release.
	case kPressingOn:
	case kPressingOff:
		face = {true, BRect(4, 4, width - 2, height - 2), B2, BPoint(5, 5),
		        BRect(4, 4, width - 1, height - 1)};
		break;
	default:
		break;
	}
	alBitmapButtonLook::Draw(this, face);
}

void alSwitchButton::MouseDown(BPoint)
{
	if (!IsEnabled())
		return;
	if (Value() == kOff) {
		SetValue(kPressingOn);
		Draw(Bounds());
		Invoke(N1);
	}
	// A press that has just turned the switch on leaves 3 here, so it cannot flip twice.
	if (Value() == kOn) {
		SetValue(kPressingOff);
		Draw(Bounds());
		Invoke(N2);
	}
}

void alSwitchButton::MouseUp(BPoint)
{
	if (Value() == kPressingOn)
		SetValue(kOn);
	if (Value() == kPressingOff)
		SetValue(kOff);
	Draw(Bounds());
}

void alSwitchButton::MouseMoved(BPoint p, uint32 transit, const BMessage* message)
{
	fToolTip.MouseMoved(p, transit);
	BControl::MouseMoved(p, transit, message);
}

void alSwitchButton::WindowActivated(bool active)
{
	fToolTip.WindowActivated(active);
	BControl::WindowActivated(active);
}
