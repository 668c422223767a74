#pragma once

// The file panel's list of a folder's entries: one row each, a folder or page mark before the
// name. A click selects a row; with multiple selection Shift extends the selection to the
// clicked row and Ctrl (or Command) toggles it. Arrow keys, Page Up, Page Down, Home and End
// move the selection; a double click or Enter invokes it. Letters typed within a second of each
// other select the first row whose name begins with them. Rows that cannot be chosen are greyed
// and never selected. Tab moves on to the panel's other controls.

#include <functional>
#include <string>
#include <vector>

#include <Control.h>

#include "FilePanelFolder.h"

class FilePanelListView : public BControl {
public:
	explicit FilePanelListView(BRect frame);

	// A new listing clears the selection and scrolls to the top; the note is shown instead of
	// rows when there are none.
	void SetEntries(std::vector<FilePanelEntry> entries, std::vector<bool> choosable,
	                const std::string& note);
	const std::vector<FilePanelEntry>& Entries() const { return fEntries; }
	const std::string& Note() const { return fNote; }
	void SetMultipleSelection(bool multiple) { fMultiple = multiple; }

	std::vector<int32> Selection() const;
	void Select(int32 index, bool extend = false);
	void DeselectAll();
	// Scrolls so that the row is in sight.
	void ScrollToRow(int32 index);
	// The row's rectangle in the list's content, which scrolls.
	BRect RowFrame(int32 index) const;
	float RowHeight() const;

	std::function<void()> selectionChanged;
	// The row that was double-clicked, or -1 for Enter on the selection.
	std::function<void(int32)> invoked;
	// A "/" or "~" typed in the list begins a path; the panel takes it to its location field.
	std::function<void(const std::string&)> pathTyped;

	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void KeyDown(const char* bytes, int32 numBytes) override;
	void FrameResized(float width, float height) override;
	void AttachedToWindow() override;
	void MakeFocus(bool focus = true) override;

private:
	float ScrollTop() const;
	void UpdateScrollRange();
	int32 RowAt(BPoint contentPoint) const;
	bool Choosable(int32 index) const;
	void ClickRow(int32 index, uint32 modifiers);
	void MoveSelection(int32 step);
	void TypeAhead(const std::string& typed);
	int32 RowsPerPage() const;
	void SelectionChanged();
	void DrawRow(int32 index);
	void DrawMark(BRect row, bool isFolder);

	std::vector<FilePanelEntry> fEntries;
	std::vector<bool> fChoosable;
	std::vector<bool> fSelected;
	std::string fNote;
	bool fMultiple = false;
	int32 fAnchor = -1; // where a Shift-click extends from
	std::string fTypedPrefix;
	bigtime_t fLastTyped = 0;
};
