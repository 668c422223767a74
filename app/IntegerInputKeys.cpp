// The keypad dialog's key handler and the drawing of its display.
#include <Message.h>
#include <String.h>

#include <KivrelDefs.h>

#include "KivrelAppGlobals.h"
#include "KivrelCommandCodes.h"

#include <cstdlib>
#include <cstring>

#include "IntegerInput.h"
#include "KivrelWin.h"
#include "MatrixFileFormat.h"
#include "alQuickView.h"
#include "code_plug_server.h"
#include "zentil.h"

namespace {

constexpr int kKeyZero = IntegerInput::kKeyZero;
constexpr int kKeyBack = IntegerInput::kKeyBack;
constexpr int kKeyOK = IntegerInput::kKeyOK;

// Compared as text, because any number of digits may be typed and atoi would overflow.
bool TooLarge(const BString& digits)
{
	const char* text = digits.String();
	while (*text == '0')
		text++;
	BString largest;
	largest << static_cast<int32>(kLargestDimension);
	size_t length = std::strlen(text);
	if (length != static_cast<size_t>(largest.Length()))
		return length > static_cast<size_t>(largest.Length());
	return std::strcmp(text, largest.String()) > 0;
}

void SendNumber(IntegerInput* dialog)
{
	if (TooLarge(*dialog->buf)) {
		BString text;
		text << "A matrix can have at most " << static_cast<int32>(kLargestDimension)
		     << " rows and columns.";
		zentil::ErrorBox(text.String());
		return;
	}
	BMessage result(CONST_ResizeMatrixOK);
	result.AddInt32("parameter", std::atoi(dialog->buf->String()));
	// By messenger: a main window that is gone takes nothing and is never touched.
	dialog->zielMessenger.SendMessage(&result);
}

} // namespace

void code_plug_server::InInCon(BMessage* message, alHandler*)
{
	IntegerInput* d = masterinput;
	int code = static_cast<int>(message->what);
	if (d == nullptr || d->buf == nullptr || code < 1 || code > kKeyOK)
		return;
	// The buffer loses its leading zero before the display is drawn, so that the display always
	// shows the number "OK" sends.
	if (code <= kKeyZero) {
		d->buf->Append(static_cast<char>('0' + code % 10), 1);
		d->CheckBuf();
		d->showview->Refresh();
	} else if (code == kKeyBack) {
		if (d->buf->Length() > 0)
			d->buf->Truncate(d->buf->Length() - 1);
		d->CheckBuf();
		d->showview->Refresh();
	} else {
		d->CheckBuf();
		SendNumber(d);
	}
}

void code_plug_server::IntegerInput_userDraw(alQuickView* me)
{
	IntegerInput* dialog = masterinput;
	if (dialog == nullptr || dialog->buf == nullptr)
		return;
	dialog->Lock();
	me->SetHighColor(255, 255, 255, 255);
	me->FillRect(me->Frame(), B_SOLID_HIGH);
	me->SetHighColor(0, 0, 0, 255);
	me->DrawString(dialog->buf->String(), BPoint(10, 25));
	dialog->Unlock();
}
