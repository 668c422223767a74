/*
 * Turns mouse and key events into edits of a TextControlEditor and draws the result beside the
 * label. The editor holds the text, caret and anchor as byte offsets; XOfOffset and OffsetAt
 * translate between those and x positions, with fScroll as the shift of a text wider than the
 * field. After a change of text or caret, KeepCaretVisible must run before the redraw so that the
 * scroll fits the new caret. Edits made by key end in TextChanged, which also sends the
 * modification message.
 */
#include <TextControl.h>

#include <Message.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

#include "ControlLook.h"
#include "TextControlClipboard.h"

namespace {

constexpr float kLabelGap = 6;
constexpr float kTextInset = 4;
// What some keyboards type for Ctrl+C, Ctrl+V and Ctrl+X when the control key is not reported.
constexpr char kControlC = 0x03, kControlV = 0x16, kControlX = 0x18;

} // namespace

BTextControl::BTextControl(BRect frame, const char* name, const char* label, const char* text,
                           BMessage* message, uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags)
{
	fEditor.SetText(text != nullptr ? text : "");
	// The base constructor has stored the label already; this call is needed to work out the
	// divider from it.
	SetLabel(label);
}

BTextControl::~BTextControl() = default;

// The divider follows the label's width until SetDivider has been called. A label 40.3 wide gives
// 41 + 6 = 47; a null or empty one gives 0, so the field takes the whole view.
void BTextControl::SetLabel(const char* label)
{
	BControl::SetLabel(label);
	if (!fDividerSet)
		fDivider =
		    label != nullptr && label[0] != '\0' ? std::ceil(StringWidth(label)) + kLabelGap : 0;
}

// Leaves the caret at the end of the text, so a long text is shown scrolled to its end. The
// modification message is not sent for a text set this way.
void BTextControl::SetText(const char* text)
{
	fEditor.SetText(text != nullptr ? text : "");
	fScroll = 0;
	KeepCaretVisible();
	Invalidate();
}

void BTextControl::Select(int32 start, int32 end)
{
	fEditor.Select(start, end);
	KeepCaretVisible();
	Invalidate();
}

void BTextControl::GetSelection(int32* start, int32* end) const
{
	if (start != nullptr)
		*start = fEditor.SelectionStart();
	if (end != nullptr)
		*end = fEditor.SelectionEnd();
}

void BTextControl::SetDivider(float divider)
{
	fDivider = std::max(0.0f, divider);
	fDividerSet = true;
	Invalidate();
}

// Takes ownership of the message and deletes the one held before; null turns the notices off.
void BTextControl::SetModificationMessage(BMessage* message)
{
	fModificationMessage.reset(message);
}

BRect BTextControl::TextFrame() const
{
	BRect bounds = Bounds();
	return BRect(bounds.left + fDivider, bounds.top, bounds.right, bounds.bottom);
}

// The offset must stand on a character boundary, since the text is measured up to that many bytes.
// The result may lie outside the field when the text is scrolled.
float BTextControl::XOfOffset(int32 offset) const
{
	return TextFrame().left + kTextInset - fScroll + StringWidth(fEditor.Text().c_str(), offset);
}

// Compares the point with each character boundary and keeps the nearest, the earlier one on a tie.
// With boundaries at x 10 and 20, a point at 14 gives the first and one at 16 the second. Points
// beyond either end give 0 or the text's length.
int32 BTextControl::OffsetAt(BPoint point) const
{
	const std::string& text = fEditor.Text();
	int32 best = 0;
	float bestDistance = std::fabs(point.x - XOfOffset(0));
	for (int32 offset = 1; offset <= static_cast<int32>(text.size()); offset++) {
		// Continuation bytes lie inside a character and are no place for the caret.
		if (offset < static_cast<int32>(text.size()) &&
		    (static_cast<unsigned char>(text[offset]) & 0xc0) == 0x80)
			continue;
		float distance = std::fabs(point.x - XOfOffset(offset));
		if (distance < bestDistance) {
			best = offset;
			bestDistance = distance;
		}
	}
	return best;
}

// Scrolls just far enough to bring the caret to the nearer edge: with the inner field ending at
// 196 and the caret at 210, the scroll grows by 14. It never goes below 0, so no gap opens before
// the first character.
void BTextControl::KeepCaretVisible()
{
	BRect field = TextFrame().InsetByCopy(kTextInset, 0);
	float caret = XOfOffset(fEditor.Caret());
	if (caret > field.right)
		fScroll += caret - field.right;
	else if (caret < field.left)
		fScroll -= field.left - caret;
	fScroll = std::max(0.0f, fScroll);
}

void BTextControl::Draw(BRect)
{
	BRect bounds = Bounds();
	bool enabled = IsEnabled();
	bool focused = IsFocus() && Window() != nullptr && Window()->IsActive();
	float baseline = ControlLook::CentredBaseline(this, bounds);
	if (Label() != nullptr && fDivider > 0) {
		SetHighColor(enabled ? ControlLook::kText : ControlLook::kTextDisabled);
		SetDrawingMode(B_OP_OVER);
		DrawString(Label(), BPoint(bounds.left, baseline));
		SetDrawingMode(B_OP_COPY);
	}
	BRect field = TextFrame();
	SetHighColor(enabled ? ControlLook::kWhite : ControlLook::kFaceDisabled);
	FillRect(field);
	BRegion inside(field.InsetByCopy(2, 2));
	// The saved state confines the clipping to the text; without the matching PopState the outline
	// below would be clipped too.
	PushState();
	ConstrainClippingRegion(&inside);
	if (focused && fEditor.HasSelection()) {
		SetHighColor(ControlLook::kHighlight);
		FillRect(BRect(XOfOffset(fEditor.SelectionStart()), field.top + 3,
		               XOfOffset(fEditor.SelectionEnd()) - 1, field.bottom - 3));
	}
	SetHighColor(enabled ? ControlLook::kText : ControlLook::kTextDisabled);
	SetDrawingMode(B_OP_OVER);
	DrawString(fEditor.Text().c_str(), BPoint(XOfOffset(0), baseline));
	// The selected part is drawn a second time over the whole text, from the same x, to give it
	// the highlight colour.
	if (focused && fEditor.HasSelection()) {
		SetHighColor(ControlLook::kHighlightText);
		std::string selected = fEditor.SelectedText();
		DrawString(selected.c_str(), BPoint(XOfOffset(fEditor.SelectionStart()), baseline));
	}
	SetDrawingMode(B_OP_COPY);
	if (focused && !fEditor.HasSelection()) {
		float x = XOfOffset(fEditor.Caret());
		SetHighColor(ControlLook::kText);
		StrokeLine(BPoint(x, field.top + 4), BPoint(x, field.bottom - 4));
	}
	PopState();
	if (focused) {
		ControlLook::DrawFocusMark(this, field);
	} else {
		SetHighColor(enabled ? ControlLook::kOutline : ControlLook::kOutlineDisabled);
		StrokeRect(field);
	}
}

// Reads the modifiers from the message the window is handling now, so it is meaningful only inside
// an event hook; without a window or message it returns 0.
uint32 BTextControl::CurrentModifiers() const
{
	int32 modifiers = 0;
	if (Window() != nullptr && Window()->CurrentMessage() != nullptr)
		Window()->CurrentMessage()->FindInt32("modifiers", &modifiers);
	return static_cast<uint32>(modifiers);
}

void BTextControl::MouseDown(BPoint where)
{
	BControl::MouseDown(where);
	if (!IsEnabled())
		return;
	// With Shift the old anchor stays, so the selection runs from there to the click.
	bool extend = (CurrentModifiers() & B_SHIFT_KEY) != 0;
	fEditor.MoveCaretTo(OffsetAt(where), extend);
	fSelecting = true;
	KeepCaretVisible();
	Invalidate();
}

void BTextControl::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	if (fSelecting) {
		// The anchor set at the press stays, and the selection follows the pointer in either
		// direction.
		fEditor.MoveCaretTo(OffsetAt(where), true);
		KeepCaretVisible();
		Invalidate();
	}
	BControl::MouseMoved(where, transit, dragMessage);
}

void BTextControl::MouseUp(BPoint)
{
	fSelecting = false;
}

void BTextControl::MakeFocus(bool focus)
{
	BControl::MakeFocus(focus);
	Invalidate();
}

// Returns true for a known command even when it had nothing to do, such as a copy without a
// selection, so that KeyDown does not go on to treat the key as text. The key must be in lower
// case.
bool BTextControl::HandleCommandKey(char key)
{
	switch (key) {
	case 'a':
		fEditor.SelectAll();
		return true;
	case 'c':
		if (fEditor.HasSelection())
			TextControlClipboard::SetText(fEditor.SelectedText());
		return true;
	case 'x':
		if (fEditor.HasSelection()) {
			TextControlClipboard::SetText(fEditor.SelectedText());
			// Inserting nothing erases the selection.
			fEditor.Insert("");
			TextChanged();
		}
		return true;
	case 'v': {
		std::string pasted = TextControlEditor::ValidTextOf(TextControlClipboard::Text());
		// The clipboard text is filtered first, so one holding only control characters counts as
		// empty and, with nothing selected, sends no modification message.
		if (!pasted.empty() || fEditor.HasSelection()) {
			fEditor.Insert(pasted);
			TextChanged();
		}
		return true;
	}
	default:
		return false;
	}
}

// Backspace at the start and Delete at the end count as handled but leave the text alone and send
// no message.
bool BTextControl::HandleEditingKey(char key, bool shift)
{
	switch (key) {
	case B_LEFT_ARROW:
		fEditor.MoveLeft(shift);
		return true;
	case B_RIGHT_ARROW:
		fEditor.MoveRight(shift);
		return true;
	case B_HOME:
		fEditor.MoveHome(shift);
		return true;
	case B_END:
		fEditor.MoveEnd(shift);
		return true;
	case B_BACKSPACE:
		if (fEditor.HasSelection() || fEditor.Caret() > 0) {
			fEditor.Backspace();
			TextChanged();
		}
		return true;
	case B_DELETE:
		if (fEditor.HasSelection() || fEditor.Caret() < TextLength()) {
			fEditor.Delete();
			TextChanged();
		}
		return true;
	default:
		return false;
	}
}

// Tries the key as a command, then as an editing key, then as Enter, and only then as text. What
// none of them takes goes to the base class.
void BTextControl::KeyDown(const char* bytes, int32 numBytes)
{
	if (!IsEnabled() || numBytes <= 0) {
		BControl::KeyDown(bytes, numBytes);
		return;
	}
	uint32 modifiers = CurrentModifiers();
	char first = bytes[0];
	bool handled = false;
	// A raw control byte is turned back into its letter: 0x16 is 22, and 'a' + 22 - 1 is 'v'.
	if (numBytes == 1 && (modifiers & (B_CONTROL_KEY | B_COMMAND_KEY)) != 0)
		handled =
		    HandleCommandKey(static_cast<char>(std::tolower(static_cast<unsigned char>(first))));
	else if (numBytes == 1 && (first == kControlC || first == kControlV || first == kControlX))
		handled = HandleCommandKey(static_cast<char>('a' + first - 1));
	if (!handled && numBytes == 1)
		handled = HandleEditingKey(first, (modifiers & B_SHIFT_KEY) != 0);
	if (!handled && numBytes == 1 && first == B_ENTER) {
		Invoke();
		handled = true;
	}
	if (!handled && numBytes == 1 && first == B_TAB) {
		BControl::KeyDown(bytes, numBytes);
		return;
	}
	if (!handled) {
		std::string typed(bytes, numBytes);
		// Input without a printable character is not ours; testing it before Insert also keeps
		// such a key from erasing the selection.
		if (TextControlEditor::ValidTextOf(typed).empty()) {
			BControl::KeyDown(bytes, numBytes);
			return;
		}
		fEditor.Insert(typed);
		TextChanged();
	}
	KeepCaretVisible();
	Invalidate();
}

// Invokes with the modification message in place of the control's own, which is left for Enter.
void BTextControl::TextChanged()
{
	KeepCaretVisible();
	Invalidate();
	if (fModificationMessage != nullptr)
		Invoke(fModificationMessage.get());
}

void BTextControl::GetPreferredSize(float* width, float* height)
{
	font_height metrics;
	GetFontHeight(&metrics);
	// Leaves at least 60 units for the field, however wide the label is.
	if (width != nullptr)
		*width = std::max(Bounds().Width(), fDivider + 60);
	if (height != nullptr)
		*height = std::ceil(metrics.ascent + metrics.descent) + 2 * kTextInset + 2;
}
