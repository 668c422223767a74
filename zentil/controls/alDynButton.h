#pragma once

// A push button that stretches with its parent's width.
// Enter and Space send the button's message while it has the keyboard focus.

#include <Button.h>

class alDynButton : public BButton {
public:
	// x2 is the right edge itself, not a width.
	alDynButton(float x1, float y1, float x2, float height, const char* title, BMessage* action);
	virtual ~alDynButton();

	// Takes `action`; the previous message is deleted.
	void ReplaceMessage(BMessage* action);
	virtual void KeyDown(const char* bytes, int32 numBytes) override;

	// The same object as the platform button's own message.
	BMessage* action_message;
};
