/*
 * Forwards window messages to an alHandler and then to BWindow, and corrects the frame after moves
 * and resizes while op_modus is 2. The corrections compare the new frame with the remembered
 * corner (orx, ory) and size (oldw, oldh), so each correction also updates those fields.
 * DispatchMessage sees messages before MessageReceived does and keeps some of them from going
 * further. Closing runs from CloseWin through Quit() to the destructor, which sends the handler
 * its last message.
 */
#include "alNormalWindow.h"

#include <AppDefs.h>
#include <Message.h>
#include <OS.h>
#include <Screen.h>
#include <View.h>

#include "ZentilCodes.h"
#include "alHandler.h"

namespace {

constexpr uint32 kWindowFlags = B_ASYNCHRONOUS_CONTROLS | B_WILL_ACCEPT_FIRST_CLICK;
constexpr uint32 kFixedFrameFlags =
    B_NOT_MOVABLE | B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE;

} // namespace

alNormalWindow::alNormalWindow(alHandler* TH, float x1, float y1, float x2, float y2,
                               const char* Name)
    : BWindow(BRect(x1, y1, x2, y2), Name, B_DOCUMENT_WINDOW, kWindowFlags, B_CURRENT_WORKSPACE)
{
	InitFields(TH, x2 - x1, y2 - y1);
}

alNormalWindow::alNormalWindow(alHandler* TH, float width, float height, const char* Name)
    : BWindow(BRect(0, 0, width, height), Name, B_DOCUMENT_WINDOW, kWindowFlags,
              B_CURRENT_WORKSPACE)
{
	BRect screen = BScreen(this).Frame();
	// Half of the space left over goes on each side: a screen Width() of 1023 and a window width
	// of 423 put the left edge at 300.
	MoveTo((screen.Width() - width) / 2, (screen.Height() - height) / 2);
	InitFields(TH, width, height);
}

alNormalWindow::alNormalWindow(alHandler* TH, const char* Name)
    : BWindow(BRect(0, 0, 100, 100), Name, B_DOCUMENT_WINDOW, kWindowFlags, B_CURRENT_WORKSPACE)
{
	BRect screen = BScreen(this).Frame();
	ResizeTo(screen.Width(), screen.Height());
	MoveTo(0, 0);
	InitFields(TH, screen.Width(), screen.Height());
}

// Called last in each constructor, once the window has its place, because RememberCorner reads the
// current Frame().
void alNormalWindow::InitFields(alHandler* TH, float width, float height)
{
	AnyMessageHandler = TH;
	killhandler = false;
	op_modus = 1;
	oldw = width;
	oldh = height;
	skipanyfurther = false;
	RememberCorner();
}

alNormalWindow::~alNormalWindow()
{
	alHandler* handler = AnyMessageHandler;
	if (handler == nullptr)
		return;
	// Open, so that a handler function that closed this window on its own thread is not
	// waiting for itself when the report arrives.
	handler->Open();
	HandIn(CONST_MainFrameQuits);
	handler->Protect();
	// Without killhandler the handler outlives the window and remains the caller's to delete.
	if (killhandler) {
		delete handler;
		AnyMessageHandler = nullptr;
	}
}

void alNormalWindow::HandIn(int32 what)
{
	if (AnyMessageHandler == nullptr)
		return;
	// The message lives just for this call: the handler's pointer to it is invalid once
	// HandInMessage returns.
	BMessage* message = new BMessage(what);
	AnyMessageHandler->HandInMessage(message);
	delete message;
}

void alNormalWindow::MessageReceived(BMessage* message)
{
	if (AnyMessageHandler != nullptr)
		AnyMessageHandler->HandInMessage(message);
	BWindow::MessageReceived(message);
}

void alNormalWindow::DispatchMessage(BMessage* message, BHandler* target)
{
	Lock();
	// The message ends here and BWindow does not see it, so the minimize button switches between
	// modes 1 and 2 instead of hiding the window.
	if (message->what == B_MINIMIZE) {
		op_modus = op_modus == 1 ? 2 : 1;
		RememberCorner();
		Unlock();
		return;
	}
	// In mode 2 the zoom button takes over minimizing, since B_MINIMIZE is used up by the mode
	// switch.
	if (message->what == B_ZOOM && op_modus == 2) {
		Minimize(true);
		Unlock();
		return;
	}
	if (message->what == B_MOUSE_DOWN)
		Activate(true);
	Unlock();
	BWindow::DispatchMessage(message, target);
}

// One flag serves moves and resizes together, so successive calls alternate between false and
// true, starting with false.
bool alNormalWindow::SkipNotification()
{
	if (skipanyfurther) {
		skipanyfurther = false;
		return true;
	}
	skipanyfurther = true;
	return false;
}

void alNormalWindow::FrameMoved(BPoint)
{
	if (SkipNotification() || op_modus != 2)
		return;
	Lock();
	BRect frame = Frame();
	// The distance the corner travelled is added to the size, which leaves the right and bottom
	// edges in place. With the left edge going from 100 to 80 and a width of 300, w is 20 + 300 =
	// 320, and the right edge is still at 400.
	float w = (orx - frame.left) + frame.Width();
	float h = (ory - frame.top) + frame.Height();
	orx = frame.left;
	ory = frame.top;
	ResizeTo(w, h);
	oldw = w;
	oldh = h;
	Unlock();
}

void alNormalWindow::FrameResized(float width, float height)
{
	if (SkipNotification())
		return;
	if (op_modus == 2) {
		// Growing from a width of 300 to 338 gives (300 - 338) / 1.9 = -20, so the window shifts
		// 20 to the left.
		Lock();
		// 1.9 rather than 2: the window moves a little more than half the change.
		MoveBy((oldw - width) / 1.9f, (oldh - height) / 1.9f);
		RememberCorner();
		Unlock();
	}
	oldw = width;
	oldh = height;
}

void alNormalWindow::CloseWin()
{
	// Copied to a local because, when another thread closes the window, the object and its fields
	// are gone once Quit() returns.
	alHandler* handler = AnyMessageHandler;
	// The destructor deletes an owned handler, so it must not be touched after Quit().
	bool handlerDies = killhandler;
	// On the window's own thread Quit() returns at once and the window lives until the message
	// in hand is done.
	bool ownThread = find_thread(nullptr) == Thread();
	if (handler != nullptr)
		handler->Open();
	if (!Lock())
		return;
	Quit();
	if (ownThread)
		Unlock();
	if (handler != nullptr && !handlerDies)
		handler->Protect();
}

void alNormalWindow::KeyDown(const char*, int32) {}

void alNormalWindow::MouseDown(BPoint p)
{
	Activate(true);
	if (BView* view = FindView(p))
		view->MouseDown(p);
}

void alNormalWindow::OpenHandler()
{
	if (AnyMessageHandler != nullptr)
		AnyMessageHandler->Open();
}

void alNormalWindow::ProtectHandler()
{
	if (AnyMessageHandler != nullptr)
		AnyMessageHandler->Protect();
}

void alNormalWindow::FixFrame()
{
	// SetFlags replaces the whole set, so FreeFrame lifts these limits simply by leaving them out.
	SetFlags(kFixedFrameFlags);
}

void alNormalWindow::FreeFrame()
{
	SetFlags(B_WILL_ACCEPT_FIRST_CLICK);
}

void alNormalWindow::Pulse()
{
	HandIn(CONST_PULSE);
}

void alNormalWindow::Delete(BView* any)
{
	if (any != nullptr && any->RemoveSelf())
		delete any;
}

void alNormalWindow::Modus1()
{
	op_modus = 1;
	RememberCorner();
}

void alNormalWindow::Modus2()
{
	op_modus = 2;
	RememberCorner();
}

void alNormalWindow::DeleteMyHandler(bool yesno)
{
	killhandler = yesno;
}

void alNormalWindow::RememberCorner()
{
	orx = Frame().left;
	ory = Frame().top;
}
