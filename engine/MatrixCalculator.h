#pragma once

// The looper "Master Matrix Calculator" that starts a calculation's workers, hears them return
// and quits when the calculation has ended.

#include "CalculationLinks.h"

#include <SupportDefs.h>

#include <memory>

class alHandler;
class BMessage;
class MatrixCalculation;

// The looper's handler: message 1 starts the workers, 3 hears one return, 2 ends the looper.
void MasterMatrixReceiver(BMessage* m, alHandler* thisone);

// Starts the looper for a begun calculation, connects the calculation to links (with the
// looper added) and posts message 1. The looper ends by itself; the messenger reaches it until
// then.
BMessenger StartMatrixCalculator(const std::shared_ptr<MatrixCalculation>& calculation,
                                 CalculationLinks links);
