#pragma once

// The tool tip of a control that is no alControl, such as the toolbar's picture buttons: it
// opens as the pointer enters the control in an active window, as an alControl's does, and goes
// when the pointer leaves, the window loses the focus or the control goes.

#include <Point.h>
#include <String.h>

class BView;
class alToolTip;

class alToolTipHost {
public:
	explicit alToolTipHost(BView* owner) : fOwner(owner) {}
	~alToolTipHost();
	alToolTipHost(const alToolTipHost&) = delete;
	alToolTipHost& operator=(const alToolTipHost&) = delete;

	// An empty text shows no tip.
	void SetText(const char* tip);
	const char* Text() const { return fText.String(); }
	bool IsShowing() const { return fTip != nullptr; }

	// From the owner's hooks of the same names.
	void MouseMoved(BPoint where, uint32 transit);
	void WindowActivated(bool active);

private:
	void Remove();

	BView* fOwner;
	BString fText;
	alToolTip* fTip = nullptr;
};
