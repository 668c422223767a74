/*
 * Draws an outline from a flat list of texts and turns mouse positions into row numbers. Parse
 * splits a text into depth and label, EndRow finds where the deeper rows below it end, and DrawAll
 * paints the title, the selection and the entries. Draw makes the full pass, while DrawNeccessary
 * clips the same painting to two rows. TreeData is read afresh in each pass under the window's
 * lock, so change the list under that lock and call Refresh afterwards.
 */
#include "alTreeViewOBJ.h"

#include <Font.h>
#include <List.h>
#include <Looper.h>
#include <Message.h>
#include <Region.h>
#include <String.h>
#include <Window.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr rgb_color kBlack = {0, 0, 0, 255};
constexpr rgb_color kWhite = {255, 255, 255, 20};
constexpr rgb_color kSelectionBar = {0, 0, 250, 255};
constexpr rgb_color kSelectedViewColour = {0, 0, 255, 255};

// Row 0 spans y 15 to 35 and row 1 spans 35 to 55, in step with RowAt; a change to one needs the
// same change in the other.
BRect RowBand(int row, float viewWidth)
{
	return BRect(0, 20 * row + 15, viewWidth, 20 * row + 35);
}

} // namespace

alTreeViewOBJ::alTreeViewOBJ(BLooper* looper)
    : BView(BRect(5, 30, 50, 100), "ProjectTreeView", 0, B_WILL_DRAW | B_NAVIGABLE),
      TreeData(new BList(1)), LooperForMessages(looper), TreeName(new BString("New Tree")),
      HorizontalScroll(nullptr), VerticalScroll(nullptr), Sel(-1), oldSel(-1), overfloat(0),
      oldoverfloat(0), width(45), height(70), fSelectionTarget(nullptr, looper)
{
}

alTreeViewOBJ::alTreeViewOBJ(BLooper* looper, float x1, float y1, float x2, float y2)
    : BView(BRect(x1, y1, x2, y2), "ProjectTreeView", 0, B_WILL_DRAW | B_NAVIGABLE),
      TreeData(new BList(1)), LooperForMessages(looper), TreeName(new BString("New Tree")),
      HorizontalScroll(nullptr), VerticalScroll(nullptr), Sel(1), oldSel(1), overfloat(0),
      oldoverfloat(0), width(static_cast<int32>(x2 - x1)), height(static_cast<int32>(y2 - y1)),
      fSelectionTarget(nullptr, looper)
{
}

alTreeViewOBJ::~alTreeViewOBJ()
{
	delete TreeData;
	delete TreeName;
}

void alTreeViewOBJ::AttachedToWindow()
{
	// Clicks select and mouse moves highlight only while the view has the focus.
	MakeFocus(true);
	Refresh();
}

void alTreeViewOBJ::Refresh()
{
	// Draw ignores its rectangle, so this small one still leads to a full pass.
	Draw(BRect(0, 0, 1, 1));
}

// A text shorter than the two hidden characters has an empty rest, and so depth -1.
alTreeViewOBJ::Entry alTreeViewOBJ::Parse(const BString* text)
{
	const char* rest = text->Length() >= 2 ? text->String() + 2 : "";
	const char* lastStar = std::strrchr(rest, '*');
	if (lastStar == nullptr)
		return Entry{-1, rest};
	// "ab**Item" gives depth 1 and label "Item". A star inside the label counts too: "ab*A*B"
	// gives depth 2 and label "B". The label points into the text, so the entry is valid only
	// while the string is unchanged.
	return Entry{static_cast<int>(lastStar - rest), lastStar + 1};
}

// A y of 57 gives (57 - 15) / 20 = 2. Division rounds toward zero, so the title line above 15 also
// gives row 0. The result can lie past the last entry, which is why DrawAll checks Sel.
int alTreeViewOBJ::RowAt(BPoint p)
{
	return (static_cast<int>(std::trunc(p.y)) - 15) / 20;
}

// Returns the first later row that is no deeper than the given depth, or the entry count if there
// is none. With depths 0, 1, 2, 1, row 1 ends at row 3. Null entries are passed over.
int alTreeViewOBJ::EndRow(int row, int depth) const
{
	int count = TreeData->CountItems();
	for (int next = row + 1; next < count; next++) {
		auto* text = static_cast<const BString*>(TreeData->ItemAt(next));
		if (text != nullptr && Parse(text).depth <= depth)
			return next;
	}
	return count;
}

void alTreeViewOBJ::GrowHeight()
{
	// Five entries need 5 * 20 + 30 = 130. The height only grows here, so a shortened list keeps
	// the old one.
	height = std::max<int32>(height, TreeData->CountItems() * 20 + 30);
	if (Bounds().Height() > height)
		height = static_cast<int32>(Bounds().Height());
}

void alTreeViewOBJ::Draw(BRect)
{
	BWindow* window = Window();
	// The window's lock can be nested, so this works both from the platform's update, which holds
	// it already, and from Refresh.
	if (window == nullptr || !window->Lock())
		return;
	GrowHeight();
	DrawAll(Style{0.0f, false, false});
	window->Unlock();
}

void alTreeViewOBJ::DrawNeccessary()
{
	BWindow* window = Window();
	if (window == nullptr || !window->Lock())
		return;
	GrowHeight();
	if (!IsFocus()) {
		window->Unlock();
		return;
	}
	// The row the mouse left is included so that its label goes back from bold to plain.
	BRegion rows(RowBand(overfloat, Bounds().Width()));
	rows.Include(RowBand(oldoverfloat, Bounds().Width()));
	ConstrainClippingRegion(&rows);
	DrawAll(Style{10.0f, true, true});
	// Without this, later drawing would stay confined to the two rows.
	BRegion whole(BRect(0, 0, width, height));
	ConstrainClippingRegion(&whole);
	window->Unlock();
}

// The order matters: the white background covers the previous pass, the selection bar goes over
// it, and the entries come last so that they stay visible on the bar.
void alTreeViewOBJ::DrawAll(const Style& style)
{
	SetPenSize(1.0f);
	SetHighColor(kWhite);
	FillRect(BRect(1, 21, width - 1, height - 1));
	FillRect(BRect(0, 0, width, 19));
	int count = TreeData->CountItems();
	// A selection one past the last entry marks the empty row below it.
	if (Sel >= 0 && Sel <= count) {
		SetHighColor(kSelectionBar);
		FillRect(RowBand(Sel, Bounds().Width()));
	}
	SetHighColor(kBlack);
	SetFontSize(12);
	// The first number is added after each visible character, the second after each space.
	escapement_delta delta = {10.0f, style.labelSpace};
	DrawString(TreeName->String(), BPoint(0, 14), &delta);
	SetFontSize(10);
	for (int row = 0; row < count; row++) {
		auto* text = static_cast<const BString*>(TreeData->ItemAt(row));
		if (text != nullptr)
			DrawEntry(row, Parse(text), style);
	}
	SetHighColor(kBlack);
	StrokeRect(BRect(0, 20, width, height));
	Sync();
}

void alTreeViewOBJ::DrawEntry(int row, const Entry& entry, const Style& style)
{
	// Depth 1 gives x 30: the connector comes from 0 to -25 + 30 = 5, the dot spans 0 to 10 and
	// the label starts at 15.
	float x = 30.0f * entry.depth;
	float y = 20.0f * row;
	SetHighColor(kBlack);
	// Reaches down past the deeper rows that follow. With none, EndRow is row + 1 and the line
	// shrinks to a point.
	StrokeLine(BPoint(x - 25, y + 20), BPoint(x - 25, 20.0f * EndRow(row, entry.depth)));
	StrokeLine(BPoint(x - 55, y + 20), BPoint(x - 25, y + 20));
	FillEllipse(BRect(x - 30, y + 20, x - 20, y + 30));
	bool underMouse = row == overfloat;
	// B_FONT_ALL replaces the size as well, so a size set before this call would be lost.
	SetFont(underMouse ? be_bold_font : be_plain_font, B_FONT_ALL);
	if (style.sizedLabels)
		SetFontSize(underMouse ? 12 : 10);
	bool selected = row == Sel;
	if (selected)
		SetHighColor(255, 255, 255);
	// The view colour outlasts this call, so it is kept here and put back after the label.
	rgb_color viewColour = ViewColor();
	if (selected && style.selectedViewColour)
		SetViewColor(kSelectedViewColour);
	// Draws only the glyphs, so the selection bar stays visible behind them.
	SetDrawingMode(B_OP_OVER);
	escapement_delta delta = {10.0f, style.labelSpace};
	DrawString(entry.label, BPoint(x - 15, y + 30), &delta);
	SetDrawingMode(B_OP_COPY);
	if (selected && style.selectedViewColour)
		SetViewColor(viewColour);
}

// A click on a view without the focus only gives it the focus; the selection changes from the next
// click on.
void alTreeViewOBJ::MouseDown(BPoint p)
{
	if (IsFocus()) {
		oldSel = Sel;
		Sel = RowAt(p);
		if (Sel != oldSel) {
			Refresh();
			ReportSelection();
		}
	}
	MakeFocus(true);
}

void alTreeViewOBJ::ReportSelection()
{
	// Also covers a view constructed without a looper.
	if (!fSelectionTarget.IsValid())
		return;
	BMessage message(CONST_TreeSelectionChanged);
	message.AddInt32("index", Sel);
	message.AddInt32("previous", oldSel);
	// Never waits, as a post would not: a full queue loses the notice, not the click.
	fSelectionTarget.SendMessage(&message, nullptr, 0);
}

void alTreeViewOBJ::MouseMoved(BPoint p, uint32, const BMessage*)
{
	// Rows are tracked even without the focus, because a full pass also draws the row in overfloat
	// in bold.
	oldoverfloat = overfloat;
	overfloat = RowAt(p);
	if (IsFocus() && overfloat != oldoverfloat)
		DrawNeccessary();
}
