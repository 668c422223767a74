/*
 * Places scroll bars beside a control and links the two sides: the control's Parent names the
 * pair, and anyview names the control. Both constructors lead to Bind, which makes the bars, and
 * UpdateScrolls later hands them changed ranges. The destructor undoes the link.
 */
#include "alScrollControl.h"

#include <Window.h>

#include "CustomScroll.h"
#include "alControl.h"

alScrollControl::alScrollControl(alControl* target, bool horizontal, bool vertical)
    : anywindow(target->Window()), anyparentview(nullptr), hBar(nullptr), vBar(nullptr),
      HasHorizontal(false), HasVertical(false), anyview(nullptr)
{
	// Without a lockable window nothing is bound: the bars and anyview stay null, which
	// UpdateScrolls and the destructor test for.
	if (anywindow == nullptr || !anywindow->Lock())
		return;
	Bind(target, horizontal, vertical);
	anywindow->Unlock();
}

alScrollControl::alScrollControl(alControl* target, BView* ANY, bool horizontal, bool vertical)
    : anywindow(nullptr), anyparentview(ANY), hBar(nullptr), vBar(nullptr), HasHorizontal(false),
      HasVertical(false), anyview(nullptr)
{
	// With anywindow left null, AddBar falls through to the parent view.
	Bind(target, horizontal, vertical);
}

alScrollControl::~alScrollControl()
{
	// Noted before the pointers are cleared, since they decide which axes of the origin are reset
	// below.
	bool movedX = hBar != nullptr;
	bool movedY = vBar != nullptr;
	delete hBar;
	delete vBar;
	hBar = nullptr;
	vBar = nullptr;
	// A control bound to another pair since then is that pair's to unbind.
	if (anyview == nullptr || anyview->Parent != this)
		return;
	// Unbound, the control reads scroll values of 0, so it must also draw unshifted.
	BPoint origin = anyview->Origin();
	if (movedX)
		origin.x = 0;
	if (movedY)
		origin.y = 0;
	if (origin != anyview->Origin()) {
		anyview->SetOrigin(origin);
		anyview->Invalidate();
	}
	anyview->Parent = nullptr;
	anyview->HasScroller = false;
}

void alScrollControl::UpdateScrolls()
{
	if (anyview == nullptr)
		return;
	if (hBar != nullptr)
		hBar->SetRange(anyview->x_minRange, anyview->x_maxRange);
	if (vBar != nullptr)
		vBar->SetRange(anyview->y_minRange, anyview->y_maxRange);
}

void alScrollControl::Bind(alControl* target, bool horizontal, bool vertical)
{
	anyview = target;
	// An earlier pair is simply replaced here. Its destructor then finds another pair in Parent
	// and leaves the control alone.
	target->Parent = this;
	target->HasScroller = true;
	HasHorizontal = horizontal;
	HasVertical = vertical;
	BRect frame = target->Frame();
	if (horizontal) {
		// A target frame of (10, 10, 110, 60) gives a horizontal bar at (10, 61, 110, 75).
		hBar = new CustomScroll(
		    this,
		    BRect(frame.left, frame.bottom + 1, frame.left + frame.Width(), frame.bottom + 15),
		    "no name", target, target->x_minRange, target->x_maxRange, B_HORIZONTAL);
		hBar->SetRange(target->x_minRange, target->x_maxRange);
		AddBar(hBar);
	}
	if (vertical) {
		vBar = new CustomScroll(
		    this, BRect(frame.right + 1, frame.top, frame.right + 15, frame.top + frame.Height()),
		    "no name", target, target->y_minRange, target->y_maxRange, B_VERTICAL);
		vBar->SetRange(target->y_minRange, target->y_maxRange);
		AddBar(vBar);
	}
}

void alScrollControl::AddBar(CustomScroll* bar)
{
	if (anywindow != nullptr)
		anywindow->AddChild(bar);
	else if (anyparentview != nullptr)
		anyparentview->AddChild(bar);
}
