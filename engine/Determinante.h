#pragma once

// One level of the recursive expansion of a determinant along its first row. A level reads its
// sub-matrix through the level above, so no minor is ever copied. This literal form is the
// reference whose value the fast expansion reproduces bit for bit.

#include <atomic>
#include <functional>

class Determinante {
public:
	Determinante(int SizeX);
	~Determinante();

	void SetMyParent(Determinante* ParentX);
	// Element (column a, row b) of the sub-matrix that this level hands to the level below.
	float GetAtPosition(int a, int b);
	// On the root: Koeffizient times the root's share of the determinant; the root deletes
	// itself before it returns.
	float CalculateDeterminante();

	Determinante* Parent;
	// The root reads Matrix[column + row * Dimension]; sub-levels read through Parent.
	const float* Matrix;
	int Dimension;
	int Position;
	int Size;
	int Range_start;
	int Range_end;
	float Koeffizient;
	bool isParent;
	// Heeded by every level at every column; null for an expansion nobody stops.
	const std::atomic<bool>* StopFlag;
	// Called by the root once per first-row column it has finished, expanded or not.
	std::function<void()> ColumnDone;
};

// (-1)^num for num >= 0; 1 for a negative num.
float pot(int num);
