/*
 * Builds picture controls at a running position and hands them to a window. Each adder constructs
 * its control at the current x and y and passes it to Place, which moves x on, so the order of
 * calls is the order from left to right.
 */
#include "alHPictureBar.h"

#include "alBitmapButton.h"
#include "alNormalWindow.h"
#include "alSwitchButton.h"

alHPictureBar::alHPictureBar(float xi, float yi, alNormalWindow* anywin)
    : maximum(0), x(xi), y(yi), Window(anywin)
{
}

alHPictureBar::~alHPictureBar()
{
	Window = nullptr;
}

alSwitchButton* alHPictureBar::AddSwitch(const char* f1, const char* f2, BMessage* on,
                                         BMessage* off)
{
	return Place(new alSwitchButton(x, y, f1, f2, on, off));
}

alBitmapButton* alHPictureBar::AddButton(const char* f1, const char* f2, BMessage* activated)
{
	return Place(new alBitmapButton(x, y, f1, f2, activated));
}

alSwitchButton* alHPictureBar::AddSwitch(BBitmap* f1, BBitmap* f2, BMessage* on, BMessage* off)
{
	return Place(new alSwitchButton(x, y, f1, f2, on, off));
}

alBitmapButton* alHPictureBar::AddButton(BBitmap* f1, BBitmap* f2, BMessage* activated)
{
	return Place(new alBitmapButton(x, y, f1, f2, activated));
}

template <typename Control> Control* alHPictureBar::Place(Control* control)
{
	// Read from the finished control, because a switch resizes itself to its picture. A control 25
	// wide at x 10 puts the next one at 37.
	x += control->Frame().Width() + 2;
	if (Window != nullptr)
		Window->AddChild(control);
	return control;
}
