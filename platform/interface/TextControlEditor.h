#pragma once

// The editing of one line of UTF-8 text: a caret and a selection between an anchor and the
// caret, both byte offsets that always stand on character boundaries. Kept apart from the view so
// that what a key does to the text does not depend on drawing.

#include <string>

class TextControlEditor {
public:
	void SetText(const std::string& text);
	const std::string& Text() const { return fText; }
	int32_t Caret() const { return fCaret; }
	int32_t Anchor() const { return fAnchor; }
	int32_t SelectionStart() const { return fCaret < fAnchor ? fCaret : fAnchor; }
	int32_t SelectionEnd() const { return fCaret < fAnchor ? fAnchor : fCaret; }
	bool HasSelection() const { return fCaret != fAnchor; }
	std::string SelectedText() const;

	// Offsets are moved onto the character boundary at or before them and held within the text.
	void Select(int32_t anchor, int32_t caret);
	// With `extend`, the anchor stays and the selection grows or shrinks.
	void MoveCaretTo(int32_t offset, bool extend);
	void MoveLeft(bool extend);
	void MoveRight(bool extend);
	void MoveHome(bool extend) { MoveCaretTo(0, extend); }
	void MoveEnd(bool extend) { MoveCaretTo(static_cast<int32_t>(fText.size()), extend); }
	void SelectAll() { Select(0, static_cast<int32_t>(fText.size())); }

	// Replaces the selection; bytes that are not valid UTF-8, and control characters, are left
	// out, so the text stays valid whatever is typed or pasted.
	void Insert(const std::string& text);
	void Backspace();
	void Delete();

	static std::string ValidTextOf(const std::string& bytes);

private:
	int32_t Boundary(int32_t offset) const;
	int32_t Previous(int32_t offset) const;
	int32_t Next(int32_t offset) const;
	void EraseSelection();

	std::string fText;
	int32_t fCaret = 0;
	int32_t fAnchor = 0;
};
