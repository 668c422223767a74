// MatrixControl as a view: its frame and scroll ranges, its colours, and the full and partial
// redraws.
#include "MatrixFunctionality.h"

#include <Font.h>
#include <KivrelDefs.h>
#include <Region.h>
#include <Window.h>
#include <zentil.h>

#include <cfloat>
#include <cmath>

namespace {

const rgb_color kBackground = {200, 200, 200, 255};
// The cursor cell behind a character it refused.
const rgb_color kRefusedBackground = {240, 170, 170, 255};
const rgb_color kElementText = {255, 50, 127, 255};
const rgb_color kWhite = {255, 255, 255, 255};
const rgb_color kBlack = {0, 0, 0, 255};
const rgb_color kColumnBar = {255, 40, 40, 255};
const rgb_color kRowBar = {40, 40, 255, 255};

// In microseconds: the cursor changes every 1.2 seconds, so a full blink takes 2.4. The rate is
// set on the window and thus holds for its other pulsed views too.
const bigtime_t kBlinkRate = 1200000;

const float kFrameLeft = 10;
const float kFrameTop = 80;
const float kFrameRight = 480;
const float kFrameBottom = 370;

} // namespace

// A dimension of zero or less becomes 1. Each element starts as its own index, so a 3 × 3 grid
// holds 0 to 8. The buffer is loaded last, because that needs both the array and the string.
MatrixControl::MatrixControl(int elements, int size)
    : alControl(kFrameLeft, kFrameTop, kFrameRight, kFrameBottom, "MatrixControl", "none", nullptr,
                B_FOLLOW_ALL_SIDES,
                B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW | B_PULSE_NEEDED | B_FRAME_EVENTS |
                    B_NAVIGABLE),
      float_matrix(nullptr), Koeffizient(1), matrix_dimension(elements <= 0 ? 1 : elements),
      square_size(size), posx(0), posy(0), showcursor(true), cursoron(true), DrawfromPulse(false),
      CursorOnKoeff(false), MatrixResult(0), loaded_threads(0), answers(0), DataEnterMode(true),
      edit(nullptr)
{
	// The ranges come from the frame's size, as on every resize: taken from its right and bottom
	// edges instead, the last row could never be scrolled fully into view.
	UpdateRanges(kFrameRight - kFrameLeft, kFrameBottom - kFrameTop);
	CheckBars();
	int32 count = matrix_dimension * matrix_dimension;
	float_matrix = new float[count];
	for (int32 i = 0; i < count; i++)
		float_matrix[i] = static_cast<float>(i);
	edit = new BString();
	ReloadBuffer();
}

void MatrixControl::UpdateRanges(float width, float height)
{
	// One cell more than the dimension, as element (r, c) starts a full cell in from the left and
	// top. With 10 elements of size 50 the content is 550 wide; a view of 470 can scroll by 80,
	// and one of 600 not at all.
	float content = static_cast<float>((matrix_dimension + 1) * square_size);
	x_maxRange = content - width < 0 ? 0 : content - width;
	y_maxRange = content - height < 0 ? 0 : content - height;
}

void MatrixControl::AttachedToWindow()
{
	alControl::AttachedToWindow();
	Window()->SetPulseRate(kBlinkRate);
	SetViewColor(kBackground);
}

void MatrixControl::FrameResized(float width, float height)
{
	UpdateRanges(width, height);
	CheckBars();
}

void MatrixControl::SetCellSize(int size)
{
	square_size = size;
	BRect bounds = Bounds();
	UpdateRanges(bounds.Width(), bounds.Height());
	CheckBars();
	Invalidate();
}

void MatrixControl::NewHScrollValue(float) {}

void MatrixControl::NewVScrollValue(float) {}

void MatrixControl::Pulse()
{
	cursoron = !cursoron;
	// Precision is chosen in one window for all: a grid drawn with other decimals is drawn anew.
	if (drawnAccuracy != GLOBAL_ACCURACY) {
		Invalidate();
		return;
	}
	// Move mode has no blinking cursor to redraw, except once to clear the colour of a refused
	// character.
	bool refusalEnds = refusedShown;
	refusedShown = false;
	if (!DataEnterMode && !refusalEnds)
		return;
	// Draw is called directly, and the flag makes it paint the cursor alone. It must be cleared
	// again at once, or the next real update would leave the rest of the grid unpainted.
	DrawfromPulse = true;
	Draw(BRect());
	DrawfromPulse = false;
}

BRect MatrixControl::ColumnBar(int column) const
{
	// Size 50 in a 3 × 3 grid puts column 0's bar at x 40 to 45 and y 20 to 150, just left of the
	// column's numbers.
	float s = static_cast<float>(square_size);
	float x = (column + 1) * s;
	return BRect(x - 10, 20, x - 5, matrix_dimension * s);
}

BRect MatrixControl::RowBar(int row) const
{
	// Size 50 in a 3 × 3 grid puts row 0's bar at y 55 to 60 and x 20 to 200, just below the row's
	// baseline.
	float s = static_cast<float>(square_size);
	float y = (row + 1) * s;
	return BRect(20, y + 5, (matrix_dimension + 1) * s, y + 10);
}

void MatrixControl::Draw(BRect)
{
	// Only cleared here: gaining the focus again does not by itself bring the cursor back in this
	// method.
	if (!IsFocus())
		showcursor = false;
	BWindow* window = Window();
	if (window == nullptr || !window->Lock())
		return;
	// Comes before any drawing, so that the cursor's text has the decimals of the numbers around
	// it.
	KeepBufferCurrent();
	SetDrawingMode(B_OP_OVER);
	SetFont(be_bold_font);
	if (!DrawfromPulse) {
		StrokeBorder();
		DrawContent(nullptr);
		drawnAccuracy = GLOBAL_ACCURACY;
	} else if (drawnAccuracy != GLOBAL_ACCURACY) {
		// The cursor alone in the new decimals would stand among numbers in the old ones.
		Invalidate();
	} else {
		DrawCursorAlone();
	}
	window->Sync();
	window->Unlock();
}

void MatrixControl::KeepBufferCurrent()
{
	// Typed text survives only while the number of decimals stays the same; after a change the
	// stored value replaces it.
	if (!bufferTyped || bufferAccuracy != GLOBAL_ACCURACY)
		ReloadBuffer();
}

void MatrixControl::ReloadBuffer()
{
	edit->SetTo(StoredText());
	bufferTyped = false;
	bufferAccuracy = GLOBAL_ACCURACY;
}

BString MatrixControl::StoredText() const
{
	// The cell position is kept while the cursor is on the coefficient, so the flag is asked
	// first.
	float value = CursorOnKoeff ? Koeffizient : float_matrix[posx + posy * matrix_dimension];
	return zentil::fStringOutOf(value, GLOBAL_ACCURACY);
}

BString MatrixControl::CursorText() const
{
	return IsFocus() ? *edit : StoredText();
}

void MatrixControl::StrokeBorder()
{
	// Drawing is in content coordinates, so the scroll offset is added to keep the border at the
	// edge of the visible part.
	float h = GetScrollX();
	float v = GetScrollY();
	SetHighColor(kBlack);
	StrokeRect(BRect(h, v, h + Frame().Width(), v + Frame().Height()));
}

namespace {

// The band that a line of text with its baseline at y may ink.
BRect TextBox(BPoint start, float width, const font_height& height)
{
	// The y axis points down, so the ascent is subtracted. A baseline at 50 with ascent 9.3 and
	// descent 2.4 gives a band from 39 to 54.
	return BRect(start.x - 2, start.y - std::ceil(height.ascent) - 1, start.x + width + 2,
	             start.y + std::ceil(height.descent) + 1);
}

} // namespace

void MatrixControl::DrawContent(const BRect* area)
{
	DrawCoefficient(area);
	int32 n = matrix_dimension;
	float s = static_cast<float>(square_size);
	font_height height;
	GetFontHeight(&height);
	// No element's text is wider than the longest number in the chosen decimals.
	float widest =
	    area != nullptr ? StringWidth(zentil::fStringOutOf(-FLT_MAX, GLOBAL_ACCURACY).String()) : 0;
	for (int32 r = 0; r < n; r++) {
		// Drawn before the row can be skipped: index r also stands for column r, whose bar runs
		// down through the other rows.
		if (!DataEnterMode)
			DrawBars(r, area);
		if (area != nullptr) {
			BRect band = TextBox(BPoint(0, (r + 1) * s), 0, height);
			if (band.top > area->bottom || band.bottom < area->top)
				continue;
		}
		for (int32 c = 0; c < n; c++) {
			float x = (c + 1) * s;
			// A number starting far to the left may still reach into the area, so the widest
			// possible text is assumed before a cell is left out.
			if (area != nullptr && (x - 2 > area->right || x + widest + 2 < area->left))
				continue;
			DrawElement(r, c, area);
		}
	}
}

void MatrixControl::DrawBars(int index, const BRect* area)
{
	BRect column = ColumnBar(index);
	BRect row = RowBar(index);
	if (area == nullptr || column.Intersects(*area)) {
		SetHighColor(kColumnBar);
		FillRect(column);
	}
	if (area == nullptr || row.Intersects(*area)) {
		SetHighColor(kRowBar);
		FillRect(row);
	}
	// Both outlines follow both fills, so that where the two bars cross, the row's fill does not
	// cover the column's outline.
	SetHighColor(kBlack);
	if (area == nullptr || column.Intersects(*area))
		StrokeRect(column);
	if (area == nullptr || row.Intersects(*area))
		StrokeRect(row);
}

void MatrixControl::DrawCoefficient(const BRect* area)
{
	BPoint where(10, 20);
	BString text =
	    CursorOnKoeff ? CursorText() : zentil::fStringOutOf(Koeffizient, GLOBAL_ACCURACY);
	float width = StringWidth(text.String());
	if (area != nullptr) {
		font_height height;
		GetFontHeight(&height);
		if (!TextBox(where, width, height).Intersects(*area))
			return;
	}
	bool cursorHere = CursorOnKoeff && showcursor && cursoron;
	SetHighColor(cursorHere ? kWhite : kBlack);
	DrawString(text.String(), where);
	if (CursorOnKoeff)
		cursorInk = width;
}

void MatrixControl::DrawElement(int row, int column, const BRect* area)
{
	float s = static_cast<float>(square_size);
	BPoint where((column + 1) * s, (row + 1) * s);
	bool cursorCell = !CursorOnKoeff && column == posx && row == posy;
	if (!cursorCell) {
		SetHighColor(kElementText);
		DrawString(zentil::fStringOutOf(GetAtPosition(column, row), GLOBAL_ACCURACY).String(),
		           where);
		return;
	}
	// The full redraw shows the stored value, the partial one what the cursor shows.
	bool partial = area != nullptr;
	BString text =
	    partial ? CursorText() : zentil::fStringOutOf(GetAtPosition(column, row), GLOBAL_ACCURACY);
	bool visible = showcursor && cursoron;
	// A full redraw shows the cursor by turning the number white; a partial one keeps the number's
	// colour and adds a white mark.
	SetHighColor(visible && !partial ? kWhite : kElementText);
	DrawString(text.String(), where);
	if (partial && visible) {
		SetHighColor(kWhite);
		// Without a position the mark is drawn at the pen, right behind the number.
		DrawString("|");
	}
	// Measured from the pen, so the mark is included when it was drawn.
	cursorInk = PenLocation().x - where.x;
}

BRect MatrixControl::CursorArea()
{
	font_height height;
	GetFontHeight(&height);
	float ink = StringWidth(CursorText().String()) + StringWidth("|");
	// After a deletion the text on screen is longer than the new one, and the longer of the two
	// must be cleared.
	if (ink < cursorInk)
		ink = cursorInk;
	if (CursorOnKoeff)
		return TextBox(BPoint(10, 20), ink, height);
	float s = static_cast<float>(square_size);
	BPoint where((posx + 1) * s, (posy + 1) * s);
	// Size 50 with the cursor in the first cell gives x 40 to 90 and y 10 to 60; the union below
	// widens this for a number longer than its cell.
	BRect area(where.x - 10, posy * s + 10, where.x + s - 10, where.y + 10);
	return area | TextBox(where, ink, height);
}

void MatrixControl::DrawCursorAlone()
{
	BRect area = CursorArea();
	PushState();
	BRegion clipping(area);
	// Neighbours' texts that reach into the area are drawn whole, so clipping keeps them from
	// being painted over themselves outside it.
	ConstrainClippingRegion(&clipping);
	SetHighColor(refusedShown ? kRefusedBackground : kBackground);
	FillRect(area);
	// The fill may have erased a piece of the border, which is restored before the content.
	StrokeBorder();
	DrawContent(&area);
	// Ends the clipping too; left in place, it would confine later redraws to this area.
	PopState();
}
