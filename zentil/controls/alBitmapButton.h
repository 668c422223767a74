#pragma once

// A push button that shows a picture: pressing shows it pushed in, releasing sends its message.
// The value is 0 released and 1 pressed.

#include <Control.h>

#include "alToolTipHost.h"

class BBitmap;

class alBitmapButton : public BControl {
public:
	// The pictures are read from image files; one that cannot be read stays null.
	alBitmapButton(float x, float y, const char* f1, const char* f2, BMessage* activated);
	// Copies of the caller's pictures.
	alBitmapButton(float x, float y, BBitmap* f1, BBitmap* f2, BMessage* activated);
	virtual ~alBitmapButton();

	virtual void Draw(BRect updateRect) override;
	virtual void MouseDown(BPoint p) override;
	virtual void MouseUp(BPoint p) override;
	virtual void MouseMoved(BPoint p, uint32 transit, const BMessage* message) override;
	virtual void WindowActivated(bool active) override;

	// The tool tip that names what the button does; none while the text is empty.
	void SetToolTip(const char* tip) { fToolTip.SetText(tip); }
	const alToolTipHost& ToolTip() const { return fToolTip; }

	BBitmap* B1;
	BBitmap* B2;
	// Owned by the platform control as its own message.
	BMessage* Nachricht;
	rgb_color backcolor;

private:
	alToolTipHost fToolTip{this};
	alBitmapButton(float x, float y, BMessage* activated);
	// Sizes the button to its released picture, 25 × 25 without one.
	void FitTo(BBitmap* released);
};
