#pragma once

// The command codes that the application and the engine share, and the process-wide settings
// of the engine. Each variable exists once in the process and is never freed. The application's
// own globals are in its KivrelAppGlobals.h.

#include <SupportDefs.h>

#include <atomic>

class MatrixControl;
class ShowProgressWin;

// Commands of the menus, the toolbar, the slider and the size dialog.
const int CONST_Qapp = 1;
const int CONST_NewMatrix = 2;
const int CONST_Qapp2 = 3;
const int CONST_MirrorFunc = 4;
const int CONST_ResizeMatrix = 5;
const int CONST_ResizeMatrixOK = 6;
const int CONST_EXEC = 7;
const int CONST_MirrorMajor = 8;
const int CONST_MirrorMinor = 9;
// Sent by the progress window; the sink's Parent and the pointer field "window" name the main
// window, which may have closed meanwhile.
const int CONST_EXECDone = 10;
const int CONST_MOD = 11;
// Sent by the grid when a row or column bar is dragged; the dispatcher leaves them alone.
const int CONST_dragrow = 12;
const int CONST_dragcolumn = 13;
const int CONST_OpenMatrixFiles = 14;
const int CONST_SaveMatrixToFile = 15;
const int CONST_Clear = 16;
const int CONST_FieldResize = 17;
const int CONST_A1 = 18;
const int CONST_A2 = 19;
const int CONST_A3 = 20;
const int CONST_A4 = 21;
const int CONST_A5 = 22;
const int CONST_A6 = 23;
const int CONST_A7 = 24;
const int CONST_A8 = 25;

// The calculation's own messages, private to its looper and progress window; they share numbers
// with application commands because they never reach the dispatcher.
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
