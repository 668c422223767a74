#pragma once

// The looper "Master Matrix Calculator" that starts a calculation's workers, counts their
// answers and ends with the calculation.

#include <SupportDefs.h>

class alHandler;
class alLooper;
class BLooper;
class BMessage;
class MatrixControl;

// The looper's handler: message 1 starts the workers, 3 counts an answer, 2 ends the looper.
void MasterMatrixReceiver(BMessage* m, alHandler* thisone);

// Begins the grid's calculation with its progress shown by progressWindow, starts the looper and
// posts it message 1. Null, with nothing changed, while another calculation runs.
alLooper* StartMatrixCalculator(MatrixControl* grid, BLooper* progressWindow);
