#pragma once

// A push button. A press shows it down while the pointer stays over it; the release over it sends
// the message. Enter or Space send it too while the button has the keyboard focus. The default
// button of a window wears a second outline.

#include <Control.h>

class BButton : public BControl {
public:
	BButton(BRect frame, const char* name, const char* label, BMessage* message,
	        uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	        uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BButton();

	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
	void MouseUp(BPoint where) override;
	void KeyDown(const char* bytes, int32 numBytes) override;
	void GetPreferredSize(float* width, float* height) override;
	void ResizeToPreferred() override;

	// The default button also takes the focus when nothing else in the window has it.
	virtual void MakeDefault(bool isDefault);
	bool IsDefault() const { return fDefault; }

private:
	bool fTracking = false;
	bool fDefault = false;
};
