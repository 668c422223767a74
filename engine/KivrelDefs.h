#pragma once

// The command codes that the engine sends or reads, and the process-wide settings of the engine.
// Each variable exists once in the process and is never freed. The application's own command
// codes are in its KivrelCommandCodes.h, its own globals in its KivrelAppGlobals.h.

#include <SupportDefs.h>

#include <atomic>

class MatrixControl;
class ShowProgressWin;

// Sent by the calculation at its end to the main window (and, without a window, to the
// application): the fields "calculation" (its id), "complete", "result", "loaded_threads" and
// "answers" tell which calculation ended and how far it came.
const int CONST_EXECDone = 10;
// Sent by the grid when a row or column bar is dragged, and read by the grid it is dropped on;
// the dispatcher leaves them alone.
const int CONST_dragrow = 12;
const int CONST_dragcolumn = 13;

// The calculation's own messages, private to its looper and progress window; they share numbers
// with the application's commands because they never reach the dispatcher.
const int CONST_CalcStartWorkers = 1;
const int CONST_CalcOver = 2;
const int CONST_CalcAnswer = 3;
const int CONST_CalcProgressStep = 67;

// Defined by the engine, which reads them.
// Atomic because menus change them on one window's thread while grids read them on others.
extern std::atomic<int> GLOBAL_ACCURACY;
extern std::atomic<int> GLOBAL_MATRIXSIZE;
// Written only by the running calculation's claim (engine/CalculationClaim); read anywhere.
extern std::atomic<bool> oneisrunning;
extern MatrixControl* MasterMatrix;
extern ShowProgressWin* theone;
