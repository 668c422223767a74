/*
 * Sums the first-row terms, each a signed element times the result of a temporary child one order
 * smaller. The child reads through its parent's current Position, which therefore stays put until
 * the child returns. A raised stop flag leaves a partial sum.
 */
#include "Determinante.h"

Determinante::Determinante(int SizeX)
    : Parent(nullptr), Matrix(nullptr), Dimension(SizeX), Position(-1), Size(SizeX), Range_start(0),
      Range_end(SizeX - 1), Koeffizient(1), isParent(true), StopFlag(nullptr)
{
}

Determinante::~Determinante() = default;

void Determinante::SetMyParent(Determinante* ParentX)
{
	Parent = ParentX;
	isParent = false;
	StopFlag = ParentX->StopFlag;
}

float Determinante::GetAtPosition(int a, int b)
{
	int c = a;
	// Steps over the column being expanded: with Position 1, a = 0, 1, 2 becomes 0, 2, 3.
	if (a >= Position)
		c++;
	int d = b + 1;
	if (isParent)
		return Matrix[c + d * Dimension];
	return Parent->GetAtPosition(c, d);
}

float Determinante::CalculateDeterminante()
{
	Position = Range_start;
	float result = 0;
	float puffer = 0;

	for (; Position <= Range_end; Position++) {
		if (StopFlag != nullptr && StopFlag->load(std::memory_order_relaxed))
			break;
		float ap;
		if (isParent) {
			float element = Matrix[Position];
			ap = element * Koeffizient;
		} else {
			// Koeffizient enters only at the root, so it scales each product once.
			ap = Parent->GetAtPosition(Position, 0);
		}
		float sign = pot(Position);
		ap = sign * ap;

		bool termFormed = true;
		if (Size == 1) {
			puffer = 1;
		} else if (ap != 0) {
			Determinante* UnterDet = new Determinante(Size - 1);
			UnterDet->SetMyParent(this);
			puffer = UnterDet->CalculateDeterminante();
			delete UnterDet;
		} else {
			termFormed = false;
		}
		if (termFormed) {
			float term = puffer * ap;
			result = result + term;
		}
		if (isParent && ColumnDone)
			ColumnDone();
	}

	// The root must come from new; only the local result is used afterwards.
	if (isParent)
		delete this;
	return result;
}

float pot(int num)
{
	int value = 1;
	for (int i = 0; i < num; i++)
		value = -value;
	return static_cast<float>(value);
}
