#include "KivrelWin.h"

#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <Slider.h>

#include <cctype>
#include <string>

#include <KivrelDefs.h>

#include "IntegerInput.h"
#include "KivrelAppGlobals.h"
#include "MainWindowRegistry.h"
#include "MatrixFunctionality.h"
#include "alBitmapButton.h"
#include "alHPictureBar.h"
#include "alScrollControl.h"
#include "alSwitchButton.h"
#include "code_plug_server.h"

namespace {

constexpr float kWidth = 500;
constexpr float kHeight = 400;
// The window's flags after construction; the framework window's own flags are dropped.
constexpr uint32 kMainWindowFlags = 0x10000000;

} // namespace

KivrelWin::KivrelWin()
    : alQAWin(anyH, kWidth, kHeight, "Kivrel"), TCBb1(nullptr), TCBb2(nullptr), TCBb3(nullptr),
      TCBb4(nullptr), TCBb5(nullptr), TCBb6(nullptr), TCBs7(nullptr), ScrollControl(nullptr),
      matrixcontrol(nullptr), MatrixCreated(false), mxCon(nullptr)
{
	BuildMenus();
	BuildToolbar();
	SetFlags(kMainWindowFlags);
	BuildGrid(3, GLOBAL_MATRIXSIZE);
	// Registered from its making on, so that its end never meets a count without it.
	MainWindowRegistry::Add(this);
	matrixcontrol = new BSlider(
	    BRect(350, 30, 500, 60), "non", "Field size", new BMessage(CONST_FieldResize), 30, 100,
	    B_TRIANGLE_THUMB, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
	// The slider shows the grid's cell size, so that its first move starts from what is seen.
	matrixcontrol->SetValue(mxCon->square_size);
	AddChild(matrixcontrol);
}

void KivrelWin::BuildMenus()
{
	BMenu* matrix = AddMenuToFrame("Matrix");
	BMenu* precision = AddMenuToFrame("Precision");
	for (const KivrelCommand& command : code_plug_server::Commands()) {
		BMenu* menu = command.menu == CommandMenu::Matrix      ? matrix
		              : command.menu == CommandMenu::Precision ? precision
		                                                       : nullptr;
		if (menu == nullptr)
			continue;
		BMenuItem* item = AddItemToMenu(command.label, new BMessage(command.code), menu);
		if (item != nullptr && command.shortcut != 0)
			item->SetShortcut(command.shortcut, 0);
	}
	ShowMenu();
}

void KivrelWin::DispatchMessage(BMessage* message, BHandler* target)
{
	if (message->what == B_KEY_DOWN && ChooseByControlKey(message))
		return;
	alQAWin::DispatchMessage(message, target);
}

bool KivrelWin::ChooseByControlKey(BMessage* message)
{
	int32 modifiers = 0;
	const char* bytes = nullptr;
	if (MainFrameMenu == nullptr || message->FindInt32("modifiers", &modifiers) != B_OK ||
	    message->FindString("bytes", &bytes) != B_OK || bytes == nullptr || bytes[0] == '\0' ||
	    bytes[1] != '\0' || (modifiers & (B_CONTROL_KEY | B_COMMAND_KEY)) != B_CONTROL_KEY)
		return false;
	auto lower = [](char key) { return std::tolower(static_cast<unsigned char>(key)); };
	for (const KivrelCommand& command : code_plug_server::Commands()) {
		if (command.shortcut == 0 || lower(command.shortcut) != lower(bytes[0]))
			continue;
		BMenuItem* item = MainFrameMenu->FindItem(command.code);
		uint32 itemModifiers = 0;
		if (item == nullptr || item->Shortcut(&itemModifiers) == 0 ||
		    (itemModifiers & B_SHIFT_KEY) != (static_cast<uint32>(modifiers) & B_SHIFT_KEY))
			continue;
		if (item->IsEnabled())
			item->Invoke();
		return true;
	}
	return false;
}

void KivrelWin::BuildToolbar()
{
	alHPictureBar bar(10, 30, this);
	TCBb1 = bar.AddButton(res_pic[0], res_pic[0], new BMessage(CONST_Qapp2));
	TCBb2 = bar.AddButton(res_pic[1], res_pic[1], new BMessage(CONST_MirrorFunc));
	TCBb3 = bar.AddButton(res_pic[2], res_pic[2], new BMessage(CONST_ResizeMatrix));
	TCBb4 = bar.AddButton(res_pic[3], res_pic[3], new BMessage(CONST_OpenMatrixFiles));
	TCBb5 = bar.AddButton(res_pic[4], res_pic[4], new BMessage(CONST_SaveMatrixToFile));
	TCBb6 = bar.AddButton(res_pic[5], res_pic[5], new BMessage(CONST_EXEC));
	TCBs7 = bar.AddSwitch(res_pic[6], res_pic[7], new BMessage(CONST_MOD), new BMessage(CONST_MOD));
}

void KivrelWin::BuildGrid(int n, int cellSize)
{
	mxCon = new MatrixControl(n, cellSize);
	AddChild(mxCon);
	ScrollControl = new alScrollControl(mxCon, true, true);
}

void KivrelWin::ReplaceGrid(int n, int cellSize, void (*fill)(MatrixControl*, void*), void* data)
{
	ResizeTo(kWidth, kHeight);
	Lock();
	// The bars hold the old grid; they must go while it still exists.
	delete ScrollControl;
	ScrollControl = nullptr;
	mxCon->RemoveSelf();
	delete mxCon;
	BuildGrid(n, cellSize);
	if (matrixcontrol != nullptr)
		matrixcontrol->SetValue(mxCon->square_size);
	if (fill != nullptr)
		fill(mxCon, data);
	mxCon->Invalidate();
	Unlock();
}

void KivrelWin::ForgetFileName()
{
	SetTitle("Kivrel");
}

void KivrelWin::ShowFileName(const char* name)
{
	if (name == nullptr || name[0] == '\0')
		return;
	std::string title = std::string(name) + " \u2014 Kivrel";
	SetTitle(title.c_str());
}

void KivrelWin::RemoveControl(BView* control)
{
	if (control == nullptr)
		return;
	control->RemoveSelf();
	delete control;
}

KivrelWin::~KivrelWin()
{
	MainWindowRegistry::Remove(this);
	// Its keypad goes with it, so that no "OK" is ever sent to a window that is gone.
	IntegerInput::CloseFor(this);
	RemoveControl(matrixcontrol);
	for (BView* control :
	     {static_cast<BView*>(TCBb1), static_cast<BView*>(TCBb2), static_cast<BView*>(TCBb3),
	      static_cast<BView*>(TCBb4), static_cast<BView*>(TCBb5), static_cast<BView*>(TCBb6),
	      static_cast<BView*>(TCBs7)})
		RemoveControl(control);
	delete ScrollControl;
	ScrollControl = nullptr;
}
