#include "KivrelEntry.h"

#include <KivrelDefs.h>

#include "code_plug_server.h"
#include "alHandler.h"
#include "alQuickApp.h"

alQuickApp* prog = nullptr;
alHandler* anyH = nullptr;
std::atomic<int32> OpenWindows{0};
BBitmap* res_pic[8] = {};
std::atomic<IntegerInput*> masterinput{nullptr};

void KivrelEntry()
{
	RefOnStart = false;
	anyH = new alHandler();
	anyH->MessageReceived = code_plug_server::CONTROL;
	prog = new alQuickApp(anyH, "Application/to be overridden");
}
