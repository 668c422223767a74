/*
 * Makes picture controls at a moving position. Each Add method constructs its control at (x, y)
 * and hands it to Place, which advances the position and adds the control to the window.
 */
#include "alPictureBar.h"

#include "alBitmapButton.h"
#include "alNormalWindow.h"
#include "alSwitchButton.h"

alPictureBar::alPictureBar(float xi, float yi, alNormalWindow* anywin, Direction direction)
    : maximum(0), x(xi), y(yi), Window(anywin), fDirection(direction)
{
}

alPictureBar::~alPictureBar()
{
	Window = nullptr;
}

alSwitchButton* alPictureBar::AddSwitch(const char* f1, const char* f2, BMessage* on, BMessage* off)
{
	return Place(new alSwitchButton(x, y, f1, f2, on, off));
}

alBitmapButton* alPictureBar::AddButton(const char* f1, const char* f2, BMessage* activated)
{
	return Place(new alBitmapButton(x, y, f1, f2, activated));
}

alSwitchButton* alPictureBar::AddSwitch(BBitmap* f1, BBitmap* f2, BMessage* on, BMessage* off)
{
	return Place(new alSwitchButton(x, y, f1, f2, on, off));
}

alBitmapButton* alPictureBar::AddButton(BBitmap* f1, BBitmap* f2, BMessage* activated)
{
	return Place(new alBitmapButton(x, y, f1, f2, activated));
}

template <typename Control> Control* alPictureBar::Place(Control* control)
{
	// Reads the frame after the constructor has fitted it to the picture: at x = 10, a frame width
	// of 25 puts the next control at 37. Without a window the control is only returned.
	if (fDirection == Direction::Across)
		x += control->Frame().Width() + 2;
	else
		y += control->Frame().Height() + 2;
	if (Window != nullptr)
		Window->AddChild(control);
	return control;
}
