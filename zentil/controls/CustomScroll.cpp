/*
 * Carries a bar's new value to the control reached through Mutter: origin first, then a redraw,
 * then the notice. Without such a control the change is ignored.
 */
#include "CustomScroll.h"

#include "alControl.h"
#include "alScrollControl.h"

CustomScroll::CustomScroll(alScrollControl* mom, BRect r, const char* name, BView* any, float min,
                           float max, orientation direction)
    : BScrollBar(r, name, any, min, max, direction), Mutter(mom)
{
}

CustomScroll::~CustomScroll()
{
	RemoveSelf();
}

void CustomScroll::ValueChanged(float value)
{
	alControl* control = Mutter != nullptr ? Mutter->anyview : nullptr;
	if (control == nullptr)
		return;
	// Starting from the current origin keeps the other bar's shift.
	BPoint origin = control->Origin();
	if (Orientation() == B_HORIZONTAL)
		origin.x = -value;
	else
		origin.y = -value;
	control->SetOrigin(origin);
	control->Invalidate();
	if (Orientation() == B_HORIZONTAL)
		control->NewHScrollValue(value);
	else
		control->NewVScrollValue(value);
}
