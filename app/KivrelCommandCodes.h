#pragma once

// The application's command codes: its menus, toolbar, slider and size dialog send them to the
// dispatcher. The few codes the engine itself sends or reads stay in the engine's KivrelDefs.h;
// the numbers of both form one series.

#include <SupportDefs.h>

const int CONST_Qapp = 1;
const int CONST_NewMatrix = 2;
const int CONST_Qapp2 = 3;
const int CONST_MirrorFunc = 4;
const int CONST_ResizeMatrix = 5;
const int CONST_ResizeMatrixOK = 6;
const int CONST_EXEC = 7;
const int CONST_MirrorMajor = 8;
const int CONST_MirrorMinor = 9;
// 10 is the engine's CONST_EXECDone.
const int CONST_MOD = 11;
// 12 and 13 are the grid's drags.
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
