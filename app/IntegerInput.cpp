#include "IntegerInput.h"

#include <Message.h>
#include <String.h>

#include <KivrelDefs.h>

#include "code_plug_server.h"
#include "alHButtonBar.h"
#include "alHandler.h"
#include "alQuickView.h"

namespace {

struct Key
{
	const char* label;
	int code;
};

constexpr Key kRows[4][3] = {
	{{"0", 10}, {"1", 1}, {"2", 2}},
	{{"3", 3}, {"4", 4}, {"5", 5}},
	{{"6", 6}, {"7", 7}, {"8", 8}},
	{{"9", 9}, {"<-", 11}, {"OK", 12}},
};

}  // namespace

IntegerInput::IntegerInput(KivrelWin* target)
	: alQAWin(nullptr, 270, 150, "Eine Ganzzahl bitte:"),
	  ziel(nullptr),
	  buf(nullptr),
	  alpha(nullptr),
	  alpha1(nullptr),
	  alpha2(nullptr),
	  alpha3(nullptr),
	  showview(nullptr)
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
	auto* sink = new alHandler("One good fellow");
	sink->MessageReceived = code_plug_server::InInCon;
	AnyMessageHandler = sink;
	alHButtonBar* rows[] = {alpha, alpha1, alpha2, alpha3};
	for (alHButtonBar* row : rows)
		AddChild(row);
	for (int r = 0; r < 4; r++) {
		for (const Key& key : kRows[r])
			rows[r]->AddButton(key.label, new BMessage(key.code));
	}
	SetLook(B_BORDERED_WINDOW_LOOK);
	SetFeel(B_MODAL_APP_WINDOW_FEEL);
	masterinput = this;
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
}

void IntegerInput::MouseDown(BPoint)
{
}

void IntegerInput::CheckBuf()
{
	if (buf->Length() > 1 && buf->String()[0] == '0')
		buf->Remove(0, 1);
}
