#pragma once

// A single line of editable text with a label at its left. Click to place the caret, drag or
// Shift with the arrows, Home and End to select; Backspace and Delete erase; typed UTF-8 text
// replaces the selection; Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+A copy, cut, paste and select all.
// Enter sends the message; every change of the text sends the modification message, if set.

#include <memory>
#include <string>

#include <Control.h>

#include "TextControlEditor.h"

class BTextControl : public BControl {
public:
	BTextControl(BRect frame, const char* name, const char* label, const char* text,
	             BMessage* message, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
	             uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~BTextControl();

	virtual void SetText(const char* text);
	const char* Text() const { return fEditor.Text().c_str(); }
	int32 TextLength() const { return static_cast<int32>(fEditor.Text().size()); }
	// Byte offsets into the text.
	void Select(int32 start, int32 end);
	void GetSelection(int32* start, int32* end) const;
	int32 CaretOffset() const { return fEditor.Caret(); }
	// The x where the field starts; the label stands left of it.
	void SetDivider(float divider);
	float Divider() const { return fDivider; }
	void SetModificationMessage(BMessage* message);
	BMessage* ModificationMessage() const { return fModificationMessage.get(); }
	BRect TextFrame() const;
	// The byte offset of the character boundary nearest to a point of the view.
	int32 OffsetAt(BPoint point) const;

	void SetLabel(const char* label) override;
	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
	void MouseUp(BPoint where) override;
	void KeyDown(const char* bytes, int32 numBytes) override;
	void MakeFocus(bool focus = true) override;
	void GetPreferredSize(float* width, float* height) override;

private:
	bool HandleCommandKey(char key);
	bool HandleEditingKey(char key, bool shift);
	void TextChanged();
	void KeepCaretVisible();
	float XOfOffset(int32 offset) const;
	uint32 CurrentModifiers() const;

	TextControlEditor fEditor;
	float fDivider = 0;
	bool fDividerSet = false;
	float fScroll = 0;
	bool fSelecting = false;
	std::unique_ptr<BMessage> fModificationMessage;
};
