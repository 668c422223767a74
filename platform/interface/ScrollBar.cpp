/*
 * Turns clicks, drags, held presses and wheel turns into a value between fMin and fMax, and shows
 * it as a thumb. These inputs all end in SetValue, which clamps, redraws and calls ValueChanged,
 * whose default shifts the target's drawing origin. A held press is repeated by a PressRepeater,
 * whose messages return through MessageReceived, so the value is not changed on the repeater's
 * thread. ThumbFrame and the drag code in MouseMoved are inverse mappings and have to stay in
 * step.
 */
#include <ScrollBar.h>

#include <Message.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

#include "ControlLook.h"
#include "PressRepeater.h"

namespace {

constexpr float kMinimumThumb = 12;
// Steps when none were set: an arrow moves a line of text, a page the target's visible part.
constexpr float kDefaultSmallStep = 16;
constexpr float kDefaultLargeFraction = 0.9f;
// One wheel notch moves three small steps, as desktop toolkits do.
constexpr float kSmallStepsPerNotch = 3;
// A held arrow or trough repeats after a pause, then quickly, as desktop toolkits do.
constexpr bigtime_t kRepeatDelay = 300000;
constexpr bigtime_t kRepeatInterval = 50000;
constexpr uint32 kRepeatPress = 'sbRp';

bool Contains(const BView* view, const BView* wanted)
{
	// Searches the whole subtree by comparing addresses. The wanted view is never dereferenced, so
	// the pointer may be stale.
	for (int32 i = 0; i < view->CountChildren(); i++) {
		const BView* child = view->ChildAt(i);
		if (child == wanted || Contains(child, wanted))
			return true;
	}
	return false;
}

} // namespace

BScrollBar::BScrollBar(BRect frame, const char* name, BView* target, float min, float max,
                       orientation direction)
    : BView(frame, name,
            direction == B_HORIZONTAL ? B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM
                                      : B_FOLLOW_RIGHT | B_FOLLOW_TOP_BOTTOM,
            B_WILL_DRAW | B_FRAME_EVENTS),
      fTarget(target), fOrientation(direction)
{
	SetViewColor(ControlLook::kPanel);
	SetRange(min, max);
	Register(true);
}

BScrollBar::~BScrollBar()
{
	// The repeater's messages are addressed to this view, so its thread ends before the view does.
	StopRepeating();
	if (Window() != nullptr && TargetInWindow())
		Register(false);
}

void BScrollBar::Register(bool on)
{
	if (fTarget == nullptr)
		return;
	// Switching off clears the target's entry only while it still names this bar, so another bar
	// that has taken the place stays registered.
	if (on)
		fTarget->SetScrollBarFor(fOrientation, this);
	else if (fTarget->ScrollBar(fOrientation) == this)
		fTarget->SetScrollBarFor(fOrientation, nullptr);
}

// The target may already be gone when the bar leaves; it is touched only while it is found in
// the bar's window.
bool BScrollBar::TargetInWindow() const
{
	BWindow* window = Window();
	if (window == nullptr || fTarget == nullptr)
		return false;
	for (int32 i = 0; i < window->CountChildren(); i++) {
		if (window->ChildAt(i) == fTarget || Contains(window->ChildAt(i), fTarget))
			return true;
	}
	return false;
}

void BScrollBar::AttachedToWindow()
{
	// Repeats what the constructor did, because DetachedFromWindow withdraws the registration.
	Register(true);
	BView::AttachedToWindow();
}

void BScrollBar::DetachedFromWindow()
{
	StopRepeating();
	if (TargetInWindow())
		Register(false);
	BView::DetachedFromWindow();
}

void BScrollBar::ValueChanged(float newValue)
{
	// A target in a different window is left alone. Two views without a window compare equal here,
	// so scrolling works before they are attached.
	if (fTarget == nullptr || fTarget->Window() != Window())
		return;
	BPoint origin = fTarget->Origin();
	// Only the bar's own axis changes, so a horizontal and a vertical bar can share one target. A
	// value of 40 puts the origin at -40.
	if (fOrientation == B_HORIZONTAL)
		origin.x = -newValue;
	else
		origin.y = -newValue;
	fTarget->SetOrigin(origin);
	fTarget->Invalidate();
}

void BScrollBar::SetValue(float value)
{
	if (std::isnan(value))
		return;
	value = std::clamp(value, fMin, fMax);
	if (value == fValue)
		return;
	// The value is stored before ValueChanged runs, so an override that sets the same value again
	// returns at the test above instead of recursing.
	fValue = value;
	Invalidate();
	ValueChanged(value);
}

void BScrollBar::SetProportion(float proportion)
{
	// Zero stands for unset, and Proportion then works it out from the target.
	fProportion = std::isfinite(proportion) ? std::min(proportion, 1.0f) : 0;
	Invalidate();
}

float BScrollBar::Proportion() const
{
	if (fProportion > 0)
		return fProportion;
	if (fTarget == nullptr)
		return 0;
	BRect bounds = fTarget->Bounds();
	// The edges are inclusive, hence the 1. The range counts what does not fit: 100 visible pixels
	// and a range of 300 give 100 / 400, a thumb of a quarter of the trough.
	float visible = (fOrientation == B_HORIZONTAL ? bounds.Width() : bounds.Height()) + 1;
	float range = fMax - fMin;
	return visible > 0 ? visible / (visible + range) : 0;
}

void BScrollBar::SetRange(float min, float max)
{
	if (!std::isfinite(min) || !std::isfinite(max))
		return;
	fMin = min;
	// std::clamp requires ordered bounds, here and in SetValue.
	fMax = std::max(min, max);
	Invalidate();
	// A value still inside the new range causes no call. Going from 0..100 to 0..50 with the value
	// at 80 moves it to 50 and reports that once.
	float held = std::clamp(fValue, fMin, fMax);
	if (held != fValue) {
		fValue = held;
		ValueChanged(held);
	}
}

void BScrollBar::GetRange(float* min, float* max) const
{
	if (min != nullptr)
		*min = fMin;
	if (max != nullptr)
		*max = fMax;
}

void BScrollBar::SetSteps(float smallStep, float largeStep)
{
	fSmallStep = std::isfinite(smallStep) ? std::max(0.0f, smallStep) : 0;
	fLargeStep = std::isfinite(largeStep) ? std::max(0.0f, largeStep) : 0;
}

void BScrollBar::GetSteps(float* smallStep, float* largeStep) const
{
	// A stored step of 0 means unset. A target 205 wide then pages by floor(184.5) = 184, and
	// without a visible target a page is ten small steps, 160 by default.
	float small = fSmallStep > 0 ? fSmallStep : kDefaultSmallStep;
	float large = fLargeStep;
	if (large <= 0) {
		float visible = 0;
		if (fTarget != nullptr) {
			BRect bounds = fTarget->Bounds();
			visible = fOrientation == B_HORIZONTAL ? bounds.Width() : bounds.Height();
		}
		large = visible > 0 ? std::floor(visible * kDefaultLargeFraction) : 10 * small;
	}
	if (smallStep != nullptr)
		*smallStep = small;
	if (largeStep != nullptr)
		*largeStep = large;
}

void BScrollBar::SetTarget(BView* target)
{
	// Without a window there is nowhere to look for the old target, so it must still exist at that
	// point.
	if (Window() == nullptr || TargetInWindow())
		Register(false);
	fTarget = target;
	Register(true);
}

float BScrollBar::Thickness() const
{
	BRect bounds = Bounds();
	return (fOrientation == B_HORIZONTAL ? bounds.Height() : bounds.Width()) + 1;
}

BRect BScrollBar::TroughFrame() const
{
	BRect bounds = Bounds();
	// Each arrow is a square, as long as the bar is thick, and the trough is what remains between
	// them.
	float arrow = Thickness();
	if (fOrientation == B_HORIZONTAL)
		return BRect(bounds.left + arrow, bounds.top, bounds.right - arrow, bounds.bottom);
	return BRect(bounds.left, bounds.top + arrow, bounds.right, bounds.bottom - arrow);
}

float BScrollBar::ThumbLength() const
{
	BRect trough = TroughFrame();
	float length = (fOrientation == B_HORIZONTAL ? trough.Width() : trough.Height()) + 1;
	// Short thumbs are raised to 12 so they can still be grabbed: a trough of 100 with proportion
	// 0.05 would give 5. The inner minimum keeps the bounds ordered when the trough itself is
	// shorter than 12.
	return std::clamp(std::round(length * Proportion()), std::min(kMinimumThumb, length), length);
}

BRect BScrollBar::ThumbFrame() const
{
	BRect trough = TroughFrame();
	// CanMove also rules out a zero range, which is the divisor below.
	if (!CanMove() || !trough.IsValid())
		return BRect();
	float length = ThumbLength();
	// Travel is the room the thumb's start can move in. A trough of 100 with a thumb of 25 leaves
	// 75, so value 100 in 0..300 starts the thumb 25 pixels in.
	float travel = (fOrientation == B_HORIZONTAL ? trough.Width() : trough.Height()) + 1 - length;
	float start = std::round(travel * (fValue - fMin) / (fMax - fMin));
	if (fOrientation == B_HORIZONTAL)
		return BRect(trough.left + start, trough.top, trough.left + start + length - 1,
		             trough.bottom);
	return BRect(trough.left, trough.top + start, trough.right, trough.top + start + length - 1);
}

void BScrollBar::DrawArrow(BRect rect, bool towardsStart, bool enabled)
{
	ControlLook::DrawFace(this, rect, false, enabled);
	SetHighColor(enabled ? ControlLook::kOutline : ControlLook::kOutlineDisabled);
	float middleX = std::floor((rect.left + rect.right) / 2);
	float middleY = std::floor((rect.top + rect.bottom) / 2);
	float size = std::max(1.0f, std::floor(Thickness() / 4));
	// Builds the triangle from parallel lines, each reaching one pixel further to both sides than
	// the last. In a bar 16 thick, size is 4, and five lines grow from 1 to 9 pixels while they
	// step away from the tip.
	for (float i = 0; i <= size; i++) {
		float reach = i;
		float tip = towardsStart ? -size / 2 + i : size / 2 - i;
		if (fOrientation == B_HORIZONTAL)
			StrokeLine(BPoint(middleX + tip, middleY - reach),
			           BPoint(middleX + tip, middleY + reach));
		else
			StrokeLine(BPoint(middleX - reach, middleY + tip),
			           BPoint(middleX + reach, middleY + tip));
	}
}

void BScrollBar::Draw(BRect)
{
	BRect bounds = Bounds();
	BRect trough = TroughFrame();
	bool enabled = CanMove();
	SetHighColor(ControlLook::kTrough);
	FillRect(trough);
	SetHighColor(enabled ? ControlLook::kOutline : ControlLook::kOutlineDisabled);
	StrokeRect(trough);
	float arrow = Thickness() - 1;
	if (fOrientation == B_HORIZONTAL) {
		DrawArrow(BRect(bounds.left, bounds.top, bounds.left + arrow, bounds.bottom), true,
		          enabled);
		DrawArrow(BRect(bounds.right - arrow, bounds.top, bounds.right, bounds.bottom), false,
		          enabled);
	} else {
		DrawArrow(BRect(bounds.left, bounds.top, bounds.right, bounds.top + arrow), true, enabled);
		DrawArrow(BRect(bounds.left, bounds.bottom - arrow, bounds.right, bounds.bottom), false,
		          enabled);
	}
	BRect thumb = ThumbFrame();
	if (thumb.IsValid())
		ControlLook::DrawFace(this, thumb, fDragging, true);
}

BScrollBar::Part BScrollBar::PartAt(BPoint point) const
{
	BRect trough = TroughFrame();
	BRect thumb = ThumbFrame();
	float at = Along(point);
	float troughStart = fOrientation == B_HORIZONTAL ? trough.left : trough.top;
	float troughEnd = fOrientation == B_HORIZONTAL ? trough.right : trough.bottom;
	if (!Bounds().Contains(point))
		return Part::None;
	// The tests go from the ends inwards, so what is left at the bottom is trough beside the
	// thumb.
	if (at < troughStart)
		return Part::StartArrow;
	if (at > troughEnd)
		return Part::EndArrow;
	if (thumb.Contains(point))
		return Part::Thumb;
	float thumbStart = fOrientation == B_HORIZONTAL ? thumb.left : thumb.top;
	return at < thumbStart ? Part::TroughBefore : Part::TroughAfter;
}

void BScrollBar::Press(Part part)
{
	float small = 0, large = 0;
	GetSteps(&small, &large);
	// Steps past an end need no check here, since SetValue clamps them.
	switch (part) {
	case Part::StartArrow:
		SetValue(fValue - small);
		break;
	case Part::EndArrow:
		SetValue(fValue + small);
		break;
	case Part::TroughBefore:
		SetValue(fValue - large);
		break;
	case Part::TroughAfter:
		SetValue(fValue + large);
		break;
	default:
		break;
	}
}

void BScrollBar::MouseDown(BPoint where)
{
	if (!CanMove())
		return;
	Part part = PartAt(where);
	if (part == Part::Thumb) {
		BRect thumb = ThumbFrame();
		fDragging = true;
		// Remembers where inside the thumb it was gripped, so the first move does not make its
		// start jump to the pointer.
		fGrab = Along(where) - (fOrientation == B_HORIZONTAL ? thumb.left : thumb.top);
		Invalidate();
		return;
	}
	// The first step happens at once, and the repeater supplies only the later ones.
	Press(part);
	if (part == Part::None || Window() == nullptr)
		return;
	fHeld = part;
	fPointer = where;
	if (fRepeater == nullptr)
		fRepeater = std::make_unique<PressRepeater>();
	fRepeater->Start(BMessenger(this), BMessage(kRepeatPress), kRepeatDelay, kRepeatInterval);
}

void BScrollBar::StopRepeating()
{
	// A repeat message may still be queued after the thread has ended; with no part held,
	// MessageReceived ignores it.
	fHeld = Part::None;
	if (fRepeater != nullptr)
		fRepeater->Stop();
}

void BScrollBar::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	// Kept up to date outside drags too, because the repeat checks whether the pointer is still on
	// the held part.
	fPointer = where;
	if (fDragging) {
		BRect trough = TroughFrame();
		float troughStart = fOrientation == B_HORIZONTAL ? trough.left : trough.top;
		float travel =
		    (fOrientation == B_HORIZONTAL ? trough.Width() : trough.Height()) + 1 - ThumbLength();
		// A thumb that fills the trough has no travel, and the division below would fail.
		if (travel > 0) {
			// Undoes the mapping in ThumbFrame: with a travel of 75 and a range of 0..300, a thumb
			// start 25 pixels in gives a third, so value 100. Positions beyond the trough are
			// clamped by SetValue.
			float part = (Along(where) - fGrab - troughStart) / travel;
			// Whole values, so a target scrolled by them moves by whole pixels.
			SetValue(std::round(fMin + part * (fMax - fMin)));
		}
	}
	BView::MouseMoved(where, transit, dragMessage);
}

void BScrollBar::MouseUp(BPoint)
{
	StopRepeating();
	if (fDragging) {
		fDragging = false;
		Invalidate();
	}
}

void BScrollBar::MessageReceived(BMessage* message)
{
	if (message->what == kRepeatPress) {
		// The pointer held off the pressed part pauses the repeat; paging stops where the
		// thumb reaches the pointer.
		if (fHeld != Part::None && PartAt(fPointer) == fHeld)
			Press(fHeld);
		return;
	}
	if (message->what != B_MOUSE_WHEEL_CHANGED) {
		BView::MessageReceived(message);
		return;
	}
	float dx = 0, dy = 0;
	message->FindFloat("be:wheel_delta_x", &dx);
	message->FindFloat("be:wheel_delta_y", &dy);
	float along = fOrientation == B_HORIZONTAL ? dx : dy;
	float across = fOrientation == B_HORIZONTAL ? dy : dx;
	// A wheel that turns only across the bar still moves it.
	ScrollByWheel(along != 0 ? along : across);
}

void BScrollBar::ScrollByWheel(float notches)
{
	if (notches == 0 || !std::isfinite(notches) || !CanMove())
		return;
	// A turn the other way starts afresh instead of first paying back the old fraction.
	if (fWheelRemainder * notches < 0)
		fWheelRemainder = 0;
	float small = 0;
	GetSteps(&small, nullptr);
	// The fraction left over is carried to the next call. With a small step of 16, 0.03 notches
	// want 1.44 pixels: the value moves by 1 and 0.44 is kept, so the same turn again makes 1.88.
	float wanted = fWheelRemainder + notches * kSmallStepsPerNotch * small;
	float whole = std::trunc(wanted);
	fWheelRemainder = wanted - whole;
	if (whole == 0)
		return;
	float before = fValue;
	SetValue(fValue + whole);
	if (fValue == before)
		fWheelRemainder = 0; // at an end nothing is saved up for the way back
}
