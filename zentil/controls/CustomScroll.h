#pragma once

// A scroll bar of an alScrollControl pair: a new value moves the control's drawing origin to
// minus the value and tells the control, instead of scrolling the target the usual way.

#include <ScrollBar.h>

class alScrollControl;

class CustomScroll : public BScrollBar {
public:
	CustomScroll(alScrollControl* mom, BRect r, const char* name, BView* any, float min, float max,
	             orientation direction);
	// Takes the bar out of its parent first.
	virtual ~CustomScroll();

	virtual void ValueChanged(float value) override;

	alScrollControl* Mutter;
};
