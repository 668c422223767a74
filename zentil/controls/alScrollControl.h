#pragma once

// A pair of scroll bars bound to an alControl: a horizontal bar below it, a vertical bar to its
// right, or both, each 14 pixels thick with a pixel's gap. The bars move the control's drawing
// origin instead of scrolling it; the pair keeps their ranges in step with the control's.

class BView;
class BWindow;
class CustomScroll;
class alControl;

class alScrollControl {
public:
	// The bars become children of the target's window, which the constructor locks.
	alScrollControl(alControl* target, bool horizontal, bool vertical);
	// The bars become children of ANY; the caller holds the window's lock.
	alScrollControl(alControl* target, BView* ANY, bool horizontal, bool vertical);
	// Removes the bars and, if the control is still bound to this pair, unbinds it and takes the
	// bars' shift off its drawing origin; the caller holds the window's lock.
	virtual ~alScrollControl();

	virtual void UpdateScrolls();

	BWindow* anywindow;
	BView* anyparentview;
	CustomScroll* hBar;
	CustomScroll* vBar;
	bool HasHorizontal;
	bool HasVertical;
	// The control the bars serve; none when the pair could bind nothing (no window).
	alControl* anyview;

private:
	void Bind(alControl* target, bool horizontal, bool vertical);
	void AddBar(CustomScroll* bar);
};
