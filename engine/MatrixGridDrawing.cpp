// MatrixControl as a view: its frame and scroll ranges, its colours, and the full and partial
// redraws.
#include "MatrixFunctionality.h"

#include <Font.h>
#include <KivrelDefs.h>
#include <Window.h>
#include <zentil.h>

namespace {

const rgb_color kBackground = {200, 200, 200, 255};
const rgb_color kElementText = {255, 50, 127, 255};
const rgb_color kWhite = {255, 255, 255, 255};
const rgb_color kBlack = {0, 0, 0, 255};
const rgb_color kColumnBar = {255, 40, 40, 255};
const rgb_color kRowBar = {40, 40, 255, 255};

const bigtime_t kBlinkRate = 1200000;

// The frame's right and bottom edges stand in for its size until the first resize.
const float kFrameRight = 480;
const float kFrameBottom = 370;

} // namespace

MatrixControl::MatrixControl(int elements, int size)
    : alControl(
          10, 80, kFrameRight, kFrameBottom, "MatrixControl", "none", nullptr, B_FOLLOW_ALL_SIDES,
          B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW | B_PULSE_NEEDED | B_FRAME_EVENTS | B_NAVIGABLE),
      float_matrix(nullptr), Koeffizient(1), matrix_dimension(elements <= 0 ? 1 : elements),
      square_size(size), posx(0), posy(0), showcursor(true), cursoron(true), DrawfromPulse(false),
      CursorOnKoeff(false), MatrixResult(0), loaded_threads(0), answers(0), DataEnterMode(true),
      edit(nullptr)
{
	UpdateRanges(kFrameRight, kFrameBottom);
	CheckBars();
	int32 count = matrix_dimension * matrix_dimension;
	float_matrix = new float[count];
	for (int32 i = 0; i < count; i++)
		float_matrix[i] = static_cast<float>(i);
	edit = new BString(zentil::fStringOutOf(float_matrix[0], GLOBAL_ACCURACY));
}

void MatrixControl::UpdateRanges(float width, float height)
{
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

void MatrixControl::NewHScrollValue(float) {}

void MatrixControl::NewVScrollValue(float) {}

void MatrixControl::Pulse()
{
	cursoron = !cursoron;
	if (!DataEnterMode)
		return;
	DrawfromPulse = true;
	Draw(BRect());
	DrawfromPulse = false;
}

BRect MatrixControl::ColumnBar(int column) const
{
	float s = static_cast<float>(square_size);
	float x = (column + 1) * s;
	return BRect(x - 10, 20, x - 5, matrix_dimension * s);
}

BRect MatrixControl::RowBar(int row) const
{
	float s = static_cast<float>(square_size);
	float y = (row + 1) * s;
	return BRect(20, y + 5, (matrix_dimension + 1) * s, y + 10);
}

void MatrixControl::Draw(BRect)
{
	if (!IsFocus())
		showcursor = false;
	BWindow* window = Window();
	if (window == nullptr || !window->Lock())
		return;
	float h = GetScrollX();
	float v = GetScrollY();
	SetHighColor(kBlack);
	StrokeRect(BRect(h, v, h + Frame().Width(), v + Frame().Height()));
	SetDrawingMode(B_OP_OVER);
	SetFont(be_bold_font);
	DrawCoefficient();
	if (!DrawfromPulse)
		DrawWholeGrid();
	else if (!CursorOnKoeff)
		DrawCursorCell();
	window->Sync();
	window->Unlock();
}

void MatrixControl::DrawCoefficient()
{
	BPoint where(10, 20);
	if (CursorOnKoeff) {
		SetHighColor(cursoron ? kWhite : kBlack);
		DrawString(edit->String(), where);
	} else if (!DrawfromPulse) {
		SetHighColor(kBlack);
		DrawString(zentil::fStringOutOf(Koeffizient, GLOBAL_ACCURACY).String(), where);
	}
}

void MatrixControl::DrawWholeGrid()
{
	int32 n = matrix_dimension;
	float s = static_cast<float>(square_size);
	int accuracy = GLOBAL_ACCURACY;
	for (int32 r = 0; r < n; r++) {
		if (!DataEnterMode) {
			SetHighColor(kColumnBar);
			FillRect(ColumnBar(r));
			SetHighColor(kRowBar);
			FillRect(RowBar(r));
			SetHighColor(kBlack);
			StrokeRect(ColumnBar(r));
			StrokeRect(RowBar(r));
		}
		for (int32 c = 0; c < n; c++) {
			BString text = zentil::fStringOutOf(GetAtPosition(c, r), accuracy);
			bool cursorHere = showcursor && cursoron && c == posx && r == posy && !CursorOnKoeff;
			SetHighColor(cursorHere ? kWhite : kElementText);
			DrawString(text.String(), BPoint((c + 1) * s, (r + 1) * s));
		}
	}
}

void MatrixControl::DrawCursorCell()
{
	float s = static_cast<float>(square_size);
	SetHighColor(kBackground);
	FillRect(BRect((posx + 1) * s - 10, posy * s + 10, (posx + 2) * s - 10, (posy + 1) * s + 10));
	SetHighColor(kElementText);
	DrawString(edit->String(), BPoint((posx + 1) * s, (posy + 1) * s));
	if (showcursor && cursoron) {
		SetHighColor(kWhite);
		DrawString("|");
	}
}
