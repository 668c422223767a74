#pragma once

// The one way a root reports a finished first-row column, so that the progress window can be
// reached from here alone and the steps can be counted.

#include <SupportDefs.h>

class BMessage;
class MatrixCalculation;

// Passes the step to the calculation's progress window; without a calculation it is only counted.
void PostProgressStep(MatrixCalculation* calculation, BMessage* step);

// Every step posted in this process so far, whatever its calculation.
int64 ProgressStepsPosted();
