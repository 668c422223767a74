/*
 * Passes application events to one alHandler and keeps the main frame, the executable's path and
 * the last chosen cursor. MessageReceived and RefsReceived hand on the message they were given,
 * while start and shutdown are announced with messages that HandIn makes itself. At shutdown the
 * handler hears first, then the main frame is closed if it still exists, and the path is freed
 * last.
 */
#include "alQuickApp.h"

#include <Cursor.h>
#include <Entry.h>
#include <Message.h>
#include <Path.h>
#include <Roster.h>
#include <Window.h>

#include "ZentilCodes.h"
#include "alHandler.h"
#include "alQAWin.h"

// The BApplication base is built before the member initializers run, which matters because a
// BWindow needs an existing application object.
alQuickApp::alQuickApp(alHandler* TH, const char* name, const char* wintitle, float x1, float y1,
                       float x2, float y2)
    : BApplication(name), AppMainFrame(new alQAWin(TH, x1, y1, x2, y2, wintitle)),
      AnyMessageHandler(nullptr), initialized(true), MyFilePosition(nullptr),
      current_cursor(nullptr)
{
	TakeHandler(TH);
	FindExecutable();
}

alQuickApp::alQuickApp(alHandler* TH, const char* name, const char* wintitle, float width,
                       float height)
    : BApplication(name), AppMainFrame(new alQAWin(TH, width, height, wintitle)),
      AnyMessageHandler(nullptr), initialized(true), MyFilePosition(nullptr),
      current_cursor(nullptr)
{
	TakeHandler(TH);
	FindExecutable();
}

alQuickApp::alQuickApp(alHandler* TH, const char* name, const char* wintitle)
    : BApplication(name), AppMainFrame(new alQAWin(TH, wintitle)), AnyMessageHandler(nullptr),
      initialized(true), MyFilePosition(nullptr), current_cursor(nullptr)
{
	TakeHandler(TH);
	FindExecutable();
}

alQuickApp::alQuickApp(alHandler* TH, const char* name)
    : BApplication(name), AppMainFrame(nullptr), AnyMessageHandler(nullptr), initialized(true),
      MyFilePosition(nullptr), current_cursor(nullptr)
{
	TakeHandler(TH);
	if (TH != nullptr)
		FindExecutable();
}

void alQuickApp::TakeHandler(alHandler* TH)
{
	AnyMessageHandler = TH;
	// An application made without a handler starts with false here; the first message, opened
	// document or ready-to-run event sets it to true.
	initialized = TH != nullptr;
}

void alQuickApp::FindExecutable()
{
	app_info info;
	BPath path;
	if (GetAppInfo(&info) == B_OK) {
		BEntry entry(&info.ref, false);
		entry.GetPath(&path);
	}
	// Allocated even when the lookup fails. The BPath is then unset, so a non-null pointer alone
	// does not prove that a path was found.
	MyFilePosition = new BPath(path);
}

alQuickApp::~alQuickApp()
{
	initialized = true;
	// Sent before the main frame is closed, so a window that is still open can be used by the
	// handler function one last time.
	HandIn(CONST_AppWantsToQuit);
	// The user may have closed the main frame already; a window that is gone is not closed again.
	if (AppMainFrame != nullptr && MainFrameStillOpen()) {
		AppMainFrame->CloseWin();
		AppMainFrame = nullptr;
	}
	delete MyFilePosition;
	MyFilePosition = nullptr;
}

// AppMainFrame keeps its old address after the user closes the window, so it is compared with the
// live windows and not dereferenced.
bool alQuickApp::MainFrameStillOpen() const
{
	for (int32 i = 0; i < CountWindows(); i++) {
		if (WindowAt(i) == AppMainFrame)
			return true;
	}
	return false;
}

void alQuickApp::HandIn(int32 what)
{
	if (AnyMessageHandler == nullptr)
		return;
	BMessage* message = new BMessage(what);
	AnyMessageHandler->HandInMessage(message);
	delete message;
}

void alQuickApp::MessageReceived(BMessage* message)
{
	initialized = true;
	if (AnyMessageHandler != nullptr)
		AnyMessageHandler->HandInMessage(message);
}

void alQuickApp::RefsReceived(BMessage* message)
{
	initialized = true;
	if (AnyMessageHandler != nullptr)
		AnyMessageHandler->HandInMessage(message);
}

void alQuickApp::ReadyToRun()
{
	SetCursor(zentil_ready_arrow);
	initialized = true;
	HandIn(CONST_AppReadyToRun);
}

BWindow* alQuickApp::GetActiveWindow()
{
	int32 count = CountWindows();
	for (int32 i = 0; i < count; i++) {
		BWindow* window = WindowAt(i);
		// The count was taken before the loop, so a window that closes meanwhile can make
		// WindowAt() return null for a late index.
		if (window != nullptr && window->IsFront())
			return window;
	}
	return nullptr;
}

void alQuickApp::ChooseCursor(const unsigned char* data)
{
	// Just the pointer is kept, so the data must outlive this call; the cursors passed in here are
	// global arrays.
	current_cursor = data;
	BCursor cursor(data);
	// The true makes the call synchronous, so it is finished before the local BCursor is
	// destroyed.
	SetCursor(&cursor, true);
}

void alQuickApp::CursorArrow()
{
	ChooseCursor(zentil_arrow);
}

void alQuickApp::CursorBusy()
{
	ChooseCursor(zentil_busy);
}

void alQuickApp::CursorCross()
{
	ChooseCursor(zentil_cross);
}

void alQuickApp::CursorPen()
{
	ChooseCursor(zentil_pen);
}

void alQuickApp::CursorHelp()
{
	ChooseCursor(zentil_help);
}

void alQuickApp::CheckCursor()
{
	if (current_cursor != nullptr)
		ChooseCursor(current_cursor);
}
