#pragma once

// The grid control that holds and edits one square matrix, and starts its calculation.
//
// The framework's scrollable control base is not there yet: MatrixControl will derive from
// alControl, gain its drawing and editing hooks, and keep the members below in this order.
//
// The workers read float_matrix in place, without a lock. So nothing may change, replace or free
// it under them: every such operation (edits, exchanges, mirrors, clearing, loading, closing the
// grid) first abandons the grid's calculation and waits for its workers, which stop at their next
// column.

#include <String.h>
#include <SupportDefs.h>

#include <memory>
#include <mutex>

class CalculationLinks;
class MatrixCalculation;

class MatrixControl {
public:
	MatrixControl(int elements, int size);
	virtual ~MatrixControl();

	// Element in column a and row b; callers keep both below matrix_dimension.
	float GetAtPosition(int a, int b) { return float_matrix[a + b * matrix_dimension]; }
	// Each exchange negates Koeffizient, so Koeffizient x det stays the same.
	virtual void SwitchRows(int source, int target);
	virtual void SwitchColumns(int source, int target);

	// The first steps of a calculation: moves the rows with the most zeros to the top, claims
	// the one running calculation of the process and clears the result. Null when another
	// calculation runs. The window and the looper are then wired through the links.
	std::shared_ptr<MatrixCalculation> BeginCalculation(std::unique_ptr<CalculationLinks> links);
	// Selection by falling zero count; returns the number of exchanges made.
	int ReorderRowsByZeros();

	// Everything that changes, replaces or frees the matrix calls this first: it ends this grid's
	// calculation, if any, and waits until its workers no longer read the matrix.
	void AbandonCalculation();
	// The calculation begun on this grid that it has not yet abandoned, or null.
	std::shared_ptr<MatrixCalculation> RunningCalculation() const { return calculation; }

	// The workers' indivisible publication, and the reading of it when the calculation ends.
	void AddAnswer(float partial);
	void SetLoadedThreads(int count);
	// True when every planned worker has answered; the sum then goes to result.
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
	bool CursorOnKoeff;
	// Written by the workers and the looper; read and written only under ResultLock.
	float MatrixResult;
	int loaded_threads;
	int answers;
	bool DataEnterMode;
	BString* edit;

	// One lock for every grid's result, so the sum and the count always change together.
	static std::mutex ResultLock;

private:
	void ResetResult();

	std::shared_ptr<MatrixCalculation> calculation;
};
