#pragma once

// A push button that stretches with its parent's width.
// Enter and Space send the button's message while it has the keyboard focus.

#include "alTextButton.h"

class alDynButton : public alTextButton {
public:
	// x2 is the right edge itself, not a width.
	alDynButton(float x1, float y1, float x2, float height, const char* title, BMessage* action);
};
