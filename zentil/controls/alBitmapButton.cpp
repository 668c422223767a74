/*
 * A button that keeps two pictures of its own and paints the one its value selects. Both public
 * constructors go through the private one, then fill B1 and B2; B1 alone sets the size. Pressing
 * and releasing change the value and repaint at once through Draw, and releasing then sends the
 * message.
 */
#include "alBitmapButton.h"

#include <Bitmap.h>

#include "alBitmapButtonFace.h"
#include "zentil.h"

alBitmapButton::alBitmapButton(float x, float y, BMessage* activated)
    : BControl(BRect(x, y, x + 25, y + 25), "alBitmapButton", "alBitmapButton", activated,
               B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
      B1(nullptr), B2(nullptr), Nachricht(activated), backcolor{255, 255, 255, 255}
{
	SetValue(0);
}

alBitmapButton::alBitmapButton(float x, float y, const char* f1, const char* f2,
                               BMessage* activated)
    : alBitmapButton(x, y, activated)
{
	B1 = zentil::FetchBitmap(f1);
	FitTo(B1);
	B2 = zentil::FetchBitmap(f2);
}

alBitmapButton::alBitmapButton(float x, float y, BBitmap* f1, BBitmap* f2, BMessage* activated)
    : alBitmapButton(x, y, activated)
{
	B1 = alBitmapButtonLook::CopyOf(f1);
	FitTo(B1);
	B2 = alBitmapButtonLook::CopyOf(f2);
}

alBitmapButton::~alBitmapButton()
{
	delete B1;
	delete B2;
}

void alBitmapButton::FitTo(BBitmap* released)
{
	if (released != nullptr)
		ResizeTo(released->Bounds().Width() + 6, released->Bounds().Height() + 6);
	else
		ResizeTo(25, 25);
}

void alBitmapButton::Draw(BRect)
{
	float width = Frame().Width();
	float height = Frame().Height();
	// Any value but 0 and 1 leaves the face zeroed, with drawn false. For a frame width of 25 the
	// face spans 0 to 20 released and 3 to 23 pressed, so face and picture move 3 pixels together.
	alBitmapButtonFace face{};
	if (Value() == 0)
		face = {true, BRect(0, 0, width - 5, height - 5), B1, BPoint(1, 1),
		        BRect(0, 0, width - 5, height - 5)};
	else if (Value() == 1)
		face = {true, BRect(3, 3, width - 2, height - 2), B2, BPoint(4, 4),
		        BRect(3, 3, width - 2, height - 2)};
	alBitmapButtonLook::Draw(this, face);
}

void alBitmapButton::MouseDown(BPoint)
{
	if (!IsEnabled())
		return;
	SetValue(1);
	Draw(Bounds());
}

void alBitmapButton::MouseUp(BPoint)
{
	if (!IsEnabled())
		return;
	SetValue(0);
	Draw(Bounds());
	// Invoke sends a copy, so the same message serves the next press.
	Invoke(Nachricht);
}

void alBitmapButton::MouseMoved(BPoint p, uint32 transit, const BMessage* message)
{
	fToolTip.MouseMoved(p, transit);
	BControl::MouseMoved(p, transit, message);
}

void alBitmapButton::WindowActivated(bool active)
{
	fToolTip.WindowActivated(active);
	BControl::WindowActivated(active);
}
