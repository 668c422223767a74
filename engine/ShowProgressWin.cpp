#include "ShowProgressWin.h"

#include "MatrixCalculation.h"

#include <KivrelDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <StatusBar.h>
#include <alHandler.h>
#include <alLooper.h>

ShowProgressWin::ShowProgressWin(float width, float height, const char* text)
	: alNormalWindow(nullptr, width, height, text),
	  tonotify(nullptr),
	  toshutLooper(nullptr),
	  stat_bar(new BStatusBar(BRect(20, 30, 380, 60), "Name", "0%", "100%")),
	  threadid(nullptr),
	  threads(0)
{
	auto* handler = new alHandler(HandleProgress, "progress");
	// The handler reaches its own window, not whichever window `theone` names by then.
	handler->Parent = reinterpret_cast<char*>(this);
	AnyMessageHandler = handler;
	DeleteMyHandler(true);
	AddChild(stat_bar);
}

void ShowProgressWin::Connect(alNormalWindow* win, alLooper* looper)
{
	tonotify = win;
	toshutLooper = looper;
	if (win != nullptr)
		notifyTarget = BMessenger(nullptr, win);
	if (looper != nullptr)
		looperTarget = BMessenger(nullptr, looper);
}

// The main window and the looper are reached through messengers only: either may be gone, the
// main window because it was closed while its calculation ran.
ShowProgressWin::~ShowProgressWin()
{
	if (calculation) {
		calculation->EndFromProgressWindow();
		// The main windows share one handler, so the notice names the window it concerns.
		BMessage done(CONST_EXECDone);
		done.AddPointer("window", tonotify);
		notifyTarget.SendMessage(&done);
		looperTarget.SendMessage(CONST_CalcOver);
	}
	RemoveChild(stat_bar);
	delete stat_bar;
	stat_bar = nullptr;
	delete[] threadid;
	calculation.reset();
}

void HandleProgress(BMessage* message, alHandler* thisone)
{
	if (message->what != CONST_CalcProgressStep)
		return;
	auto* window = reinterpret_cast<ShowProgressWin*>(thisone->Parent);
	if (window != nullptr && window->stat_bar != nullptr)
		window->stat_bar->Update(1, "", "");
}
