#pragma once

// A tool tip: a small borderless window with a control's text, 20 pixels right of and below the
// pointer, floating above the control's window. Deleting the tip closes its window, unless a
// click on the tip closed it already; either side may come first.

#include <Point.h>

#include <mutex>

class BMessage;
class BString;
class alControl;
class alHandler;
class alNormalWindow;
class alQuickView;

class alToolTip {
public:
	// Builds the window for `tip` at the screen point p without showing it; `style` is unused.
	alToolTip(BString* tip, int style, BPoint p);
	~alToolTip();

	alControl* Invokator;
	alNormalWindow* TTWindow;
	BString* tipx;
	alQuickView* view;
	int timeleft;
	int buildup;
	float offset;
	alQuickView* qView;

	// Called on the tip's thread by a click: true when the click may close the window, false
	// when the tip's removal has taken the window over already.
	bool ClaimWindowForClick();

private:
	// Whoever claims first (a click on the tip, or the tip's removal) closes the window.
	bool Claim();

	std::mutex fClaimLock;
	bool fWindowClaimed = false;
};

// The tip window's handler function: it ignores every message.
void ToolTipHandler(BMessage* message, alHandler* handler);
// The tip view's drawing function: the text in black at (5, offset).
void ToolTipDraw(alQuickView* me);
// The tip view's mouse-down function: a click closes the tip's window.
void KillToolTipOnMouseAction(alQuickView* me, BPoint p);
