/*
 * Makes the message sink, points it at CONTROL, and only then builds the application object, whose
 * constructor takes that sink.
 */
#include "KivrelEntry.h"

#include "KivrelAppGlobals.h"
#include "alHandler.h"
#include "alQuickApp.h"
#include "code_plug_server.h"

alQuickApp* prog = nullptr;
alHandler* anyH = nullptr;
BBitmap* res_pic[8] = {};
std::atomic<IntegerInput*> masterinput{nullptr};

void KivrelEntry()
{
	RefOnStart = false;
	anyH = new alHandler();
	anyH->MessageReceived = code_plug_server::CONTROL;
	prog = new alQuickApp(anyH, "Application/to be overridden");
}
