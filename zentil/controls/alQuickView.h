#pragma once

// A view whose drawing, mouse buttons and keys go to plain functions that its owner sets. Each
// event has a flag; while it is off the event is swallowed, not passed on to the platform.

#include <View.h>

class alQuickView : public BView {
public:
	// The frame is given as two corners, not as a size.
	alQuickView(float x1, float y1, float x2, float y2);
	virtual ~alQuickView();

	virtual void Draw(BRect restricted) override;
	virtual void MouseDown(BPoint p) override;
	virtual void MouseUp(BPoint p) override;
	virtual void KeyDown(const char* what, int32 code) override;
	virtual void KeyUp(const char* what, int32 code) override;
	// Draws at once, outside the update cycle; the caller holds the window's lock.
	virtual void Refresh();

	void* DataServer;
	bool DoDraw;
	bool DoMouseDown;
	bool DoMouseUp;
	bool DoKeyDown;
	bool DoKeyUp;
	void (*userDraw)(alQuickView* view);
	void (*userMouseDown)(alQuickView* view, BPoint p);
	void (*userMouseUp)(alQuickView* view, BPoint p);
	void (*userKeyDown)(alQuickView* view, const char* what, int32 code);
	void (*userKeyUp)(alQuickView* view, const char* what, int32 code);
};
