#include "code_plug_server.h"

#include <AppDefs.h>
#include <FilePanel.h>
#include <Message.h>
#include <Messenger.h>
#include <Path.h>
#include <Slider.h>
#include <String.h>

#include <KivrelDefs.h>

#include "IntegerInput.h"
#include "KivrelAppGlobals.h"
#include "KivrelWin.h"
#include "MainWindowRegistry.h"
#include "MatrixCalculation.h"
#include "MatrixFileFormat.h"
#include "MatrixFiles.h"
#include "MatrixFunctionality.h"
#include "MatrixSnapshot.h"
#include "ReferenceCalculation.h"
#include "ResultBox.h"
#include "ZentilCodes.h"
#include "alBitmapButton.h"
#include "alHandler.h"
#include "alQuickApp.h"
#include "alScrollControl.h"
#include "alSwitchButton.h"
#include "zentil.h"

BFilePanel* OpenPanel = nullptr;
BFilePanel* SavePanel = nullptr;
BBitmap* Ikone[2] = {};
BMessage* startRef = nullptr;
bool RefOnStart = false;

namespace {

constexpr uint32 kSaveMessage = 'SAVE';
// The panels are made on the application's thread, which holds their windows until they are
// first shown; so the windows' threads hand their panel requests over to it.
constexpr uint32 kShowOpenPanel = 'KOpn';
constexpr uint32 kShowSavePanel = 'KSav';
constexpr int kResizedCellSize = 70;

// Seen released before the command's work begins.
void Release(BControl* button)
{
	zentil::WaitMilisecs(100);
	if (button != nullptr)
		button->SetValue(0);
}

void QuitPanel(BFilePanel* panel)
{
	if (panel == nullptr || panel->Window() == nullptr)
		return;
	// A panel that was never shown may still be locked by the thread that made it, so the panel
	// is asked to quit rather than locked from here.
	BMessenger(panel->Window()).SendMessage(B_QUIT_REQUESTED);
}

void QuitApplication()
{
	int32 answer = 0;
	if (MainWindowRegistry::Count() >= 1) {
		answer = zentil::YesNoBox("Do you really want to quit?");
		prog->CheckCursor();
	}
	// Only "Yes" quits: a box closed without an answer leaves everything as it was.
	if (answer != 0)
		return;
	QuitPanel(OpenPanel);
	QuitPanel(SavePanel);
	prog->PostMessage(B_QUIT_REQUESTED);
}

void StartUp()
{
	const char* path = prog->MyFilePosition != nullptr ? prog->MyFilePosition->Path() : nullptr;
	if (path != nullptr) {
		// The toolbar of the first window copies the pictures, so they come first.
		for (int32 i = 1; i <= 8; i++)
			res_pic[i - 1] = zentil::GetResourceBitmap(path, 'BMPX', i);
		Ikone[0] = zentil::GetResourceBitmap(path, 'ICON', 101);
		Ikone[1] = zentil::GetResourceBitmap(path, 'MICN', 101);
	}
	if (RefOnStart) {
		OpenMatrixFiles(startRef);
		delete startRef;
		startRef = nullptr;
		RefOnStart = false;
	}
	if (MainWindowRegistry::Count() == 0) {
		auto* window = new KivrelWin();
		window->Show();
	}
	OpenPanel = new BFilePanel(B_OPEN_PANEL, nullptr, nullptr, B_FILE_NODE, true, nullptr, nullptr,
	                           true, true);
	SavePanel = new BFilePanel(B_SAVE_PANEL, nullptr, nullptr, B_FILE_NODE, false, nullptr, nullptr,
	                           true, true);
	prog->CursorArrow();
}

void ReceiveRefs(BMessage* message)
{
	if (prog->IsLaunching()) {
		delete startRef;
		startRef = new BMessage(*message);
		RefOnStart = true;
	} else {
		OpenMatrixFiles(message);
	}
}

void MainWindowGone()
{
	// The window has left the registry already; two ending at once may both ask, which is
	// harmless, since the application ends at the first request.
	if (MainWindowRegistry::Count() == 0)
		prog->PostMessage(B_QUIT_REQUESTED);
}

void NewMainWindow()
{
	auto* window = new KivrelWin();
	window->mxCon->Invalidate();
	window->Show();
}

void AskAndMirror(KivrelWin* win)
{
	int32 axis = zentil::CBox2("Major axis", "Minor axis");
	prog->CursorArrow();
	Release(win->TCBb2);
	if (axis == 0)
		win->mxCon->SpiegelnHaupt();
	else if (axis == 1)
		win->mxCon->SpiegelnNeben();
	win->mxCon->Invalidate();
}

void OpenKeypad(KivrelWin* win)
{
	Release(win->TCBb3);
	auto* dialog = new IntegerInput(win);
	if (win->TCBs7 != nullptr)
		win->TCBs7->SetValue(0);
	dialog->ziel = win;
	dialog->Show();
}

// The dialog that sent the number may be gone already, when "OK" was pressed twice.
void ResizeFromKeypad(BMessage* message)
{
	int32 n = 0;
	message->FindInt32("parameter", &n);
	IntegerInput* dialog = masterinput;
	if (dialog == nullptr)
		return;
	KivrelWin* target = dialog->ziel;
	masterinput = nullptr;
	if (dialog->Lock())
		dialog->Quit();
	if (n > kLargestDimension || !MainWindowRegistry::IsOpen(target))
		return;
	target->ReplaceGrid(n, kResizedCellSize);
	// The new grid holds the start values, not the matrix of the file the title named.
	if (target->Lock()) {
		target->ForgetFileName();
		target->Unlock();
	}
}

void StartCalculation(KivrelWin* win)
{
	if (oneisrunning)
		return;
	Release(win->TCBb6);
	win->TCBb6->SetEnabled(false);
	auto before = win->mxCon->RunningCalculation();
	win->mxCon->Run(win);
	// Another window may have begun its calculation since the check: this one then never began.
	if (win->mxCon->RunningCalculation() == before) {
		win->TCBb6->SetEnabled(true);
		return;
	}
	prog->CursorBusy();
}

// The exact value of the calculation that this notice ends, while its grid still holds it.
std::shared_ptr<ReferenceCalculation> ReferenceOf(KivrelWin* window, BMessage* notice)
{
	void* calculation = nullptr;
	notice->FindPointer("calculation", &calculation);
	std::shared_ptr<MatrixCalculation> running = window->mxCon->RunningCalculation();
	if (!running || running.get() != calculation)
		return nullptr;
	return running->Reference();
}

// The notice names its main window and carries the result. A window closed while its
// calculation ran is gone by now; the application then hears a notice without a window, and
// only the cursor changes, whichever window the calculation belonged to.
void CalculationDone(BMessage* message)
{
	void* window = nullptr;
	message->FindPointer("window", &window);
	// The notice went to its window by messenger, so the window it names is alive exactly when
	// it is the one whose thread reads the notice; no other window need be looked at.
	auto* here = dynamic_cast<KivrelWin*>(BLooper::LooperForThread(find_thread(nullptr)));
	if (window != nullptr && here != nullptr) {
		KivrelWin* done = static_cast<alNormalWindow*>(here) == window ? here : nullptr;
		if (done != nullptr) {
			done->TCBb6->SetEnabled(true);
			// The grid shows the rows as the calculation left them.
			done->mxCon->Invalidate();
			bool complete = false;
			float result = 0;
			message->FindBool("complete", &complete);
			if (complete && message->FindFloat("result", &result) == B_OK)
				ResultBox::Show(result, ReferenceOf(done, message));
		}
	}
	prog->CursorArrow();
}

void AskForSave(KivrelWin* win)
{
	Release(win->TCBb5);
	BMessage request(kShowSavePanel);
	request.AddPointer("MatrixControl", win->mxCon);
	prog->PostMessage(&request);
}

void AskForOpen(KivrelWin* win)
{
	Release(win->TCBb4);
	prog->PostMessage(kShowOpenPanel);
}

void ShowSavePanel(BMessage* request)
{
	void* grid = nullptr;
	if (SavePanel == nullptr || request->FindPointer("MatrixControl", &grid) != B_OK)
		return;
	BMessage save(kSaveMessage);
	save.AddPointer("MatrixControl", grid);
	SavePanel->SetMessage(&save);
	SavePanel->Show();
}

void ShowOpenPanel()
{
	if (OpenPanel != nullptr)
		OpenPanel->Show();
}

void ResizeCells(KivrelWin* win)
{
	win->mxCon->SetCellSize(win->matrixcontrol->Value());
}

void SetPrecision(const CommandContext& context)
{
	GLOBAL_ACCURACY = static_cast<int>(context.message->what) - 17;
	context.front->mxCon->Invalidate();
}

using Menu = CommandMenu;
using Scope = CommandScope;

// The menus show their rows in this order. "Save" asks for a name as "Save As" does, since the
// window keeps no file to save to; a save never replaces an existing file either way.
constexpr KivrelCommand kCommands[] = {
    {CONST_NewMatrix, Menu::Matrix, "New", Scope::Application,
     [](const CommandContext&) { NewMainWindow(); }},
    {CONST_Clear, Menu::Matrix, "Clear", Scope::FrontWindow,
     [](const CommandContext& c) {
	     c.front->mxCon->ClearMatrix();
	     c.front->mxCon->Invalidate();
     }},
    {CONST_OpenMatrixFiles, Menu::Matrix, "Open", Scope::FrontWindow,
     [](const CommandContext& c) { AskForOpen(c.front); }},
    {CONST_SaveMatrixToFile, Menu::Matrix, "Save", Scope::FrontWindow,
     [](const CommandContext& c) { AskForSave(c.front); }},
    {CONST_SaveMatrixToFile, Menu::Matrix, "Save As", Scope::FrontWindow,
     [](const CommandContext& c) { AskForSave(c.front); }},
    {CONST_MirrorMajor, Menu::Matrix, "Mirror along major axis", Scope::FrontWindow,
     [](const CommandContext& c) {
	     c.front->mxCon->SpiegelnHaupt();
	     c.front->mxCon->Invalidate();
     }},
    {CONST_MirrorMinor, Menu::Matrix, "Mirror along minor axis", Scope::FrontWindow,
     [](const CommandContext& c) {
	     c.front->mxCon->SpiegelnNeben();
	     c.front->mxCon->Invalidate();
     }},
    {CONST_EXEC, Menu::Matrix, "Result of Matrix", Scope::FrontWindow,
     [](const CommandContext& c) { StartCalculation(c.front); }},
    {CONST_Qapp, Menu::Matrix, "Quit", Scope::Application,
     [](const CommandContext&) { QuitApplication(); }},
    {CONST_A1, Menu::Precision, "1 digit", Scope::FrontWindow, SetPrecision},
    {CONST_A2, Menu::Precision, "2 digits", Scope::FrontWindow, SetPrecision},
    {CONST_A3, Menu::Precision, "3 digits", Scope::FrontWindow, SetPrecision},
    {CONST_A4, Menu::Precision, "4 digits", Scope::FrontWindow, SetPrecision},
    {CONST_A5, Menu::Precision, "5 digits", Scope::FrontWindow, SetPrecision},
    {CONST_A6, Menu::Precision, "6 digits", Scope::FrontWindow, SetPrecision},
    {CONST_A7, Menu::Precision, "7 digits", Scope::FrontWindow, SetPrecision},
    {CONST_A8, Menu::Precision, "8 digits", Scope::FrontWindow, SetPrecision},
    // The toolbar's, the slider's and the keypad's.
    {CONST_Qapp2, Menu::None, nullptr, Scope::FrontWindow,
     [](const CommandContext& c) {
	     Release(c.front->TCBb1);
	     QuitApplication();
     }},
    {CONST_MirrorFunc, Menu::None, nullptr, Scope::FrontWindow,
     [](const CommandContext& c) { AskAndMirror(c.front); }},
    {CONST_ResizeMatrix, Menu::None, nullptr, Scope::FrontWindow,
     [](const CommandContext& c) { OpenKeypad(c.front); }},
    {CONST_MOD, Menu::None, nullptr, Scope::FrontWindow,
     [](const CommandContext& c) { c.front->mxCon->SwitchMode(); }},
    {CONST_FieldResize, Menu::None, nullptr, Scope::FrontWindow,
     [](const CommandContext& c) { ResizeCells(c.front); }},
    {CONST_ResizeMatrixOK, Menu::None, nullptr, Scope::Application,
     [](const CommandContext& c) { ResizeFromKeypad(c.message); }},
    // The calculation's, the framework's, the panels' and the platform's.
    {CONST_EXECDone, Menu::None, nullptr, Scope::Application,
     [](const CommandContext& c) { CalculationDone(c.message); }},
    {CONST_AppReadyToRun, Menu::None, nullptr, Scope::Application,
     [](const CommandContext&) { StartUp(); }},
    {CONST_MainFrameQuits, Menu::None, nullptr, Scope::Application,
     [](const CommandContext&) { MainWindowGone(); }},
    {kSaveMessage, Menu::None, nullptr, Scope::Application,
     [](const CommandContext& c) { SaveMatrixToFile(c.message); }},
    {kShowOpenPanel, Menu::None, nullptr, Scope::Application,
     [](const CommandContext&) { ShowOpenPanel(); }},
    {kShowSavePanel, Menu::None, nullptr, Scope::Application,
     [](const CommandContext& c) { ShowSavePanel(c.message); }},
    {B_REFS_RECEIVED, Menu::None, nullptr, Scope::Application,
     [](const CommandContext& c) { ReceiveRefs(c.message); }},
};

} // namespace

std::span<const KivrelCommand> code_plug_server::Commands()
{
	return kCommands;
}

void code_plug_server::CONTROL(BMessage* message, alHandler*)
{
	// The first row of the code: the two rows of a menu command with two labels act alike.
	const KivrelCommand* command = nullptr;
	for (const KivrelCommand& row : kCommands) {
		if (row.code == message->what) {
			command = &row;
			break;
		}
	}
	// Codes of no row, such as the grid's drags, are left alone.
	if (command == nullptr)
		return;
	auto* win = dynamic_cast<KivrelWin*>(prog->GetActiveWindow());
	// A command for a front window that is no main window, or for none, is ignored.
	if (command->scope == CommandScope::FrontWindow && win == nullptr)
		return;
	command->run({message, win});
}
