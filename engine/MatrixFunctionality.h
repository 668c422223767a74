#pragma once

// The grid control that holds, shows and edits one square matrix, and starts its calculation.
// It draws in content coordinates: the coefficient at the top left, element (r, c) from
// ((c + 1)·s, (r + 1)·s), and in move mode one red bar per column and one blue bar per row.
//
// A calculation works on its own copy of the reordered matrix, and its workers never touch the
// grid. Still every operation that changes, replaces or frees the matrix (edits, exchanges,
// mirrors, clearing, loading, closing the grid) first abandons the grid's calculation, detaches
// the grid from it and waits for its workers, so that a result never belongs to another matrix.
//
// Its parts: MatrixFunctionality.cpp holds the matrix, undo and redo, row and column exchanges
// and the calculation; MatrixGridDrawing.cpp the view (frame, scroll ranges, colours, redraws);
// MatrixGridEditing.cpp the editing (cursor, typing, drags and drops of bars, mirrors, clearing,
// the mode switch).

#include <String.h>
#include <SupportDefs.h>
#include <alControl.h>

#include "MatrixHistory.h"

#include <memory>

class MatrixCalculation;
class alNormalWindow;

class MatrixControl : public alControl {
public:
	MatrixControl(int elements, int size);
	virtual ~MatrixControl();

	void MessageReceived(BMessage* message) override;
	void AttachedToWindow() override;
	// Ignores the rectangle: a full redraw, or the cursor alone while DrawfromPulse is set.
	void Draw(BRect restrictiveRect) override;
	void MouseDown(BPoint x) override;
	void KeyDown(const char* what, int32 numKeys) override;
	void Pulse() override;
	void FrameResized(float width, float height) override;
	// A new cell size changes the content's extent, so the scroll ranges follow it at once.
	void SetCellSize(int size);
	void NewHScrollValue(float value) override;
	void NewVScrollValue(float value) override;

	// Element in column a and row b; callers keep both below matrix_dimension.
	float GetAtPosition(int a, int b) { return float_matrix[a + b * matrix_dimension]; }
	// Each exchange negates Koeffizient, so Koeffizient x det stays the same.
	virtual void SwitchRows(int source, int target);
	virtual void SwitchColumns(int source, int target);

	// Reorders the rows, shows the progress window and starts the looper; returns at once. win,
	// the window holding this grid, hears CONST_EXECDone at the end. Called with win locked.
	void Run(alNormalWindow* win);

	void SwitchMode();
	// The mirrors on the main and on the minor diagonal; both keep Koeffizient and draw at once.
	void SpiegelnHaupt();
	void SpiegelnNeben();
	// Every element becomes 0; the coefficient and the cursor stay, the buffer follows the cell.
	void ClearMatrix();
	// The edit buffer takes the stored text of the cursor cell or the coefficient again. Whatever
	// changes them by other means than typing calls it, so that no stale text is shown or stored.
	void ReloadBuffer();

	MatrixState State() const;
	// Every change of the matrix (a stored cell or coefficient, an exchange, a mirror, clearing,
	// a new matrix, a calculation's reordering) is one step; false, with nothing changed, when
	// there is none to take.
	bool Undo();
	bool Redo();
	// Equal exactly when the grid holds the matrix it held at that revision, as far as its
	// history tells: an undone change returns to the revision before it.
	uint64 Revision() const { return history->Revision(); }
	// A grid built in the place of another one continues that grid's history, with one step
	// from the old matrix to its own.
	std::unique_ptr<MatrixHistory> TakeHistory();
	void ContinueHistory(std::unique_ptr<MatrixHistory> earlier, const MatrixState& before);

	// Unique in the process and never reused, unlike an address: what messages name a grid by
	// (a save's "MatrixControl", a drag's "matrix_control"), compared, never followed.
	uint64 Identity() const { return identity; }

	// The bars that move mode draws and drags, in content coordinates.
	BRect ColumnBar(int column) const;
	BRect RowBar(int row) const;

	// The first steps of a calculation: claims the one running calculation of the process, moves
	// the rows with the most zeros to the top (and redraws when that changed anything), clears
	// the result and copies the reordered matrix into the expansion job of cpus workers at most
	// (0: the processor count). Null, with nothing changed, while another calculation runs.
	std::shared_ptr<MatrixCalculation> BeginCalculation(uint32 cpus = 0);
	// Selection by falling zero count; returns the number of exchanges made.
	int ReorderRowsByZeros();

	// Everything that changes, replaces or frees the matrix calls this first: it ends this grid's
	// calculation, if any, detaches the grid from it and waits until its workers have left.
	void AbandonCalculation();
	// The calculation begun on this grid that it has not yet abandoned, or null.
	std::shared_ptr<MatrixCalculation> RunningCalculation() const { return calculation; }

	// The done message of a calculation: when it names the last calculation begun on this grid
	// (abandoned since or not), the grid takes its result fields from it and true is returned.
	// On the grid's own thread.
	bool CalculationEnded(const BMessage* done);
	// True when the last calculation of this grid that has reported completed; its value then
	// goes to result.
	bool CompleteResult(float* result) const;

	float* float_matrix;
	float Koeffizient;
	int32 matrix_dimension;
	int square_size;
	int posx;
	int posy;
	bool showcursor;
	bool cursoron;
	bool DrawfromPulse;
	// A character a number cannot take was typed: the cursor cell shows it refused, in the
	// refusal colour, until the next blink.
	bool refusedShown = false;
	bool CursorOnKoeff;
	// Set from the done message of the grid's calculation, on the grid's own thread only.
	float MatrixResult;
	int loaded_threads;
	int answers;
	bool DataEnterMode;
	BString* edit;

private:
	void ResetResult();
	void UpdateRanges(float width, float height);
	// An untyped buffer follows the stored value; any buffer follows a new number of decimals.
	void KeepBufferCurrent();
	// What the cursor cell or the coefficient holds, as the grid shows it.
	BString StoredText() const;
	// What the cursor shows: the buffer while the grid has the focus, else the stored value.
	BString CursorText() const;
	void StrokeBorder();
	// Everything a full redraw draws, or only what meets `area` when one is given.
	void DrawContent(const BRect* area);
	void DrawCoefficient(const BRect* area);
	void DrawBars(int index, const BRect* area);
	void DrawElement(int row, int column, const BRect* area);
	// The partial redraw: the cursor's area, widened to the text drawn there before, is cleared
	// and drawn again, its neighbours' texts included.
	void DrawCursorAlone();
	BRect CursorArea();
	void StartDrag(int32 what, const char* field, int index, BRect bar);
	void PlaceCursor(BPoint content);
	// False, with a box and nothing stored, for a number that a float cannot hold.
	bool StoreBuffer();
	// Arrows, Tab and Shift+Tab; false for any other key.
	bool MoveCursor(char key);
	void ScrollToCursor();
	// Puts the matrix in place of the one held, resizing the grid when its dimension differs.
	void ApplyState(const MatrixState& state);
	void Drop(BMessage* message, const char* field, bool rows);
	// Takes the new array of n × n elements and frees the old one.
	void ReplaceMatrix(float* elements);

	// Makes every change between its making and its end one step; inner ones join the outer.
	class Change {
	public:
		explicit Change(MatrixControl* grid);
		~Change();
		Change(const Change&) = delete;
		Change& operator=(const Change&) = delete;

	private:
		MatrixControl* grid;
	};

	static uint64 NewIdentity();

	const uint64 identity = NewIdentity();
	std::shared_ptr<MatrixCalculation> calculation;
	// The id of the last calculation begun on this grid, whose done message sets the result.
	uint64 lastCalculation = 0;
	std::unique_ptr<MatrixHistory> history = std::make_unique<MatrixHistory>();
	int changeDepth = 0;
	MatrixState changeStart;
	// The buffer holds typed text, not the stored value; and the decimals it was filled with.
	bool bufferTyped = false;
	int bufferAccuracy = 0;
	// The decimals of the last full redraw; another window may change the shared number since.
	int drawnAccuracy = 0;
	// The width of the text (and mark) last drawn for the cursor, which the next partial redraw
	// must clear.
	float cursorInk = 0;
};
