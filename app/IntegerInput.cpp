#include "IntegerInput.h"

#include <InterfaceDefs.h>
#include <Message.h>
#include <String.h>

#include <KivrelDefs.h>

#include <cstring>
#include <mutex>

#include "KivrelAppGlobals.h"
#include "KivrelCommandCodes.h"
#include "KivrelWin.h"
#include "alHButtonBar.h"
#include "alHandler.h"
#include "alLeftButton.h"
#include "alQuickView.h"
#include "code_plug_server.h"

namespace {

struct Key {
	const char* label;
	int code;
};

constexpr Key kRows[4][3] = {
    {{"0", IntegerInput::kKeyZero}, {"1", 1}, {"2", 2}},
    {{"3", 3}, {"4", 4}, {"5", 5}},
    {{"6", 6}, {"7", 7}, {"8", 8}},
    {{"9", 9}, {"<-", IntegerInput::kKeyBack}, {"OK", IntegerInput::kKeyOK}},
};

// The one open keypad, by messenger, and the main window it belongs to; under OpenKeypadLock.
std::mutex OpenKeypadLock;
const IntegerInput* OpenKeypad = nullptr;
BMessenger OpenKeypadMessenger;
const KivrelWin* OpenKeypadTarget = nullptr;

} // namespace

IntegerInput::IntegerInput(KivrelWin* target)
    : alQAWin(nullptr, 270, 150, "Eine Ganzzahl bitte:"), ziel(nullptr), buf(nullptr),
      alpha(nullptr), alpha1(nullptr), alpha2(nullptr), alpha3(nullptr), showview(nullptr)
{
	showview = new alQuickView(1, 1, 390, 30);
	showview->userDraw = code_plug_server::IntegerInput_userDraw;
	showview->DoDraw = true;
	AddChild(showview);
	alpha = new alHButtonBar(10, 30, 390);
	alpha1 = new alHButtonBar(10, 60, 390);
	alpha2 = new alHButtonBar(10, 90, 390);
	alpha3 = new alHButtonBar(10, 120, 390);
	buf = new BString("1");
	ziel = target;
	zielMessenger = BMessenger(target);
	auto* sink = new alHandler("One good fellow");
	sink->MessageReceived = code_plug_server::InInCon;
	AnyMessageHandler = sink;
	alHButtonBar* rows[] = {alpha, alpha1, alpha2, alpha3};
	for (alHButtonBar* row : rows)
		AddChild(row);
	for (int r = 0; r < 4; r++) {
		for (const Key& key : kRows[r]) {
			// A clicked key takes no focus: its ring would stay on it while the keyboard types.
			alLeftButton* button = rows[r]->AddButton(key.label, new BMessage(key.code));
			button->SetFlags(button->Flags() & ~B_NAVIGABLE);
		}
	}
	SetLook(B_BORDERED_WINDOW_LOOK);
	SetFeel(B_MODAL_APP_WINDOW_FEEL);
	// Closed without "OK", it would leave the main window's mode switch out of step.
	SetFlags(Flags() | B_NOT_CLOSABLE);
	masterinput = this;
	std::lock_guard<std::mutex> guard(OpenKeypadLock);
	OpenKeypad = this;
	OpenKeypadMessenger = BMessenger(this);
	OpenKeypadTarget = target;
}

IntegerInput::~IntegerInput()
{
	DeleteMyHandler(true);
	delete buf;
	buf = nullptr;
	for (alHButtonBar* row : {alpha, alpha1, alpha2, alpha3}) {
		row->RemoveSelf();
		delete row;
	}
	// Nothing may reach a dialog that is gone through the process-wide name.
	IntegerInput* self = this;
	masterinput.compare_exchange_strong(self, nullptr);
	std::lock_guard<std::mutex> guard(OpenKeypadLock);
	if (OpenKeypad == this) {
		OpenKeypad = nullptr;
		OpenKeypadMessenger = BMessenger();
		OpenKeypadTarget = nullptr;
	}
}

void IntegerInput::CloseFor(const KivrelWin* target)
{
	BMessenger keypad;
	{
		std::lock_guard<std::mutex> guard(OpenKeypadLock);
		if (OpenKeypad == nullptr || OpenKeypadTarget != target)
			return;
		OpenKeypadTarget = nullptr;
		keypad = OpenKeypadMessenger;
	}
	// Sent outside the lock, which the keypad's own end takes.
	keypad.SendMessage(B_QUIT_REQUESTED);
}

int IntegerInput::CodeForTypedKey(const char* bytes, int32 numBytes)
{
	if (bytes == nullptr || numBytes != 1)
		return 0;
	if (bytes[0] >= '1' && bytes[0] <= '9')
		return bytes[0] - '0';
	if (bytes[0] == '0')
		return kKeyZero;
	if (bytes[0] == B_BACKSPACE)
		return kKeyBack;
	if (bytes[0] == B_ENTER)
		return kKeyOK;
	return 0;
}

void IntegerInput::DispatchMessage(BMessage* message, BHandler* target)
{
	const char* bytes = nullptr;
	if (message->what == B_KEY_DOWN && message->FindString("bytes", &bytes) == B_OK &&
	    bytes != nullptr && bytes[0] == B_ESCAPE && bytes[1] == '\0') {
		// Without a number: the main window closes the dialog as after "OK", by the same way,
		// and keeps its matrix.
		BMessage leave(CONST_ResizeMatrixOK);
		zielMessenger.SendMessage(&leave);
		return;
	}
	if (message->what == B_KEY_DOWN && message->FindString("bytes", &bytes) == B_OK) {
		int code =
		    CodeForTypedKey(bytes, bytes != nullptr ? static_cast<int32>(std::strlen(bytes)) : 0);
		if (code != 0) {
			// Through the queue, as a click's message goes, so both take the same way.
			PostMessage(static_cast<uint32>(code));
			return;
		}
	}
	alQAWin::DispatchMessage(message, target);
}

void IntegerInput::MouseDown(BPoint) {}

void IntegerInput::CheckBuf()
{
	if (buf->Length() > 1 && buf->String()[0] == '0')
		buf->Remove(0, 1);
}
