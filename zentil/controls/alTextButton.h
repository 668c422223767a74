#pragma once

// What the three text buttons (alLeftButton, alRightButton, alDynButton) are: the platform's push
// button named "AnyButton", whose message Enter and Space send while it has the keyboard focus.
// They differ only in how their frame is given and in the edges they follow.

#include <Button.h>

class alTextButton : public BButton {
public:
	virtual ~alTextButton();

	// Takes `action`; the previous message is deleted.
	void ReplaceMessage(BMessage* action);
	virtual void KeyDown(const char* bytes, int32 numBytes) override;

	// The same object as the platform button's own message.
	BMessage* action_message;

protected:
	alTextButton(BRect frame, const char* title, BMessage* action, uint32 resizingMode,
	             uint32 flags);
	// The frame (x1, y1, x1 + width, y1 + height), following the top and the given side.
	alTextButton(float x1, float y1, float width, float height, const char* title, BMessage* action,
	             uint32 side);
	// 100 × 20 at first, then the preferred size for the label.
	alTextButton(float x1, float y1, const char* title, BMessage* action, uint32 side);
};
