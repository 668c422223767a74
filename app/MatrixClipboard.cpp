/*
 * Carries matrices and single values between a window's grid and the system clipboard as plain
 * text. Copying writes the grid's text under the window's lock and publishes it afterwards.
 * Pasting parses the text first, and only a reading without a refusal reaches PutMatrix, which
 * fills the grid or replaces it when the dimension differs.
 */
#include "MatrixClipboard.h"

#include <Clipboard.h>
#include <Message.h>

#include <algorithm>
#include <charconv>
#include <string>

#include "KivrelWin.h"
#include "MatrixFunctionality.h"
#include "MatrixReading.h"
#include "TextMatrix.h"
#include "zentil.h"

namespace {

constexpr const char* kText = "text/plain";

void PutText(const std::string& text)
{
	if (!be_clipboard->Lock())
		return;
	be_clipboard->Clear();
	be_clipboard->Data()->AddData(kText, B_MIME_TYPE, text.data(),
	                              static_cast<ssize_t>(text.size()));
	be_clipboard->Commit();
	be_clipboard->Unlock();
}

std::string TakeText()
{
	std::string text;
	if (!be_clipboard->Lock())
		return text;
	const void* data = nullptr;
	ssize_t size = 0;
	// The pointer found belongs to the clipboard's message, so the bytes are copied before the
	// unlock.
	if (be_clipboard->Data()->FindData(kText, B_MIME_TYPE, &data, &size) == B_OK)
		text.assign(static_cast<const char*>(data), static_cast<size_t>(size));
	be_clipboard->Unlock();
	return text;
}

void FillFromReading(MatrixControl* grid, void* data)
{
	const auto* reading = static_cast<const MatrixReading*>(data);
	grid->Koeffizient = 1;
	// The grid's array must have room for all entries, which is why PutMatrix matches the
	// dimensions first.
	std::copy(reading->entries.begin(), reading->entries.end(), grid->float_matrix);
}

std::string RefusalText(const std::string& text, const std::string& refusal)
{
	// Also what a display answers that cannot hand the text over.
	if (text.empty())
		return "The clipboard holds no text, so nothing was pasted.";
	if (refusal == "holds no numbers")
		return "The clipboard's text holds no numbers, so nothing was pasted.";
	return "The clipboard's text is no square matrix, so nothing was pasted: " + refusal + ".";
}

} // namespace

void CopyMatrix(KivrelWin* win)
{
	if (!win->Lock())
		return;
	MatrixControl* grid = win->mxCon;
	std::string text = TextMatrix::Write(grid->matrix_dimension, grid->float_matrix);
	win->Unlock();
	PutText(text);
}

void PasteMatrix(KivrelWin* win)
{
	std::string text = TakeText();
	MatrixReading reading = ReadMatrixText(text);
	if (!reading.refusal.empty()) {
		zentil::ErrorBox(RefusalText(text, reading.refusal).c_str());
		return;
	}
	PutMatrix(win, reading);
}

void PutMatrix(KivrelWin* win, const MatrixReading& reading)
{
	if (!win->Lock())
		return;
	MatrixControl* grid = win->mxCon;
	if (reading.dimension != grid->matrix_dimension) {
		// ReplaceGrid locks the window again, which the same thread may do; it deletes the old
		// grid, so `grid` is stale after this call.
		win->ReplaceGrid(reading.dimension, grid->square_size, FillFromReading,
		                 const_cast<MatrixReading*>(&reading));
	} else {
		grid->AbandonCalculation();
		FillFromReading(grid, const_cast<MatrixReading*>(&reading));
		grid->ReloadBuffer();
		grid->Invalidate();
	}
	win->Unlock();
}

void CopyValue(float value)
{
	char text[32];
	// Writes the shortest text that reads back as the same float, 0.1f as "0.1", without a
	// terminating zero, so `end` marks where it stops.
	auto end = std::to_chars(text, text + sizeof text, value).ptr;
	PutText(std::string(text, end));
}
