#include "MessengerLinks.h"

#include "MatrixCalculation.h"

#include <AppDefs.h>
#include <KivrelDefs.h>
#include <Looper.h>
#include <Message.h>

namespace {

// Short enough that a stopped worker is never held long by a window that does not read its queue.
const bigtime_t kRoomWait = 50 * 1000;

}  // namespace

void MessengerLinks::SetTargets(MatrixCalculation* owner, BLooper* calculator, BLooper* window)
{
	calculation = owner;
	looper = BMessenger(nullptr, calculator);
	if (window != nullptr)
		progressWindow = BMessenger(nullptr, window);
}

void MessengerLinks::Send(const BMessenger& target, BMessage* message)
{
	for (;;) {
		status_t status = target.SendMessage(message, nullptr, kRoomWait);
		if (status != B_TIMED_OUT && status != B_WOULD_BLOCK)
			return;
		if (calculation != nullptr && calculation->StopRequested())
			return;
	}
}

void MessengerLinks::PostProgressStep(BMessage* step)
{
	Send(progressWindow, step);
}

void MessengerLinks::PostAnswer()
{
	BMessage answer(CONST_CalcAnswer);
	Send(looper, &answer);
}

// A window whose queue stays full for a second has stopped reading it; the request is dropped.
void MessengerLinks::RequestProgressWindowQuit()
{
	BMessage quit(B_QUIT_REQUESTED);
	for (int attempt = 0; attempt < 20; attempt++) {
		status_t status = progressWindow.SendMessage(&quit, nullptr, kRoomWait);
		if (status != B_TIMED_OUT && status != B_WOULD_BLOCK)
			return;
	}
}
