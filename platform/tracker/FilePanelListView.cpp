/*
 * Shows a folder's entries as a scrolling list of rows that can be selected by mouse, arrow keys
 * or typing. SetEntries fills three parallel vectors (entries, choosable flags, selected flags)
 * that share one row index and must keep equal lengths. Mouse and key handling change the
 * selection through Select, ClickRow or DeselectAll, which finish in SelectionChanged to redraw
 * and tell the owner through a callback. Rows are laid out in content coordinates, and the
 * vertical scroll bar's value says which part is visible. fAnchor is the row that ranges and key
 * moves start from, or -1 for none.
 */
#include "FilePanelListView.h"

#include <ControlLook.h>
#include <Message.h>
#include <OS.h>
#include <ScrollBar.h>
#include <Window.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

constexpr float kTextLeft = 26;
constexpr float kRowPadding = 6;
constexpr rgb_color kFolderColour = {232, 188, 80, 255};
constexpr rgb_color kGreyedText = {150, 150, 150, 255};

// Reads a field of the message the window is handling now; `otherwise` comes back when there is no
// window, no message or no such field.
int32 FieldOf(BWindow* window, const char* name, int32 otherwise)
{
	BMessage* message = window != nullptr ? window->CurrentMessage() : nullptr;
	int32 value = otherwise;
	if (message != nullptr)
		message->FindInt32(name, &value);
	return value;
}

} // namespace

FilePanelListView::FilePanelListView(BRect frame)
    : BControl(frame, "entries", nullptr, nullptr, B_FOLLOW_ALL,
               B_WILL_DRAW | B_NAVIGABLE | B_FRAME_EVENTS)
{
	SetViewColor(ControlLook::kWhite);
}

void FilePanelListView::SetEntries(std::vector<FilePanelEntry> entries, std::vector<bool> choosable,
                                   const std::string& note)
{
	fEntries = std::move(entries);
	fChoosable = std::move(choosable);
	// Missing flags count as choosable. The length comes from fEntries because the parameter has
	// already been moved from.
	fChoosable.resize(fEntries.size(), true);
	fSelected.assign(fEntries.size(), false);
	fNote = note;
	fAnchor = -1;
	// Needs the new entries in place, since the range is computed from their number. The
	// selectionChanged callback is not called here, although the selection is cleared.
	UpdateScrollRange();
	if (BScrollBar* bar = ScrollBar(B_VERTICAL))
		bar->SetValue(0);
	Invalidate();
}

std::vector<int32> FilePanelListView::Selection() const
{
	std::vector<int32> rows;
	for (size_t i = 0; i < fSelected.size(); i++) {
		if (fSelected[i])
			rows.push_back(static_cast<int32>(i));
	}
	return rows;
}

void FilePanelListView::Select(int32 index, bool extend)
{
	if (!Choosable(index))
		return;
	// In a single-selection list `extend` has no effect, so at most one row stays selected.
	if (!extend || !fMultiple)
		fSelected.assign(fEntries.size(), false);
	fSelected[index] = true;
	fAnchor = index;
	ScrollToRow(index);
	SelectionChanged();
}

void FilePanelListView::DeselectAll()
{
	fSelected.assign(fEntries.size(), false);
	fAnchor = -1;
	SelectionChanged();
}

// Rounded up so that rows start at whole units: ascent 9.5, descent 2.5 and leading 0.5 make 13,
// plus the padding 19.
float FilePanelListView::RowHeight() const
{
	font_height height;
	GetFontHeight(&height);
	return std::ceil(height.ascent + height.descent + height.leading) + kRowPadding;
}

// Both edges of a BRect belong to it, hence the - 1: at height 19 row 2 covers 38 to 56 and row 3
// starts at 57.
BRect FilePanelListView::RowFrame(int32 index) const
{
	float top = index * RowHeight();
	return BRect(0, top, Bounds().Width(), top + RowHeight() - 1);
}

float FilePanelListView::ScrollTop() const
{
	BScrollBar* bar = ScrollBar(B_VERTICAL);
	return bar != nullptr ? bar->Value() : 0;
}

void FilePanelListView::ScrollToRow(int32 index)
{
	BScrollBar* bar = ScrollBar(B_VERTICAL);
	if (bar == nullptr || index < 0)
		return;
	BRect row = RowFrame(index);
	float visible = Bounds().Height() + 1;
	float top = ScrollTop();
	// Scrolls just far enough to show the whole row. With 100 units visible from 0 and rows of 19,
	// row 5 ends at 114, so the bar moves to 14; a row already in full view moves nothing.
	if (row.top < top)
		bar->SetValue(row.top);
	else if (row.bottom + 1 > top + visible)
		bar->SetValue(row.bottom + 1 - visible);
}

void FilePanelListView::UpdateScrollRange()
{
	BScrollBar* bar = ScrollBar(B_VERTICAL);
	if (bar == nullptr)
		return;
	float visible = Bounds().Height() + 1;
	float whole = fEntries.size() * RowHeight();
	// Ten rows of 19 with 100 visible scroll from 0 to 90; a list that fits gets the range 0 to 0.
	// The large step is one row less than the view, so a row of context stays on screen.
	bar->SetRange(0, std::max(0.0f, whole - visible));
	bar->SetSteps(RowHeight(), std::max(RowHeight(), visible - RowHeight()));
}

int32 FilePanelListView::RowAt(BPoint contentPoint) const
{
	// The cast below rounds toward zero, so without this test a point just above the list would
	// count as row 0.
	if (contentPoint.y < 0)
		return -1;
	int32 index = static_cast<int32>(contentPoint.y / RowHeight());
	return index < static_cast<int32>(fEntries.size()) ? index : -1;
}

bool FilePanelListView::Choosable(int32 index) const
{
	return index >= 0 && index < static_cast<int32>(fEntries.size()) && fChoosable[index];
}

void FilePanelListView::MouseDown(BPoint where)
{
	MakeFocus(true);
	// The click arrives relative to the visible area, so the scroll offset is added to get a
	// content position.
	int32 index = RowAt(BPoint(where.x, where.y + ScrollTop()));
	uint32 modifiers = static_cast<uint32>(FieldOf(Window(), "modifiers", 0));
	int32 clicks = FieldOf(Window(), "clicks", 1);
	if (index < 0) {
		// A plain click on the empty area clears the selection; with a modifier held it is kept,
		// so a near miss does not lose a multiple selection.
		if ((modifiers & (B_SHIFT_KEY | B_CONTROL_KEY | B_COMMAND_KEY)) == 0)
			DeselectAll();
		return;
	}
	// The first click of a pair normally selects the row and the second invokes it. A row that
	// cannot be chosen is not selected, so it falls through to ClickRow, which ignores it.
	if (clicks >= 2 && fSelected[index]) {
		if (invoked)
			invoked(index);
		return;
	}
	ClickRow(index, modifiers);
}

void FilePanelListView::ClickRow(int32 index, uint32 modifiers)
{
	if (!Choosable(index))
		return;
	bool toggle = (modifiers & (B_CONTROL_KEY | B_COMMAND_KEY)) != 0;
	bool extend = (modifiers & B_SHIFT_KEY) != 0;
	if (fMultiple && toggle) {
		fSelected[index] = !fSelected[index];
		fAnchor = index;
		SelectionChanged();
		return;
	}
	// The range replaces the selection but leaves fAnchor in place: with the anchor at 5, a
	// shift-click on 2 selects 2 to 5, and a following one on 7 selects 5 to 7. Rows that cannot
	// be chosen are left out.
	if (fMultiple && extend && fAnchor >= 0) {
		fSelected.assign(fEntries.size(), false);
		for (int32 i = std::min(fAnchor, index); i <= std::max(fAnchor, index); i++)
			fSelected[i] = Choosable(i);
		SelectionChanged();
		return;
	}
	Select(index);
}

void FilePanelListView::KeyDown(const char* bytes, int32 numBytes)
{
	switch (numBytes == 1 ? bytes[0] : 0) {
	case B_UP_ARROW:
		MoveSelection(-1);
		break;
	case B_DOWN_ARROW:
		MoveSelection(1);
		break;
	// Without an anchor MoveSelection starts just outside the list, so a step of 1 reaches the
	// first row and, for B_END, -1 the last.
	case B_HOME:
		fAnchor = -1;
		MoveSelection(1);
		break;
	case B_END:
		fAnchor = -1;
		MoveSelection(-1);
		break;
	case B_PAGE_UP:
		MoveSelection(-RowsPerPage());
		break;
	case B_PAGE_DOWN:
		MoveSelection(RowsPerPage());
		break;
	// Passes -1 instead of a row index, unlike a double click.
	case B_ENTER:
		if (invoked)
			invoked(-1);
		break;
	default: {
		std::string typed(bytes, numBytes);
		int32 modifiers = 0;
		if (Window() != nullptr && Window()->CurrentMessage() != nullptr)
			Window()->CurrentMessage()->FindInt32("modifiers", &modifiers);
		bool chord = (modifiers & (B_COMMAND_KEY | B_CONTROL_KEY)) != 0;
		// The unsigned comparison lets UTF-8 bytes of 0x80 and above count as text. Control
		// characters and key chords go on to BControl.
		bool text = numBytes > 0 && static_cast<uint8>(bytes[0]) >= 0x20 && bytes[0] != B_DELETE;
		if (!text || chord) {
			BControl::KeyDown(bytes, numBytes);
		} else if ((typed == "/" || typed == "~") && fTypedPrefix.empty() && pathTyped) {
			pathTyped(typed);
		} else {
			TypeAhead(typed);
		}
		break;
	}
	}
}

void FilePanelListView::TypeAhead(const std::string& typed)
{
	// A pause ends the word being typed: the next letter starts a new one.
	constexpr bigtime_t kTypingPause = 1000000;
	bigtime_t now = system_time();
	if (now - fLastTyped > kTypingPause)
		fTypedPrefix.clear();
	fLastTyped = now;
	fTypedPrefix += typed;
	auto lower = [](std::string text) {
		for (char& c : text)
			c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
		return text;
	};
	std::string prefix = lower(fTypedPrefix);
	// Takes the first choosable match from the top, so "r" followed quickly by "e" searches for
	// "re". Without a match the selection stays as it is.
	for (size_t i = 0; i < fEntries.size(); i++) {
		int32 index = static_cast<int32>(i);
		if (Choosable(index) && lower(fEntries[i].name).starts_with(prefix)) {
			Select(index);
			return;
		}
	}
}

int32 FilePanelListView::RowsPerPage() const
{
	// One row less than fits, so that a page overlaps the last: 100 units of 19-unit rows hold 5
	// and move by 4. At least 1, so the page keys still move in a very low view.
	return std::max(1, static_cast<int32>((Bounds().Height() + 1) / RowHeight()) - 1);
}

void FilePanelListView::MoveSelection(int32 step)
{
	int32 count = static_cast<int32>(fEntries.size());
	if (count == 0)
		return;
	int32 from = fAnchor;
	if (from < 0)
		from = step > 0 ? -1 : count;
	// A page goes as far as it can; from there the nearest row that can be chosen counts.
	int32 target = std::clamp(from + step, 0, count - 1);
	int32 direction = step > 0 ? 1 : -1;
	for (int32 index = target; index >= 0 && index < count; index += direction) {
		if (index != from && Choosable(index)) {
			Select(index);
			return;
		}
	}
	if (target == from)
		return;
	// Nothing could be chosen from the target outward, so look back toward the start. With ten
	// rows, anchor 7 and step 4, the target is cut to 9; if 9 cannot be chosen, row 8 is tried,
	// and the search stops at 7.
	for (int32 index = target - direction; index != from && index >= 0 && index < count;
	     index -= direction) {
		if (Choosable(index)) {
			Select(index);
			return;
		}
	}
}

void FilePanelListView::SelectionChanged()
{
	Invalidate();
	if (selectionChanged)
		selectionChanged();
}

void FilePanelListView::Draw(BRect)
{
	if (fEntries.empty()) {
		SetHighColor(kGreyedText);
		SetLowColor(ViewColor());
		DrawString(fNote.c_str(), BPoint(10, RowHeight()));
		return;
	}
	float top = ScrollTop();
	int32 first = static_cast<int32>(top / RowHeight());
	int32 last = static_cast<int32>((top + Bounds().Height()) / RowHeight());
	for (int32 i = std::max(0, first); i <= last && i < static_cast<int32>(fEntries.size()); i++)
		DrawRow(i);
	// Drawn after the rows, which would otherwise paint over it, and shifted by the scroll offset
	// so that it surrounds the visible part.
	if (IsFocus() && Window() != nullptr && Window()->IsActive()) {
		SetHighColor(ControlLook::kFocus);
		BRect bounds = Bounds();
		StrokeRect(bounds.OffsetByCopy(0, top));
	}
}

void FilePanelListView::DrawRow(int32 index)
{
	BRect row = RowFrame(index);
	bool selected = fSelected[index];
	SetHighColor(selected ? ControlLook::kHighlight : ControlLook::kWhite);
	FillRect(row);
	// The mark changes the high colour, so the text colour has to be set after it.
	DrawMark(row, fEntries[index].isFolder);
	SetLowColor(selected ? ControlLook::kHighlight : ControlLook::kWhite);
	if (selected)
		SetHighColor(ControlLook::kHighlightText);
	else
		SetHighColor(fChoosable[index] ? ControlLook::kText : kGreyedText);
	DrawString(fEntries[index].name.c_str(),
	           BPoint(kTextLeft, ControlLook::CentredBaseline(this, row)));
}

void FilePanelListView::DrawMark(BRect row, bool isFolder)
{
	// Whole units keep the lines sharp. A row from 38 to 56 has its middle at 47, which puts the
	// folder's body at 43 to 52.
	float middle = std::floor((row.top + row.bottom) / 2);
	if (isFolder) {
		BRect tab(6, middle - 6, 11, middle - 4);
		BRect body(6, middle - 4, 19, middle + 5);
		SetHighColor(kFolderColour);
		FillRect(tab);
		FillRect(body);
		SetHighColor(ControlLook::kOutline);
		StrokeRect(body);
		StrokeLine(tab.LeftTop(), tab.RightTop());
		StrokeLine(tab.LeftTop(), tab.LeftBottom());
		StrokeLine(tab.RightTop(), tab.RightBottom());
		return;
	}
	BRect page(8, middle - 7, 17, middle + 6);
	SetHighColor(ControlLook::kWhite);
	FillRect(page);
	SetHighColor(ControlLook::kOutline);
	StrokeRect(page);
	SetHighColor(ControlLook::kShade);
	for (float y = page.top + 3; y < page.bottom - 1; y += 2)
		StrokeLine(BPoint(page.left + 2, y), BPoint(page.right - 2, y));
}

void FilePanelListView::FrameResized(float, float)
{
	UpdateScrollRange();
	Invalidate();
}

void FilePanelListView::AttachedToWindow()
{
	// SetEntries may have run before there was a scroll bar, when UpdateScrollRange does nothing,
	// so the range is set again here.
	BControl::AttachedToWindow();
	UpdateScrollRange();
}

void FilePanelListView::MakeFocus(bool focus)
{
	BControl::MakeFocus(focus);
	// Draw shows the focus frame according to IsFocus, so a change of focus needs a redraw.
	Invalidate();
}
