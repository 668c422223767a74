#include "KivrelWin.h"

#include <InterfaceDefs.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <Slider.h>

#include <cctype>
#include <memory>
#include <string>
#include <utility>

#include <KivrelDefs.h>

#include "IntegerInput.h"
#include "KivrelAppGlobals.h"
#include "KivrelCommandCodes.h"
#include "KivrelQuestions.h"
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
constexpr uint32 kMainWindowFlags = B_PULSE_NEEDED;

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
	storedRevision = mxCon->Revision();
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
			item->SetShortcut(command.shortcut, command.shortcutModifiers);
	}
	fPrecisionMenu = precision;
	MarkPrecision();
	ShowMenu();
}

void KivrelWin::MarkPrecision()
{
	if (fPrecisionMenu == nullptr)
		return;
	for (int32 i = 0; i < fPrecisionMenu->CountItems(); i++) {
		BMenuItem* item = fPrecisionMenu->ItemAt(i);
		BMessage* message = item->Message();
		int digits = message != nullptr ? static_cast<int>(message->what) - CONST_A1 + 1 : -1;
		if (item->IsMarked() != (digits == GLOBAL_ACCURACY))
			item->SetMarked(digits == GLOBAL_ACCURACY);
	}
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
	const std::pair<alBitmapButton*, const char*> tips[] = {
	    {TCBb1, "Quit"},
	    {TCBb2, "Mirror the matrix along an axis"},
	    {TCBb3, "Give the matrix a new size"},
	    {TCBb4, "Open a matrix file"},
	    {TCBb5, "Save the matrix to a file"},
	    {TCBb6, "Result of Matrix"},
	};
	for (const auto& [button, tip] : tips) {
		if (button != nullptr)
			button->SetToolTip(tip);
	}
	if (TCBs7 != nullptr)
		TCBs7->SetToolTip("Enter values, or exchange rows and columns");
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
	// No change of the user's in itself: its callers say what the new grid holds.
	bool changed = HasChanges();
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
	if (!changed)
		storedRevision = mxCon->Revision();
	mxCon->Invalidate();
	Unlock();
}

void KivrelWin::ResizeMatrix(int n, int cellSize)
{
	if (!Lock())
		return;
	MatrixState before = mxCon->State();
	std::unique_ptr<MatrixHistory> history = mxCon->TakeHistory();
	ReplaceGrid(n, cellSize);
	mxCon->ContinueHistory(std::move(history), before);
	NoteChanges();
	Unlock();
}

void KivrelWin::ForgetFileName()
{
	SetTitle("Kivrel");
	fileFolder.clear();
	fileName.clear();
}

void KivrelWin::MatrixStored(const char* name, uint64 revision)
{
	ShowFileName(name);
	if (name != nullptr && name[0] != '\0')
		fileName = name;
	storedRevision = revision;
	NoteChanges();
}

bool KivrelWin::HasChanges() const
{
	return mxCon != nullptr && mxCon->Revision() != storedRevision;
}

void KivrelWin::NoteChanges()
{
	MainWindowRegistry::SetChanged(this, HasChanges());
}

bool KivrelWin::QuitRequested()
{
	// From another thread it is the application that quits, after its own question.
	if (find_thread(nullptr) != Thread() || !HasChanges())
		return true;
	switch (AskAboutChangesBeforeClosing(Title())) {
	case ChangesAnswer::Discard:
		return true;
	case ChangesAnswer::Save: {
		// The window closes once the save is done; a cancelled panel keeps it open.
		BMessage then(B_QUIT_REQUESTED);
		code_plug_server::SaveWindow(this, &then);
		return false;
	}
	case ChangesAnswer::Cancel:
		return false;
	}
	return false;
}

bool KivrelWin::HandleRedoKey(BMessage* message)
{
	if (message->what != B_KEY_DOWN)
		return false;
	const char* bytes = nullptr;
	int32 modifiers = 0;
	message->FindInt32("modifiers", &modifiers);
	if (message->FindString("bytes", &bytes) != B_OK || bytes == nullptr || bytes[0] == '\0' ||
	    bytes[1] != '\0' || (modifiers & B_CONTROL_KEY) == 0 || (modifiers & B_COMMAND_KEY) != 0)
		return false;
	// Ctrl+Z and Ctrl+Shift+Z reach Undo and Redo as the menus' shortcuts; Ctrl+Y is Redo's
	// second key, which a menu item cannot show.
	if (std::tolower(static_cast<unsigned char>(bytes[0])) != 'y')
		return false;
	PostMessage(CONST_Redo);
	return true;
}

void KivrelWin::DispatchMessage(BMessage* message, BHandler* target)
{
	if (!HandleRedoKey(message))
		alQAWin::DispatchMessage(message, target);
	// Whatever the message did to the matrix, the registry knows it for the quit's question.
	NoteChanges();
}

void KivrelWin::MessageReceived(BMessage* message)
{
	if (message->what == kPrecisionChosen) {
		MarkPrecision();
		return;
	}
	if (message->what == kSaveBeforeQuitting) {
		// The application quits once this window and every other one with changes is saved.
		Activate(true);
		BMessage then(kGoOnQuitting);
		code_plug_server::SaveWindow(this, &then);
		return;
	}
	alQAWin::MessageReceived(message);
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
