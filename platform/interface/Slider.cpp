/*
 * Maps an integer value onto a rail and back, and draws the label, the rail and the thumb.
 * BarFrame is the shared geometry: PositionOf and ValueForPoint convert through it in opposite
 * directions, so the thumb is drawn where a click would set the same value. While the mouse is
 * held, TrackTo sends the modification message as the value changes, and the release sends the
 * control's own message. Mouse and keys change the value through SetValue, which keeps it within
 * the limits.
 */
#include <Slider.h>

#include <Message.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

#include "ControlLook.h"

namespace {

constexpr float kRailHeight = 6;
constexpr float kBlockHalfWidth = 5;
constexpr float kTriangleHalfWidth = 6;
constexpr float kThumbHeight = 14;

} // namespace

BSlider::BSlider(BRect frame, const char* name, const char* label, BMessage* message,
                 int32 minValue, int32 maxValue, thumb_style thumbType, uint32 resizingMode,
                 uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags),
      fMinimum(std::min(minValue, maxValue)), fMaximum(std::max(minValue, maxValue)),
      fStyle(thumbType), fBarColor(ControlLook::kHighlight)
{
	// Starts at the lower limit so the value is in range from the beginning: limits of 10 and 20
	// start at 10.
	SetValueNoUpdate(fMinimum);
}

BSlider::~BSlider() = default;

void BSlider::SetValue(int32 value)
{
	// std::clamp needs ordered bounds, which is why the constructor and SetLimits both sort
	// theirs.
	BControl::SetValue(std::clamp(value, fMinimum, fMaximum));
}

void BSlider::SetLimits(int32 minimum, int32 maximum)
{
	fMinimum = std::min(minimum, maximum);
	fMaximum = std::max(minimum, maximum);
	// Setting the value again pulls it into the new limits, so 80 becomes 50 under 0..50. The
	// redraw is needed even if the value stays, since its place on the rail shifts.
	SetValue(Value());
	Invalidate();
}

void BSlider::GetLimits(int32* minimum, int32* maximum) const
{
	if (minimum != nullptr)
		*minimum = fMinimum;
	if (maximum != nullptr)
		*maximum = fMaximum;
}

void BSlider::SetModificationMessage(BMessage* message)
{
	// The slider takes ownership and drops the previous message; null ends the reports during
	// tracking.
	fModificationMessage.reset(message);
}

void BSlider::SetStyle(thumb_style style)
{
	fStyle = style;
	Invalidate();
}

void BSlider::SetBarColor(rgb_color color)
{
	fBarColor = color;
	Invalidate();
}

float BSlider::LabelBand() const
{
	if (Label() == nullptr || Label()[0] == '\0')
		return 0;
	font_height height;
	GetFontHeight(&height);
	return std::ceil(height.ascent + height.descent) + 1;
}

float BSlider::ThumbHalfWidth() const
{
	return fStyle == B_TRIANGLE_THUMB ? kTriangleHalfWidth : kBlockHalfWidth;
}

BRect BSlider::ShownBounds() const
{
	// A slider reaching past its parent's edge keeps its rail, and so the thumb at either end,
	// on the part that is shown.
	BRect bounds = Bounds();
	if (Parent() == nullptr)
		return bounds;
	// The parent's bounds are brought into this view's coordinates before the two are intersected.
	// A slider 200 wide at 50 in a parent 200 wide shows columns 0 to 149. If the strip is too
	// narrow for a thumb, the full bounds are used.
	BRect shown = bounds & ConvertFromParent(Parent()->Bounds());
	if (!shown.IsValid() || shown.Width() < 2 * ThumbHalfWidth())
		return bounds;
	bounds.left = shown.left;
	bounds.right = shown.right;
	return bounds;
}

BRect BSlider::BarFrame() const
{
	BRect bounds = ShownBounds();
	float space = bounds.bottom - LabelBand();
	// Centres the rail in the space below the label. With no label and a bottom edge of 29, the
	// top is floor(23 / 2) = 11 and the rail covers rows 11 to 16.
	float top = LabelBand() + std::floor((space - kRailHeight) / 2);
	if (fStyle == B_TRIANGLE_THUMB)
		top = LabelBand() + 2;
	// Half a thumb is left free at each side, so a thumb centred on either end of the rail still
	// fits.
	float inset = ThumbHalfWidth();
	return BRect(bounds.left + inset, top, bounds.right - inset, top + kRailHeight - 1);
}

float BSlider::PositionOf(int32 value) const
{
	BRect bar = BarFrame();
	// Equal limits would divide by zero below.
	if (fMaximum == fMinimum)
		return bar.left;
	// Doubles hold every int32 exactly, and the difference of two extreme limits would overflow
	// int32. On a rail from 10 to 110 with limits 0..50, value 25 lands at 60.
	double part =
	    (static_cast<double>(value) - fMinimum) / (static_cast<double>(fMaximum) - fMinimum);
	return std::round(bar.left + part * bar.Width());
}

BRect BSlider::ThumbFrame() const
{
	BRect bar = BarFrame();
	float centre = PositionOf(Value());
	float half = ThumbHalfWidth();
	if (fStyle == B_TRIANGLE_THUMB) {
		// The triangle hangs down from the rail and is cut short at the view's bottom edge.
		float bottom = std::min(bar.top + kThumbHeight, Bounds().bottom);
		return BRect(centre - half, bar.top + 1, centre + half, bottom);
	}
	float middle = std::floor((bar.top + bar.bottom) / 2);
	return BRect(centre - half, middle - kThumbHeight / 2, centre + half,
	             middle + kThumbHeight / 2);
}

int32 BSlider::ValueForPoint(BPoint point) const
{
	BRect bar = BarFrame();
	if (bar.Width() <= 0)
		return fMinimum;
	// Points beyond the rail count as its ends, so a drag may leave the view. On a rail from 10 to
	// 110 with limits 0..50, x = 35 gives 12.5, which rounds to 13.
	double part = std::clamp((point.x - bar.left) / bar.Width(), 0.0f, 1.0f);
	double value = fMinimum + part * (static_cast<double>(fMaximum) - fMinimum);
	return static_cast<int32>(std::round(value));
}

void BSlider::Draw(BRect)
{
	bool enabled = IsEnabled();
	if (Label() != nullptr) {
		font_height height;
		GetFontHeight(&height);
		SetHighColor(enabled ? ControlLook::kText : ControlLook::kTextDisabled);
		SetDrawingMode(B_OP_OVER);
		DrawString(Label(), BPoint(Bounds().left + 1, std::ceil(height.ascent)));
		SetDrawingMode(B_OP_COPY);
	}
	BRect bar = BarFrame();
	SetHighColor(ControlLook::kWhite);
	FillRect(bar);
	float position = PositionOf(Value());
	if (enabled && position > bar.left) {
		SetHighColor(fBarColor);
		FillRect(BRect(bar.left, bar.top, position, bar.bottom));
	}
	SetHighColor(enabled ? ControlLook::kOutline : ControlLook::kOutlineDisabled);
	StrokeRect(bar);
	DrawThumb(enabled);
}

void BSlider::DrawThumb(bool enabled)
{
	BRect thumb = ThumbFrame();
	bool focused = IsFocus() && Window() != nullptr && Window()->IsActive();
	if (fStyle == B_BLOCK_THUMB) {
		ControlLook::DrawFace(this, thumb, fTracking, enabled);
		if (focused)
			ControlLook::DrawFocusMark(this, thumb.InsetByCopy(2, 2));
		return;
	}
	// A triangle standing on its base with its tip on the rail.
	float centre = std::floor((thumb.left + thumb.right) / 2);
	float half = ThumbHalfWidth();
	float height = thumb.Height();
	SetHighColor(!enabled ? ControlLook::kFaceDisabled
	                      : (fTracking ? ControlLook::kFacePressed : ControlLook::kFace));
	for (float row = 0; row <= height; row++) {
		// The width grows in proportion to the row, from a single pixel at the tip. With a height
		// of 13 and a half width of 6, row 7 reaches 3 pixels to each side and the last row 6.
		float reach = std::floor(half * row / height);
		StrokeLine(BPoint(centre - reach, thumb.top + row),
		           BPoint(centre + reach, thumb.top + row));
	}
	rgb_color edge = focused ? ControlLook::kFocus
	                         : (enabled ? ControlLook::kOutline : ControlLook::kOutlineDisabled);
	SetHighColor(edge);
	StrokeLine(BPoint(centre, thumb.top), BPoint(centre - half, thumb.bottom));
	// StrokeLine with one point continues from the end of the previous line, so the order of these
	// calls matters.
	StrokeLine(BPoint(centre + half, thumb.bottom));
	StrokeLine(BPoint(centre, thumb.top));
	if (focused) {
		StrokeLine(BPoint(centre, thumb.top + 1), BPoint(centre - half + 1, thumb.bottom - 1));
		StrokeLine(BPoint(centre + half - 1, thumb.bottom - 1));
		StrokeLine(BPoint(centre, thumb.top + 1));
	}
}

void BSlider::TrackTo(BPoint where)
{
	int32 before = Value();
	SetValue(ValueForPoint(where));
	// The comparison comes after clamping, so moves within one value or past an end send nothing.
	if (Value() != before && fModificationMessage != nullptr)
		Invoke(fModificationMessage.get());
}

void BSlider::MouseDown(BPoint where)
{
	BControl::MouseDown(where);
	if (!IsEnabled())
		return;
	fTracking = true;
	TrackTo(where);
	// The pressed look has to appear even when the click did not change the value.
	Invalidate();
}

void BSlider::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	if (fTracking)
		TrackTo(where);
	BControl::MouseMoved(where, transit, dragMessage);
}

void BSlider::MouseUp(BPoint where)
{
	if (!fTracking)
		return;
	// The release point still counts as tracking, so a last change is reported before the final
	// message. That message is sent even if the value ended where it began.
	TrackTo(where);
	fTracking = false;
	Invalidate();
	Invoke();
}

void BSlider::KeyDown(const char* bytes, int32 numBytes)
{
	if (numBytes == 1 && IsEnabled()) {
		int32 step = 0;
		switch (bytes[0]) {
		case B_LEFT_ARROW:
		case B_DOWN_ARROW:
			step = -1;
			break;
		case B_RIGHT_ARROW:
		case B_UP_ARROW:
			step = 1;
			break;
		default:
			break;
		}
		if (step != 0) {
			int32 before = Value();
			// Testing the limit before adding keeps before + step from overflowing when a limit is
			// the largest or smallest int32.
			if ((step > 0 && before < fMaximum) || (step < 0 && before > fMinimum))
				SetValue(before + step);
			if (Value() != before)
				Invoke();
			// An arrow key at a limit is used up here and does not reach BControl.
			return;
		}
	}
	BControl::KeyDown(bytes, numBytes);
}

void BSlider::GetPreferredSize(float* width, float* height)
{
	if (width != nullptr) {
		float labelWidth = Label() != nullptr ? StringWidth(Label()) : 0;
		*width = std::max(Bounds().Width(), std::ceil(labelWidth) + 2);
	}
	if (height != nullptr)
		*height = LabelBand() + kThumbHeight + 4;
}
