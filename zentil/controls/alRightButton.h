#pragma once

// A push button that follows its parent's right edge.
// Enter and Space send the button's message while it has the keyboard focus.

#include "alTextButton.h"

class alRightButton : public alTextButton {
public:
	alRightButton(float x1, float y1, float width, float height, const char* title,
	              BMessage* action);
	// 100 × 20 at first, then the preferred size for the label.
	alRightButton(float x1, float y1, const char* title, BMessage* action);
};
