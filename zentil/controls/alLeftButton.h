#pragma once

// A push button that stays at its left and top edges.
// Enter and Space send the button's message while it has the keyboard focus.

#include "alTextButton.h"

class alLeftButton : public alTextButton {
public:
	alLeftButton(float x1, float y1, float width, float height, const char* title,
	             BMessage* action);
	// 100 × 20 at first, then the preferred size for the label.
	alLeftButton(float x1, float y1, const char* title, BMessage* action);
};
