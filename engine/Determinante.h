#pragma once

// One level of the recursive expansion of a determinant along its first row. A level reads its
// sub-matrix through the level above, so no minor is ever copied.

class MatrixCalculation;
class MatrixControl;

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
	MatrixControl* Control;
	int Position;
	int Size;
	int Range_start;
	int Range_end;
	float Koeffizient;
	bool isParent;
	// The running calculation whose stop request every level heeds at every column, and to
	// whose progress window the root reports; null for an expansion outside a calculation.
	MatrixCalculation* Calculation;
};

// (-1)^num for num >= 0; 1 for a negative num.
float pot(int num);
