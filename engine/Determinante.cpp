#include "Determinante.h"

#include "MatrixCalculation.h"
#include "MatrixFunctionality.h"
#include "ProgressRoute.h"

#include <KivrelDefs.h>
#include <Message.h>

Determinante::Determinante(int SizeX)
	: Parent(nullptr),
	  Control(nullptr),
	  Position(-1),
	  Size(SizeX),
	  Range_start(0),
	  Range_end(SizeX - 1),
	  Koeffizient(1),
	  isParent(true),
	  Calculation(nullptr)
{
}

Determinante::~Determinante() = default;

void Determinante::SetMyParent(Determinante* ParentX)
{
	Parent = ParentX;
	isParent = false;
	Calculation = ParentX->Calculation;
}

float Determinante::GetAtPosition(int a, int b)
{
	int c = a;
	if (a >= Position)
		c++;
	int d = b + 1;
	if (isParent)
		return Control->GetAtPosition(c, d);
	return Parent->GetAtPosition(c, d);
}

float Determinante::CalculateDeterminante()
{
	Position = Range_start;
	float result = 0;
	float puffer = 0;
	BMessage* progress = isParent ? new BMessage(CONST_CalcProgressStep) : nullptr;

	for (; Position <= Range_end; Position++) {
		if (Calculation != nullptr && Calculation->StopRequested())
			break;
		float ap;
		if (isParent) {
			float element = Control->GetAtPosition(Position, 0);
			ap = element * Koeffizient;
		} else {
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
		if (isParent)
			PostProgressStep(Calculation, progress);
	}

	if (isParent) {
		delete progress;
		delete this;
	}
	return result;
}

float pot(int num)
{
	int value = 1;
	for (int i = 0; i < num; i++)
		value = -value;
	return static_cast<float>(value);
}
