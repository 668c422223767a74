/*
 * Edits a line of UTF-8 text through two byte offsets, the caret and the anchor. Text enters
 * through ValidTextOf, and offsets are placed by Boundary, Previous or Next, which is what keeps
 * both on character boundaries. Erasing works on the selection alone: Backspace and Delete first
 * stretch an empty selection over one character, and Insert erases before it adds.
 */
#include "TextControlEditor.h"

#include <algorithm>

namespace {

bool IsContinuation(unsigned char byte)
{
	return (byte & 0xc0) == 0x80;
}

// The length of the well-formed UTF-8 character at `at`, or 0.
size_t CharacterLength(const std::string& bytes, size_t at)
{
	unsigned char lead = static_cast<unsigned char>(bytes[at]);
	size_t length = lead < 0x80           ? 1
	                : (lead >> 5) == 0x6  ? 2
	                : (lead >> 4) == 0xe  ? 3
	                : (lead >> 3) == 0x1e ? 4
	                                      : 0;
	// A character cut off by the end of the string is refused before its missing bytes are read.
	if (length == 0 || at + length > bytes.size())
		return 0;
	for (size_t i = 1; i < length; i++) {
		if (!IsContinuation(static_cast<unsigned char>(bytes[at + i])))
			return 0;
	}
	// The mask keeps the payload bits of the lead byte, 0x1f for two bytes. For C3 A9 that leaves
	// 3, and 3 << 6 | 0x29 is 0xE9.
	uint32_t code = length == 1 ? lead : lead & (0x7f >> length);
	for (size_t i = 1; i < length; i++)
		code = (code << 6) | (static_cast<unsigned char>(bytes[at + i]) & 0x3f);
	// The smallest code allowed for each length refuses overlong forms: C0 80 decodes to 0, below
	// 0x80.
	static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
	if (code < kSmallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
		return 0;
	return length;
}

} // namespace

std::string TextControlEditor::ValidTextOf(const std::string& bytes)
{
	std::string valid;
	for (size_t at = 0; at < bytes.size();) {
		size_t length = CharacterLength(bytes, at);
		// Skips a single byte, so that a valid character right after a broken one is still found.
		if (length == 0) {
			at++;
			continue;
		}
		unsigned char first = static_cast<unsigned char>(bytes[at]);
		// Drops line breaks and tabs with the other control characters, which keeps the text on
		// one line: "a\nb" becomes "ab".
		if (length > 1 || (first >= 0x20 && first != 0x7f))
			valid.append(bytes, at, length);
		at += length;
	}
	return valid;
}

void TextControlEditor::SetText(const std::string& text)
{
	fText = ValidTextOf(text);
	fCaret = fAnchor = static_cast<int32_t>(fText.size());
}

std::string TextControlEditor::SelectedText() const
{
	return fText.substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

// Holds the offset within the text and steps back to the start of a character: offset 1 inside a
// two-byte character becomes 0. The end of the text counts as a boundary.
int32_t TextControlEditor::Boundary(int32_t offset) const
{
	offset = std::clamp(offset, 0, static_cast<int32_t>(fText.size()));
	while (offset > 0 && offset < static_cast<int32_t>(fText.size()) &&
	       IsContinuation(static_cast<unsigned char>(fText[offset])))
		offset--;
	return offset;
}

int32_t TextControlEditor::Previous(int32_t offset) const
{
	return offset > 0 ? Boundary(offset - 1) : 0;
}

int32_t TextControlEditor::Next(int32_t offset) const
{
	int32_t size = static_cast<int32_t>(fText.size());
	if (offset >= size)
		return size;
	offset++;
	while (offset < size && IsContinuation(static_cast<unsigned char>(fText[offset])))
		offset++;
	return offset;
}

void TextControlEditor::Select(int32_t anchor, int32_t caret)
{
	fAnchor = Boundary(anchor);
	fCaret = Boundary(caret);
}

void TextControlEditor::MoveCaretTo(int32_t offset, bool extend)
{
	fCaret = Boundary(offset);
	if (!extend)
		fAnchor = fCaret;
}

// Without Shift, a selection collapses to its left end and the caret moves no further.
void TextControlEditor::MoveLeft(bool extend)
{
	if (HasSelection() && !extend)
		MoveCaretTo(SelectionStart(), false);
	else
		MoveCaretTo(Previous(fCaret), extend);
}

void TextControlEditor::MoveRight(bool extend)
{
	if (HasSelection() && !extend)
		MoveCaretTo(SelectionEnd(), false);
	else
		MoveCaretTo(Next(fCaret), extend);
}

void TextControlEditor::EraseSelection()
{
	// The start is taken before the erase and both offsets are set to it, since they may point
	// past the shortened text.
	int32_t start = SelectionStart();
	fText.erase(start, SelectionEnd() - start);
	fCaret = fAnchor = start;
}

void TextControlEditor::Insert(const std::string& text)
{
	std::string valid = ValidTextOf(text);
	EraseSelection();
	fText.insert(fCaret, valid);
	fCaret = fAnchor = fCaret + static_cast<int32_t>(valid.size());
}

void TextControlEditor::Backspace()
{
	// At the start of the text Previous gives 0, so the selection stays empty and nothing is
	// erased.
	if (!HasSelection())
		fAnchor = Previous(fCaret);
	EraseSelection();
}

void TextControlEditor::Delete()
{
	if (!HasSelection())
		fAnchor = Next(fCaret);
	EraseSelection();
}
