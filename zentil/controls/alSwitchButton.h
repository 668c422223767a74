#pragma once

// A picture switch: each press flips it between off and on and sends the message for the new
// state at once. Values: 0 off, 3 being pressed on, 2 on, 4 being pressed off.

#include <Control.h>

#include "alToolTipHost.h"

class BBitmap;

class alSwitchButton : public BControl {
public:
	// The pictures are read from image files; one that cannot be read stays null.
	alSwitchButton(float x, float y, const char* f1, const char* f2, BMessage* N1, BMessage* N2);
	// Copies of the caller's pictures.
	alSwitchButton(float x, float y, BBitmap* f1, BBitmap* f2, BMessage* N1, BMessage* N2);
	virtual ~alSwitchButton();

	virtual void Draw(BRect updateRect) override;
	virtual void MouseDown(BPoint p) override;
	// Completes a press even when the switch was disabled meanwhile.
	virtual void MouseUp(BPoint p) override;
	virtual void MouseMoved(BPoint p, uint32 transit, const BMessage* message) override;
	virtual void WindowActivated(bool active) override;

	// The tool tip that names what the button does; none while the text is empty.
	void SetToolTip(const char* tip) { fToolTip.SetText(tip); }
	const alToolTipHost& ToolTip() const { return fToolTip; }

	BBitmap* B1;
	BBitmap* B2;
	// Sent when the switch turns on, and when it turns off.
	BMessage* N1;
	BMessage* N2;
	rgb_color backcolor;

private:
	alToolTipHost fToolTip{this};
	alSwitchButton(float x, float y, BMessage* on, BMessage* off);
	void FitTo(BBitmap* off);
};
