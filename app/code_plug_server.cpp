#include "code_plug_server.h"

#include <Alert.h>
#include <AppDefs.h>
#include <FilePanel.h>
#include <Message.h>
#include <Messenger.h>
#include <Path.h>
#include <Slider.h>
#include <String.h>

#include <KivrelDefs.h>

#include <string>

#include "CalculationClaim.h"
#include "IntegerInput.h"
#include "KivrelAppGlobals.h"
#include "KivrelCommandCodes.h"
#include "KivrelQuestions.h"
#include "KivrelWin.h"
#include "MainWindowRegistry.h"
#include "MatrixCalculation.h"
#include "MatrixClipboard.h"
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
constexpr uint32 kCopyMatrix = 'KCpy';
constexpr uint32 kPasteMatrix = 'KPst';

// The folder and file name a panel request starts with.
constexpr const char* kFolderField = "folder";
constexpr const char* kNameField = "name";
// The last folder a matrix was opened from or saved to; the application's thread only.
std::string LastFolder;

// Marks a save whose name the user typed into the panel.
constexpr const char* kTypedNameField = "typed_in_panel";
constexpr const char* kMatrixExtension = "kivrel";

// A name typed without an extension gets the matrix files' own, so that file managers know the
// type; a name that has one, or that would grow too long for a file name, stays as typed.
void AddMatrixExtension(BMessage* save)
{
	bool typed = false;
	const char* name = nullptr;
	if (save->FindBool(kTypedNameField, &typed) != B_OK || !typed ||
	    save->FindString("name", &name) != B_OK || name == nullptr || name[0] == '\0')
		return;
	std::string withExtension = name;
	size_t dot = withExtension.rfind('.');
	if (dot != std::string::npos && dot > 0 && dot + 1 < withExtension.size())
		return;
	if (withExtension.back() != '.')
		withExtension += '.';
	withExtension += kMatrixExtension;
	if (withExtension.size() < B_FILE_NAME_LENGTH)
		save->ReplaceString("name", withExtension.c_str());
}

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

void QuitNow()
{
	QuitPanel(OpenPanel);
	QuitPanel(SavePanel);
	prog->PostMessage(B_QUIT_REQUESTED);
}

// Saves the first window with changes; its save sends kGoOnQuitting, which comes back here.
// A panel cancelled, or a save that failed, stops the quit.
void GoOnQuitting()
{
	std::vector<BMessenger> changed = MainWindowRegistry::ChangedWindows();
	if (changed.empty())
		QuitNow();
	else
		changed.front().SendMessage(kSaveBeforeQuitting);
}

void QuitApplication()
{
	std::vector<BMessenger> changed = MainWindowRegistry::ChangedWindows();
	if (!changed.empty()) {
		ChangesAnswer answer = AskAboutChangesBeforeQuitting(static_cast<int32>(changed.size()));
		prog->CheckCursor();
		if (answer == ChangesAnswer::Discard)
			QuitNow();
		else if (answer == ChangesAnswer::Save)
			GoOnQuitting();
		return;
	}
	int32 answer = 0;
	if (MainWindowRegistry::Count() >= 1) {
		answer = zentil::YesNoBox("Do you really want to quit?");
		prog->CheckCursor();
	}
	// Only "Yes" quits: a box closed without an answer leaves everything as it was.
	if (answer != 0)
		return;
	QuitNow();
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

// Files dropped on a main window open as the open panel's do, on the application's thread.
void OpenDroppedFiles(BMessage* message)
{
	entry_ref ref;
	if (message->FindRef("refs", &ref) != B_OK)
		return;
	BMessage refs(*message);
	refs.what = B_REFS_RECEIVED;
	prog->PostMessage(&refs);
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
	if (win->TCBs7 != nullptr) {
		dialog->modeSwitchBefore = win->TCBs7->Value();
		win->TCBs7->SetValue(0);
	}
	dialog->ziel = win;
	dialog->Show();
}

// The dialog that sent the number may be gone already, when "OK" was pressed twice. Without a
// number the dialog was left with Escape: the matrix stays, and the mode switch shows its mode.
void ResizeFromKeypad(BMessage* message)
{
	int32 n = 0;
	bool left = message->FindInt32("parameter", &n) != B_OK;
	IntegerInput* dialog = masterinput;
	if (dialog == nullptr)
		return;
	KivrelWin* target = dialog->ziel;
	int32 modeSwitchBefore = dialog->modeSwitchBefore;
	masterinput = nullptr;
	if (dialog->Lock())
		dialog->Quit();
	if (!MainWindowRegistry::IsOpen(target))
		return;
	if (left) {
		if (target->TCBs7 != nullptr && target->Lock()) {
			target->TCBs7->SetValue(modeSwitchBefore);
			target->Unlock();
		}
		return;
	}
	if (n > kLargestDimension)
		return;
	target->ResizeMatrix(n, kResizedCellSize);
	// The new grid holds the start values, not the matrix of the file the title named.
	if (target->Lock()) {
		target->ForgetFileName();
		target->Unlock();
	}
}

// Only one calculation runs at a time: an Exec meanwhile shows the one that runs instead of
// seeming to do nothing.
void ShowRunningProgress()
{
	BMessenger progress = CalculationClaim::RunningProgressWindow();
	if (progress.LockTargetWithTimeout(500000) != B_OK)
		return;
	// Locked, the window cannot go away under the call.
	BLooper* looper = nullptr;
	progress.Target(&looper);
	if (auto* window = dynamic_cast<BWindow*>(looper)) {
		if (window->IsMinimized())
			window->Minimize(false);
		window->Activate(true);
	}
	if (looper != nullptr)
		looper->Unlock();
}

void StartCalculation(KivrelWin* win)
{
	if (oneisrunning) {
		ShowRunningProgress();
		return;
	}
	Release(win->TCBb6);
	win->TCBb6->SetEnabled(false);
	auto before = win->mxCon->RunningCalculation();
	bool unchanged = !win->HasChanges();
	win->mxCon->Run(win);
	// The rows the calculation put in another order are no change of the user's: a window
	// that had none still has none, though Undo can take the new order back.
	if (unchanged)
		win->MatrixStored(nullptr, win->mxCon->Revision());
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
	uint64 calculation = 0;
	notice->FindUInt64("calculation", &calculation);
	std::shared_ptr<MatrixCalculation> running = window->mxCon->RunningCalculation();
	if (!running || running->Id() != calculation)
		return nullptr;
	return running->Reference();
}

// The notice goes to its main window by messenger and carries the result. A window closed
// while its calculation ran is gone by now; the application then hears the notice on its own
// thread, and only the cursor changes, whichever window the calculation belonged to.
void CalculationDone(BMessage* message)
{
	auto* done = dynamic_cast<KivrelWin*>(BLooper::LooperForThread(find_thread(nullptr)));
	if (done != nullptr) {
		done->TCBb6->SetEnabled(true);
		// The grid shows the rows as the calculation left them.
		done->mxCon->Invalidate();
		// The grid takes its result from the notice only if it names the grid's own last
		// calculation: a grid put in its place meanwhile shows nothing.
		float result = 0;
		if (done->mxCon->CalculationEnded(message) && done->mxCon->CompleteResult(&result))
			ResultBox::Show(result, ReferenceOf(done, message));
	}
	prog->CursorArrow();
}

void AskForSave(KivrelWin* win)
{
	Release(win->TCBb5);
	code_plug_server::SaveWindow(win);
}

void AskForOpen(KivrelWin* win)
{
	Release(win->TCBb4);
	BMessage request(kShowOpenPanel);
	request.AddString(kFolderField, win->FileFolder().c_str());
	prog->PostMessage(&request);
}

// A panel starts in the folder of its window's file, else in the last folder a matrix was
// opened from or saved to, else where it was.
void StartPanelIn(BFilePanel* panel, const BMessage* request)
{
	const char* folder = nullptr;
	if (request == nullptr || request->FindString(kFolderField, &folder) != B_OK ||
	    folder == nullptr || folder[0] == '\0')
		folder = LastFolder.c_str();
	if (folder[0] != '\0')
		panel->SetPanelDirectory(folder);
}

void ShowSavePanel(BMessage* request)
{
	uint64 grid = 0;
	if (SavePanel == nullptr || request->FindUInt64("MatrixControl", &grid) != B_OK)
		return;
	BMessage save(kSaveMessage);
	save.AddUInt64("MatrixControl", grid);
	save.AddBool(kTypedNameField, true);
	BMessage then;
	if (request->FindMessage(kThenField, &then) == B_OK)
		save.AddMessage(kThenField, &then);
	SavePanel->SetMessage(&save);
	StartPanelIn(SavePanel, request);
	const char* name = nullptr;
	if (request->FindString(kNameField, &name) == B_OK && name != nullptr && name[0] != '\0')
		SavePanel->SetSaveText(name);
	SavePanel->Show();
}

void ShowOpenPanel(BMessage* request)
{
	if (OpenPanel == nullptr)
		return;
	StartPanelIn(OpenPanel, request);
	OpenPanel->Show();
}

// The folder of a matrix opened or saved, for the next panel of a window without a file.
void RememberFolder(BMessage* message)
{
	entry_ref ref;
	if (message->FindRef("refs", &ref) == B_OK && ref.directory() != nullptr)
		LastFolder = ref.directory();
	else if (message->FindRef("directory", &ref) == B_OK)
		LastFolder = BPath(&ref).Path() != nullptr ? BPath(&ref).Path() : "";
}

void ResizeCells(KivrelWin* win)
{
	win->mxCon->SetCellSize(win->matrixcontrol->Value());
}

void SetPrecision(const CommandContext& context)
{
	GLOBAL_ACCURACY = static_cast<int>(context.message->what) - CONST_A1 + 1;
	for (BMessenger& window : MainWindowRegistry::Messengers())
		window.SendMessage(KivrelWin::kPrecisionChosen);
	context.front->mxCon->Invalidate();
}

using Menu = CommandMenu;
using Scope = CommandScope;

// The menus show their rows in this order. "Save" asks for a name as "Save As" does, since the
// window keeps no file to save to; a save never replaces an existing file either way.
constexpr KivrelCommand kCommands[] = {
    {CONST_NewMatrix, Menu::Matrix, "New", Scope::Application,
     [](const CommandContext&) { NewMainWindow(); }, 'n', 0},
    {CONST_Undo, Menu::Matrix, "Undo", Scope::FrontWindow,
     [](const CommandContext& c) { c.front->mxCon->Undo(); }, 'z', 0},
    {CONST_Redo, Menu::Matrix, "Redo", Scope::FrontWindow,
     [](const CommandContext& c) { c.front->mxCon->Redo(); }, 'z', B_SHIFT_KEY},
    {CONST_Clear, Menu::Matrix, "Clear", Scope::FrontWindow,
     [](const CommandContext& c) {
	     c.front->mxCon->ClearMatrix();
	     c.front->mxCon->Invalidate();
     }},
    {CONST_OpenMatrixFiles, Menu::Matrix, "Open", Scope::FrontWindow,
     [](const CommandContext& c) { AskForOpen(c.front); }, 'o', 0},
    {CONST_SaveMatrixToFile, Menu::Matrix, "Save", Scope::FrontWindow,
     [](const CommandContext& c) { AskForSave(c.front); }, 's', 0},
    {CONST_SaveMatrixToFile, Menu::Matrix, "Save As", Scope::FrontWindow,
     [](const CommandContext& c) { AskForSave(c.front); }, 's', B_SHIFT_KEY},
    {kCopyMatrix, Menu::Matrix, "Copy", Scope::FrontWindow,
     [](const CommandContext& c) { CopyMatrix(c.front); }, 'c', 0},
    {kPasteMatrix, Menu::Matrix, "Paste", Scope::FrontWindow,
     [](const CommandContext& c) { PasteMatrix(c.front); }, 'v', 0},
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
     [](const CommandContext& c) { StartCalculation(c.front); }, 'r', 0},
    {CONST_Qapp, Menu::Matrix, "Quit", Scope::Application,
     [](const CommandContext&) { QuitApplication(); }, 'q', 0},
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
     [](const CommandContext& c) {
	     AddMatrixExtension(c.message);
	     RememberFolder(c.message);
	     SaveMatrixToFile(c.message);
     }},
    {kGoOnQuitting, Menu::None, nullptr, Scope::Application,
     [](const CommandContext&) { GoOnQuitting(); }},
    {kShowOpenPanel, Menu::None, nullptr, Scope::Application,
     [](const CommandContext& c) { ShowOpenPanel(c.message); }},
    {kShowSavePanel, Menu::None, nullptr, Scope::Application,
     [](const CommandContext& c) { ShowSavePanel(c.message); }},
    {B_REFS_RECEIVED, Menu::None, nullptr, Scope::Application,
     [](const CommandContext& c) {
	     RememberFolder(c.message);
	     ReceiveRefs(c.message);
     }},
    {B_SIMPLE_DATA, Menu::None, nullptr, Scope::Application,
     [](const CommandContext& c) { OpenDroppedFiles(c.message); }},
};

} // namespace

void code_plug_server::SaveWindow(KivrelWin* win, const BMessage* then)
{
	BMessage request(kShowSavePanel);
	request.AddUInt64("MatrixControl", win->mxCon->Identity());
	request.AddString(kFolderField, win->FileFolder().c_str());
	// The file's own name is proposed, so that a save goes back to the file it came from.
	request.AddString(kNameField, win->FileName().c_str());
	if (then != nullptr)
		request.AddMessage(kThenField, then);
	prog->PostMessage(&request);
}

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
