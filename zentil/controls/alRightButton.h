#pragma once

// A push button that follows its parent's right edge.
// Enter and Space send the button's message while it has the keyboard focus.

#include <Button.h>

class alRightButton : public BButton {
public:
	alRightButton(float x1, float y1, float width, float height, const char* title,
	              BMessage* action);
	// 100 × 20 at first, then the preferred size for the label.
	alRightButton(float x1, float y1, const char* title, BMessage* action);
	virtual ~alRightButton();

	// Takes `action`; the previous message is deleted.
	void ReplaceMessage(BMessage* action);
	virtual void KeyDown(const char* bytes, int32 numBytes) override;

	// The same object as the platform button's own message.
	BMessage* action_message;
};
