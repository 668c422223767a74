// MatrixControl's editing: the cursor by click, typing into the buffer, the drags and drops of
// row and column bars, the mirrors, clearing and the mode switch.
#include "MatrixFunctionality.h"

#include <KivrelDefs.h>
#include <Message.h>
#include <Window.h>
#include <zentil.h>

#include <ScrollBar.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace {

// A cursor index from a content coordinate, truncated toward zero; -1 when it falls far outside.
int CursorIndex(float coordinate, float size)
{
	// Element 0 starts one cell in, hence the - 1. With cells of 40, 130 gives 2.25 and so 2; 10
	// gives -0.75 and so 0, which makes the strip before the first column part of it.
	float index = std::trunc(coordinate / size - 1);
	// Written as a negated range so that NaN fails it too, and no value too large for int reaches
	// the cast.
	if (!(index >= -1 && index <= 1e6f))
		return -1;
	return static_cast<int>(index);
}

bool IsNumberCharacter(char k)
{
	return (k >= '0' && k <= '9') || k == '-' || k == '+' || k == '.' || k == 'e' || k == 'E';
}

// The longest leading number of the text, as atof reads it but in every locale; an empty
// buffer, "-" or "." give 0. False, with a box, for a number beyond a float's range or one
// that only a float of 0 would hold.
bool ReadTypedNumber(const char* text, float* value)
{
	static locale_t plain = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
	errno = 0;
	char* end = nullptr;
	double read = strtod_l(text, &end, plain);
	bool outOfRange = errno == ERANGE;
	float stored = static_cast<float>(read);
	const char* why = nullptr;
	if (std::isinf(stored))
		why = "is beyond the range of a matrix entry (about \u00b13.4e38)";
	else if (stored == 0 && (read != 0 || outOfRange))
		why = "is too close to 0 for a matrix entry (the smallest is about 1.4e-45)";
	if (why != nullptr) {
		std::string number(text, end != nullptr && end > text ? end : text + std::strlen(text));
		std::string message = "The number " + number + " " + why + ": nothing was stored.";
		zentil::ErrorBox(message.c_str());
		return false;
	}
	*value = stored;
	return true;
}

} // namespace

void MatrixControl::MouseDown(BPoint x)
{
	if (!IsFocus())
		MakeFocus(true);
	x.x += GetScrollX();
	x.y += GetScrollY();
	if (!DataEnterMode) {
		for (int32 i = 0; i < matrix_dimension; i++) {
			if (ColumnBar(i).Contains(x)) {
				StartDrag(CONST_dragcolumn, "column", i, ColumnBar(i));
				return;
			}
			if (RowBar(i).Contains(x)) {
				StartDrag(CONST_dragrow, "row", i, RowBar(i));
				return;
			}
		}
	} else {
		PlaceCursor(x);
	}
	if (IsFocus()) {
		DrawfromPulse = false;
		Invalidate();
	}
}

void MatrixControl::StartDrag(int32 what, const char* field, int index, BRect bar)
{
	auto* message = new BMessage(what);
	message->AddInt32(field, index);
	message->AddUInt64("matrix_control", Identity());
	DragMessage(message, bar, nullptr);
	delete message;
}

void MatrixControl::PlaceCursor(BPoint content)
{
	// Keeps the division in CursorIndex away from a cell size of 0.
	int s = square_size > 0 ? square_size : 1;
	int half = s / 2;
	posx = CursorIndex(content.x, static_cast<float>(s));
	// Numbers stand on their baseline, so a row is hit from half a cell above it: with cells of
	// 40, y 60 to just under 100 is row 1, whose baseline is at 80.
	posy = CursorIndex(content.y + half, static_cast<float>(s));
	showcursor = true;
	// A click outside gives up the focus, and the index returns to 0 because ReloadBuffer reads
	// the element at it unchecked.
	if (posx < 0 || posx >= matrix_dimension) {
		MakeFocus(false);
		posx = 0;
	}
	if (posy < 0 || posy >= matrix_dimension) {
		MakeFocus(false);
		posy = 0;
	}
	// Decided before ReloadBuffer, which picks the coefficient or the element by it. The top 40
	// units select the coefficient at any x.
	CursorOnKoeff = content.y < 40;
	ReloadBuffer();
}

void MatrixControl::KeyDown(const char* what, int32 numKeys)
{
	KeepBufferCurrent();
	if (what != nullptr && numKeys > 0) {
		signed char k = static_cast<signed char>(what[numKeys - 1]);
		if (k == B_BACKSPACE) {
			if (edit->Length() > 0)
				edit->Truncate(edit->Length() - 1);
			bufferTyped = true;
		} else if (k == B_ENTER) {
			// The cell then shows what it holds, in the chosen decimals.
			if (StoreBuffer())
				ReloadBuffer();
		} else if (IsNumberCharacter(k)) {
			*edit += static_cast<char>(k);
			bufferTyped = true;
		} else if (MoveCursor(k)) {
			return;
		} else if (static_cast<unsigned char>(what[0]) >= 0x20 && what[0] != B_DELETE) {
			// Refused where it is seen, never dropped without a sign.
			refusedShown = true;
		}
	}
	DrawfromPulse = true;
	Draw(BRect());
	DrawfromPulse = false;
}

bool MatrixControl::StoreBuffer()
{
	float value = 0;
	if (!ReadTypedNumber(edit->String(), &value))
		return false;
	Change change(this);
	AbandonCalculation();
	if (CursorOnKoeff)
		Koeffizient = value;
	else
		float_matrix[posx + posy * matrix_dimension] = value;
	return true;
}

bool MatrixControl::MoveCursor(char key)
{
	bool backwards = false;
	if (key == B_TAB && Window() != nullptr && Window()->CurrentMessage() != nullptr) {
		int32 modifiers = 0;
		Window()->CurrentMessage()->FindInt32("modifiers", &modifiers);
		backwards = (modifiers & B_SHIFT_KEY) != 0;
	}
	int32 n = matrix_dimension;
	// The coefficient comes before cell (0, 0), and Tab goes round from the last cell to it.
	int32 place = CursorOnKoeff ? -1 : posx + posy * n;
	int32 column = posx, row = posy;
	bool onCoefficient = CursorOnKoeff;
	switch (key) {
	case B_TAB:
		place = backwards ? (place == -1 ? n * n - 1 : place - 1)
		                  : (place == n * n - 1 ? -1 : place + 1);
		onCoefficient = place == -1;
		if (!onCoefficient) {
			column = place % n;
			row = place / n;
		}
		break;
	case B_LEFT_ARROW:
		if (!onCoefficient && column > 0)
			column--;
		break;
	case B_RIGHT_ARROW:
		if (onCoefficient)
			onCoefficient = false, row = 0;
		else if (column < n - 1)
			column++;
		break;
	case B_UP_ARROW:
		if (!onCoefficient && row == 0)
			onCoefficient = true;
		else if (!onCoefficient)
			row--;
		break;
	case B_DOWN_ARROW:
		if (onCoefficient)
			onCoefficient = false, row = 0;
		else if (row < n - 1)
			row++;
		break;
	default:
		return false;
	}
	// What was typed is kept, as Enter keeps it, before the cursor leaves; a number no float
	// holds keeps the cursor where it is.
	if (bufferTyped && *edit != StoredText() && !StoreBuffer())
		return true;
	posx = column;
	posy = row;
	CursorOnKoeff = onCoefficient;
	ReloadBuffer();
	showcursor = true;
	cursoron = true;
	ScrollToCursor();
	DrawfromPulse = false;
	Invalidate();
	return true;
}

void MatrixControl::ScrollToCursor()
{
	float s = static_cast<float>(square_size);
	BRect cell = CursorOnKoeff ? BRect(0, 0, s, 40)
	                           : BRect((posx + 1) * s - 10, posy * s + 10, (posx + 2) * s - 10,
	                                   (posy + 1) * s + 10);
	BRect bounds = Bounds();
	auto follow = [](BScrollBar* bar, float start, float end, float length, float range) {
		if (bar == nullptr)
			return;
		float value = bar->Value();
		if (end > value + length)
			value = end - length;
		if (start < value)
			value = start;
		value = std::clamp(value, 0.0f, std::max(0.0f, range));
		if (value != bar->Value())
			bar->SetValue(value);
	};
	if (HasScroller) {
		follow(ScrollBar(B_HORIZONTAL), cell.left, cell.right, bounds.Width(), x_maxRange);
		follow(ScrollBar(B_VERTICAL), cell.top, cell.bottom, bounds.Height(), y_maxRange);
	}
}

void MatrixControl::MessageReceived(BMessage* message)
{
	if (message->what == CONST_dragrow)
		Drop(message, "row", true);
	else if (message->what == CONST_dragcolumn)
		Drop(message, "column", false);
	else
		alControl::MessageReceived(message);
}

void MatrixControl::Drop(BMessage* message, const char* field, bool rows)
{
	int32 dragged = -1;
	BPoint screen;
	uint64 from = 0;
	if (message->FindInt32(field, &dragged) != B_OK ||
	    message->FindPoint("_drop_point_", &screen) != B_OK ||
	    message->FindUInt64("matrix_control", &from) != B_OK)
		return;
	if (from != Identity()) {
		zentil::OKBox("You can´t drag from another window!");
		return;
	}
	if (dragged < 0 || dragged >= matrix_dimension)
		return;
	// Like a mouse point: the view's own coordinates without the drawing origin, plus the scroll
	// values, so that the drop meets the bar drawn under the pointer.
	BPoint content = ConvertFromScreen(screen) + Origin();
	content.x += GetScrollX();
	content.y += GetScrollY();
	for (int32 i = 0; i < matrix_dimension; i++) {
		if (i == dragged)
			continue;
		if ((rows ? RowBar(i) : ColumnBar(i)).Contains(content)) {
			if (rows)
				SwitchRows(dragged, i);
			else
				SwitchColumns(dragged, i);
			Invalidate();
		}
	}
}

void MatrixControl::SwitchMode()
{
	DataEnterMode = !DataEnterMode;
	Invalidate();
}

// The caller has already abandoned the calculation and must not free elements afterwards. The
// buffer is reloaded because the cursor cell may now hold another number.
void MatrixControl::ReplaceMatrix(float* elements)
{
	float* old = float_matrix;
	float_matrix = elements;
	delete[] old;
	ReloadBuffer();
}

void MatrixControl::SpiegelnHaupt()
{
	Change change(this);
	AbandonCalculation();
	int32 n = matrix_dimension;
	auto* mirrored = new float[n * n];
	for (int32 r = 0; r < n; r++)
		for (int32 c = 0; c < n; c++)
			mirrored[c + r * n] = float_matrix[r + c * n];
	ReplaceMatrix(mirrored);
	Draw(BRect());
}

void MatrixControl::SpiegelnNeben()
{
	Change change(this);
	AbandonCalculation();
	int32 count = matrix_dimension * matrix_dimension;
	auto* reversed = new float[count];
	for (int32 i = 0; i < count; i++)
		reversed[i] = float_matrix[count - 1 - i];
	ReplaceMatrix(reversed);
	SpiegelnHaupt();
}

void MatrixControl::ClearMatrix()
{
	Change change(this);
	AbandonCalculation();
	int32 count = matrix_dimension * matrix_dimension;
	for (int32 i = 0; i < count; i++)
		float_matrix[i] = 0;
	ReloadBuffer();
}
