// MatrixControl's editing: the cursor by click, typing into the buffer, the drags and drops of
// row and column bars, the mirrors, clearing and the mode switch.
#include "MatrixFunctionality.h"

#include <KivrelDefs.h>
#include <Message.h>
#include <Window.h>
#include <zentil.h>

#include <cmath>
#include <cstdlib>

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
	// Drop compares this pointer with its own grid to tell a bar of another grid; it is never
	// followed.
	message->AddPointer("matrix_control", this);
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
		// Only the last byte of the input counts. Characters are appended to the stored text, as
		// no key empties the buffer first.
		signed char k = static_cast<signed char>(what[numKeys - 1]);
		if (k == B_BACKSPACE) {
			if (edit->Length() > 0)
				edit->Truncate(edit->Length() - 1);
			bufferTyped = true;
		} else if (k == B_ENTER) {
			StoreBuffer();
		} else if (k == '-' || k == '.' || (k >= '0' && k <= '9')) {
			*edit += static_cast<char>(k);
			bufferTyped = true;
		}
	}
	DrawfromPulse = true;
	Draw(BRect());
	DrawfromPulse = false;
}

void MatrixControl::StoreBuffer()
{
	AbandonCalculation();
	// atof reads as far as the text is a number: "1.2.3" stores 1.2, and an empty buffer or a lone
	// "-" stores 0.
	float value = static_cast<float>(std::atof(edit->String()));
	if (CursorOnKoeff)
		Koeffizient = value;
	else
		float_matrix[posx + posy * matrix_dimension] = value;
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
	const void* from = nullptr;
	if (message->FindInt32(field, &dragged) != B_OK ||
	    message->FindPoint("_drop_point_", &screen) != B_OK ||
	    message->FindPointer("matrix_control", const_cast<void**>(&from)) != B_OK)
		return;
	if (from != this) {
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
	AbandonCalculation();
	int32 n = matrix_dimension;
	auto* mirrored = new float[n * n];
	// Row r takes the old column r: 0 1 / 2 3 becomes 0 2 / 1 3.
	for (int32 r = 0; r < n; r++)
		for (int32 c = 0; c < n; c++)
			mirrored[c + r * n] = float_matrix[r + c * n];
	ReplaceMatrix(mirrored);
	Draw(BRect());
}

void MatrixControl::SpiegelnNeben()
{
	AbandonCalculation();
	int32 count = matrix_dimension * matrix_dimension;
	auto* reversed = new float[count];
	// Reversing the whole array turns the matrix by 180 degrees, and the main mirror then
	// completes the minor one: 0 1 / 2 3 becomes 3 2 / 1 0 and then 3 1 / 2 0, with 1 and 2 in
	// place. SpiegelnHaupt also does the drawing.
	for (int32 i = 0; i < count; i++)
		reversed[i] = float_matrix[count - 1 - i];
	ReplaceMatrix(reversed);
	SpiegelnHaupt();
}

void MatrixControl::ClearMatrix()
{
	AbandonCalculation();
	int32 count = matrix_dimension * matrix_dimension;
	for (int32 i = 0; i < count; i++)
		float_matrix[i] = 0;
	// Unlike the mirrors, clearing draws nothing itself.
	ReloadBuffer();
}
