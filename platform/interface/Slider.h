#pragma once

// A horizontal slider over whole values from a minimum to a maximum, its label above the rail.
// A press on the rail or the thumb moves the thumb to the pointer and it follows while dragged;
// the message is sent once, on the release. The arrow keys move it by one while it has the
// focus and send the message. A value set from outside is held within the limits; a slider
// given none starts at its minimum.

#include <Control.h>

class BSlider : public BControl {
public:
	BSlider(BRect frame, const char* name, const char* label, BMessage* message, int32 minValue,
	        int32 maxValue, thumb_style thumbType = B_BLOCK_THUMB,
	        uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	        uint32 flags = B_NAVIGABLE | B_WILL_DRAW | B_FRAME_EVENTS);
	virtual ~BSlider();

	void SetValue(int32 value) override;
	// Limits given the wrong way round are swapped.
	void SetLimits(int32 minimum, int32 maximum);
	void GetLimits(int32* minimum, int32* maximum) const;
	// Sent, if set, on every change while the thumb is dragged.
	void SetModificationMessage(BMessage* message);
	BMessage* ModificationMessage() const { return fModificationMessage.get(); }
	void SetStyle(thumb_style style);
	thumb_style Style() const { return fStyle; }
	void SetBarColor(rgb_color color);
	rgb_color BarColor() const { return fBarColor; }
	void SetHashMarks(hash_mark_location where) { fHashMarks = where; }
	hash_mark_location HashMarks() const { return fHashMarks; }

	int32 ValueForPoint(BPoint point) const;
	BRect BarFrame() const;
	BRect ThumbFrame() const;

	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
	void MouseUp(BPoint where) override;
	void KeyDown(const char* bytes, int32 numBytes) override;
	void GetPreferredSize(float* width, float* height) override;

private:
	BRect ShownBounds() const;
	float LabelBand() const;
	float ThumbHalfWidth() const;
	float PositionOf(int32 value) const;
	void DrawThumb(bool enabled);
	void TrackTo(BPoint where);

	int32 fMinimum;
	int32 fMaximum;
	thumb_style fStyle;
	rgb_color fBarColor;
	hash_mark_location fHashMarks = B_HASH_MARKS_NONE;
	std::unique_ptr<BMessage> fModificationMessage;
	bool fTracking = false;
};
