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
#include "KivrelWin.h"
#include "MatrixFiles.h"
#include "MatrixFunctionality.h"
#include "MatrixSnapshot.h"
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
	if (OpenWindows >= 1) {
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
	if (OpenWindows == 0) {
		auto* window = new KivrelWin();
		OpenWindows = 1;
		window->Show();
	}
	OpenPanel = new BFilePanel(B_OPEN_PANEL, nullptr, nullptr, B_FILE_NODE, true, nullptr,
		nullptr, true, true);
	SavePanel = new BFilePanel(B_SAVE_PANEL, nullptr, nullptr, B_FILE_NODE, false, nullptr,
		nullptr, true, true);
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
	if (--OpenWindows == 0)
		prog->PostMessage(B_QUIT_REQUESTED);
}

void NewMainWindow()
{
	auto* window = new KivrelWin();
	window->mxCon->Invalidate();
	OpenWindows++;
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
	if (n > kLargestDimension || !IsOpenWindow(target))
		return;
	target->ReplaceGrid(n, kResizedCellSize);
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
				zentil::OKBox(zentil::fStringOutOf(result, 3).String());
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
	win->mxCon->square_size = win->matrixcontrol->Value();
	if (win->ScrollControl != nullptr)
		win->ScrollControl->UpdateScrolls();
	win->mxCon->Invalidate();
}

// The commands that act on the front window; false when the code is none of them.
bool ActOnFrontWindow(uint32 code, KivrelWin* win)
{
	switch (code) {
		case CONST_Qapp2:
			Release(win->TCBb1);
			QuitApplication();
			return true;
		case CONST_MirrorFunc:
			AskAndMirror(win);
			return true;
		case CONST_ResizeMatrix:
			OpenKeypad(win);
			return true;
		case CONST_EXEC:
			StartCalculation(win);
			return true;
		case CONST_MirrorMajor:
			win->mxCon->SpiegelnHaupt();
			win->mxCon->Invalidate();
			return true;
		case CONST_MirrorMinor:
			win->mxCon->SpiegelnNeben();
			win->mxCon->Invalidate();
			return true;
		case CONST_MOD:
			win->mxCon->SwitchMode();
			return true;
		case CONST_OpenMatrixFiles:
			AskForOpen(win);
			return true;
		case CONST_SaveMatrixToFile:
			AskForSave(win);
			return true;
		case CONST_Clear:
			win->mxCon->ClearMatrix();
			win->mxCon->Invalidate();
			return true;
		case CONST_FieldResize:
			ResizeCells(win);
			return true;
		default:
			break;
	}
	if (code >= static_cast<uint32>(CONST_A1) && code <= static_cast<uint32>(CONST_A8)) {
		GLOBAL_ACCURACY = static_cast<int>(code) - 17;
		win->mxCon->Invalidate();
		return true;
	}
	return false;
}

}  // namespace

void code_plug_server::CONTROL(BMessage* message, alHandler*)
{
	auto* win = dynamic_cast<KivrelWin*>(prog->GetActiveWindow());
	switch (message->what) {
		case CONST_Qapp:
			QuitApplication();
			return;
		case CONST_NewMatrix:
			NewMainWindow();
			return;
		case CONST_ResizeMatrixOK:
			ResizeFromKeypad(message);
			return;
		case CONST_EXECDone:
			CalculationDone(message);
			return;
		case CONST_AppReadyToRun:
			StartUp();
			return;
		case CONST_MainFrameQuits:
			MainWindowGone();
			return;
		case kSaveMessage:
			SaveMatrixToFile(message);
			return;
		case kShowOpenPanel:
			ShowOpenPanel();
			return;
		case kShowSavePanel:
			ShowSavePanel(message);
			return;
		case B_REFS_RECEIVED:
			ReceiveRefs(message);
			return;
		default:
			break;
	}
	// A command for a front window that is no main window, or for none, is ignored.
	if (win != nullptr)
		ActOnFrontWindow(message->what, win);
}
