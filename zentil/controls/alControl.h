#pragma once

// The base of the controls that draw a content area larger than themselves: scroll ranges that a
// bound scroll-bar pair passes on, a custom cursor, and an optional tool tip. Such a control draws
// in content coordinates; mouse points reach it without the scroll shift, so it adds GetScrollX()
// and GetScrollY() itself.

#include <Control.h>
#include <String.h>

class alScrollControl;
class alToolTip;
class BCursor;

class alControl : public BControl {
public:
	alControl(float x1, float y1, float x2, float y2, const char* name, const char* label,
	          BMessage* message, uint32 resMode, uint32 flags);
	virtual ~alControl();

	virtual float GetScrollX();
	virtual float GetScrollY();
	// Called after a bar has moved, with its new value.
	virtual void NewHScrollValue(float value);
	virtual void NewVScrollValue(float value);

	// Reacts only when the transit code changes: tool tip and cursor.
	virtual void MouseMoved(BPoint p, uint32 transit, const BMessage* message) override;
	virtual void WindowActivated(bool active) override;

	// Hands the scroll ranges to the bound pair, if any.
	void CheckBars();
	void MakeAttached();
	bool IsAttached();
	// Takes the platform's cursor data; the cursor shows while the pointer is over the control.
	void SetCursor(void* buf);

	void ActivateToolTip(const char* tip);
	void DeactivateToolTip();
	void SetToolTipStyle(int style);
	void CheckToolTip(int transit, BPoint p);

	BString* ToolTipText;
	int tooltipstyle;
	bool showagain;
	bool tooltipinited;
	bool isattached;
	alToolTip* floater;
	float x_minRange;
	float x_maxRange;
	float y_minRange;
	float y_maxRange;
	alScrollControl* Parent;
	bool HasScroller;
	uint32 oldtransit;
	BCursor* custom_cursor;

private:
	void RemoveToolTip();
	bool fSeenTransit = false;
};
