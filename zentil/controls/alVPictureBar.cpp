/*
 * Builds picture controls down a column and hands them to a window. Each adder constructs its
 * control at the current x and y and passes it to Place, which moves y on while x stays fixed, so
 * the order of calls is the order from top to bottom.
 */
#include "alVPictureBar.h"

#include "alBitmapButton.h"
#include "alNormalWindow.h"
#include "alSwitchButton.h"

alVPictureBar::alVPictureBar(float xi, float yi, alNormalWindow* anywin)
    : maximum(0), x(xi), y(yi), Window(anywin)
{
}

alVPictureBar::~alVPictureBar()
{
	Window = nullptr;
}

alSwitchButton* alVPictureBar::AddSwitch(const char* f1, const char* f2, BMessage* on,
                                         BMessage* off)
{
	return Place(new alSwitchButton(x, y, f1, f2, on, off));
}

alBitmapButton* alVPictureBar::AddButton(const char* f1, const char* f2, BMessage* activated)
{
	return Place(new alBitmapButton(x, y, f1, f2, activated));
}

alSwitchButton* alVPictureBar::AddSwitch(BBitmap* f1, BBitmap* f2, BMessage* on, BMessage* off)
{
	return Place(new alSwitchButton(x, y, f1, f2, on, off));
}

alBitmapButton* alVPictureBar::AddButton(BBitmap* f1, BBitmap* f2, BMessage* activated)
{
	return Place(new alBitmapButton(x, y, f1, f2, activated));
}

template <typename Control> Control* alVPictureBar::Place(Control* control)
{
	// Uses the height the control has after fitting itself to its picture. A control 25 high at y
	// 10 puts the next one at 37.
	y += control->Frame().Height() + 2;
	if (Window != nullptr)
		Window->AddChild(control);
	return control;
}
