#pragma once

// A horizontal or vertical scroll bar: an arrow at each end, a trough, and a thumb whose length
// shows the proportion (set, or the target's visible part of its whole). Arrows step, clicks on
// the trough page, the thumb drags. Every change of the value calls ValueChanged once; by
// default that moves the target's drawing origin to minus the value.
//
// The bar tells its target about itself, so BView::ScrollBar finds it wherever it stands.

#include <memory>

#include <View.h>

class PressRepeater;

class BScrollBar : public BView {
public:
	BScrollBar(BRect frame, const char* name, BView* target, float min, float max,
	           orientation direction);
	virtual ~BScrollBar();

	virtual void ValueChanged(float newValue);
	// Held within the range; a value that is not a number is ignored.
	void SetValue(float value);
	float Value() const { return fValue; }
	// A part of the whole in (0, 1]; 0 or less goes back to the target's own proportion.
	void SetProportion(float proportion);
	float Proportion() const;
	// A maximum below the minimum is taken as the minimum: the bar cannot move then.
	void SetRange(float min, float max);
	void GetRange(float* min, float* max) const;
	void SetSteps(float smallStep, float largeStep);
	void GetSteps(float* smallStep, float* largeStep) const;
	void SetTarget(BView* target);
	BView* Target() const { return fTarget; }
	orientation Orientation() const { return fOrientation; }

	// The parts, in the bar's coordinates.
	BRect ThumbFrame() const;
	BRect TroughFrame() const;

	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
	void MouseUp(BPoint where) override;
	void AttachedToWindow() override;
	void DetachedFromWindow() override;
	// The wheel over the bar moves it along its own direction.
	void MessageReceived(BMessage* message) override;

	// Platform-internal: moves the value by wheel notches, a few small steps each. A trackpad's
	// fractions add up until they make whole pixels, so the target always moves by whole ones.
	void ScrollByWheel(float notches);

private:
	enum class Part { None, StartArrow, EndArrow, TroughBefore, TroughAfter, Thumb };

	Part PartAt(BPoint point) const;
	void Press(Part part);
	void StopRepeating();
	float Along(BPoint point) const { return fOrientation == B_HORIZONTAL ? point.x : point.y; }
	float Thickness() const;
	float ThumbLength() const;
	void DrawArrow(BRect rect, bool towardsStart, bool enabled);
	void Register(bool on);
	bool TargetInWindow() const;
	bool CanMove() const { return fMax > fMin; }

	BView* fTarget;
	orientation fOrientation;
	float fValue = 0;
	float fMin = 0;
	float fMax = 0;
	float fProportion = 0;
	float fSmallStep = 0;
	float fLargeStep = 0;
	bool fDragging = false;
	float fGrab = 0;
	float fWheelRemainder = 0;
	Part fHeld = Part::None;
	BPoint fPointer; // where the pointer is while a press repeats
	std::unique_ptr<PressRepeater> fRepeater;
};
