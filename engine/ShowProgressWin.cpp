#include "ShowProgressWin.h"

#include "MatrixCalculation.h"

#include <KivrelDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <StatusBar.h>
#include <alHandler.h>
#include <alLooper.h>

ShowProgressWin::ShowProgressWin(float width, float height, const char* text)
    : alNormalWindow(nullptr, width, height, text), tonotify(nullptr), toshutLooper(nullptr),
      stat_bar(new BStatusBar(BRect(20, 30, 380, 60), "Name", "0%", "100%")), threadid(nullptr),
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
	if (win != nullptr) {
		notifyTarget = BMessenger(nullptr, win);
		if (!win->killhandler)
			notifyHandler = win->AnyMessageHandler;
	}
	if (looper != nullptr)
		looperTarget = BMessenger(nullptr, looper);
}

// The main window and the looper are reached through messengers only: either may be gone, the
// main window because it was closed while its calculation ran.
ShowProgressWin::~ShowProgressWin()
{
	if (calculation) {
		calculation->EndFromProgressWindow();
		// The main windows share one handler, so its Parent and the notice name the window it
		// concerns. Only the pointer is stored: the window may be gone, which the receiver checks.
		if (notifyHandler != nullptr)
			notifyHandler->Parent = reinterpret_cast<char*>(tonotify);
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
