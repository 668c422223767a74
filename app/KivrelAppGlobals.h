#pragma once

// The application's process-wide objects, defined by its entry and its dispatcher. Each exists
// once in the process and is never freed.

#include <SupportDefs.h>

#include <atomic>

class alHandler;
class alQuickApp;
class BBitmap;
class BFilePanel;
class BMessage;
class IntegerInput;

// Defined by the application's entry and dispatcher.
extern alQuickApp* prog;
extern alHandler* anyH;
extern BBitmap* res_pic[8];
extern BBitmap* Ikone[2];
extern BFilePanel* OpenPanel;
extern BFilePanel* SavePanel;
extern BMessage* startRef;
extern bool RefOnStart;
// Written by the dispatcher on a main window's thread, read on the dialog's.
extern std::atomic<IntegerInput*> masterinput;
