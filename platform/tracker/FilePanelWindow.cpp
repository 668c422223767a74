/*
 * Lets the user walk through folders and sends the target a message with what was opened or the
 * name to save under. Buttons and fields post codes to MessageReceived, while the list calls back
 * directly; both paths meet in DefaultAction, which either enters a folder or ends in SendRefs or
 * SendSave. Every change of folder goes through ShowFolder, which refills the list and clears the
 * note, so a note must be set after it. Build must run before any of this, because the other
 * methods use the views it creates.
 */
#include "FilePanelWindow.h"

#include <AppDefs.h>
#include <Application.h>
#include <Button.h>
#include <ControlLook.h>
#include <Entry.h>
#include <Path.h>
#include <Screen.h>
#include <ScrollBar.h>
#include <TextControl.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "FilePanelFolder.h"
#include "FilePanelListView.h"
#include "FilePanelNameCheck.h"
#include "FilePanelTextLine.h"

namespace {

enum : uint32 {
	kParentPressed = 'fpUp',
	kCancelPressed = 'fpCn',
	kDefaultPressed = 'fpOk',
	kNameChanged = 'fpNm',
	kLocationEntered = 'fpLo',
};

constexpr float kWidth = 520;
constexpr float kHeight = 380;
constexpr float kMargin = 10;
constexpr float kButtonHeight = 26;
constexpr float kButtonWidth = 80;
constexpr float kScrollBarWidth = 14;
constexpr rgb_color kNoteColour = {160, 32, 32, 255};

const char* kUnreadableNote = "This folder cannot be read.";
const char* kEmptyNote = "This folder is empty.";
const char* kLocationLabel = "Go to:";

// Centred on the screen, a little above the middle where the eye looks first.
BRect StartFrame()
{
	// BRect edges are inclusive, so Width() is one less than the pixel count. On a 1920 by 1080
	// screen left is (1920 - 520) / 2 = 700 and top is (1080 - 380) / 3, floored to 233. The max
	// keeps the title side on a screen smaller than the panel.
	BRect screen = BScreen().Frame();
	float left = std::max(0.0f, std::floor((screen.Width() + 1 - kWidth) / 2));
	float top = std::max(0.0f, std::floor((screen.Height() + 1 - kHeight) / 3));
	return BRect(left, top, left + kWidth - 1, top + kHeight - 1);
}

bool IsFolder(const std::string& path)
{
	// The true argument follows symbolic links, so a link to a folder counts as a folder.
	BEntry entry(path.c_str(), true);
	return entry.InitCheck() == B_OK && entry.IsDirectory();
}

} // namespace

// Flavors of 0 mean files only. Multiple selection is ignored in a save panel, which sends a
// single name. The first listing is read before a filter can be set, so a filter given later shows
// its effect only at the next ShowFolder or Reload.
FilePanelWindow::FilePanelWindow(file_panel_mode mode, uint32 nodeFlavors, bool multipleSelection,
                                 bool modal)
    : BWindow(StartFrame(), mode == B_SAVE_PANEL ? "Save" : "Open", B_TITLED_WINDOW_LOOK,
              modal ? B_MODAL_APP_WINDOW_FEEL : B_NORMAL_WINDOW_FEEL,
              B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE | B_WILL_ACCEPT_FIRST_CLICK),
      fMode(mode), fFlavors(nodeFlavors != 0 ? nodeFlavors : static_cast<uint32>(B_FILE_NODE))
{
	Build();
	fList->SetMultipleSelection(multipleSelection && mode == B_OPEN_PANEL);
	ShowFolder(DefaultFolder(), "");
}

// Tries HOME, then the user's entry in the password database, and takes each only if it is a
// folder; the root is the last resort, so the result is never empty.
std::string FilePanelWindow::DefaultFolder()
{
	const char* home = getenv("HOME");
	if (home != nullptr && IsFolder(home))
		return BPath(home).Path();
	if (const passwd* user = getpwuid(getuid()); user != nullptr && IsFolder(user->pw_dir))
		return BPath(user->pw_dir).Path();
	return "/";
}

void FilePanelWindow::Build()
{
	BRect bounds = Bounds();
	fBackground = new BView(bounds, "panel", B_FOLLOW_ALL, B_WILL_DRAW);
	fBackground->SetViewColor(ControlLook::kPanel);
	AddChild(fBackground);

	fParentButton = new BButton(
	    BRect(kMargin, kMargin, kMargin + kButtonWidth - 1, kMargin + kButtonHeight - 1), "parent",
	    "Parent", new BMessage(kParentPressed));
	fBackground->AddChild(fParentButton);
	fPathLine = new FilePanelTextLine(BRect(kMargin + kButtonWidth + 8, kMargin,
	                                        bounds.right - kMargin, kMargin + kButtonHeight - 1),
	                                  "path", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
	fBackground->AddChild(fPathLine);

	float listTop = kMargin * 2 + kButtonHeight;
	// Laid out from the bottom up. With bounds.bottom at 379 the button row starts at 344 and ends
	// at 369, the name or location field takes 308 to 333, and the list area ends at 300.
	float bottomRow = bounds.bottom - kMargin - kButtonHeight + 1;
	float listBottom = bottomRow - kMargin - kButtonHeight - 8;
	fList = new FilePanelListView(BRect(
	    kMargin + 1, listTop + 1, bounds.right - kMargin - kScrollBarWidth - 1, listBottom - 1));
	fBackground->AddChild(fList);
	// The bar is given the list as its target, so the list has to exist first.
	fScrollBar = new BScrollBar(BRect(bounds.right - kMargin - kScrollBarWidth + 1, listTop,
	                                  bounds.right - kMargin, listBottom),
	                            "entries-scroll", fList, 0, 0, B_VERTICAL);
	fScrollBar->SetResizingMode(B_FOLLOW_RIGHT | B_FOLLOW_TOP_BOTTOM);
	fBackground->AddChild(fScrollBar);
	// The callbacks hold a bare this; the list is a child in this window's view tree and must not
	// outlive it.
	fList->selectionChanged = [this] { SelectionChanged(); };
	fList->invoked = [this](int32 row) { Invoked(row); };
	fList->pathTyped = [this](const std::string& typed) { PathTypedInList(typed); };

	fDefaultButton = new BButton(BRect(bounds.right - kMargin - kButtonWidth + 1, bottomRow,
	                                   bounds.right - kMargin, bottomRow + kButtonHeight - 1),
	                             "default", fMode == B_SAVE_PANEL ? "Save" : "Open",
	                             new BMessage(kDefaultPressed), B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
	BRect cancelFrame = fDefaultButton->Frame().OffsetByCopy(-kButtonWidth - kMargin, 0);
	fCancelButton = new BButton(cancelFrame, "cancel", "Cancel", new BMessage(kCancelPressed),
	                            B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
	fBackground->AddChild(fCancelButton);
	fBackground->AddChild(fDefaultButton);
	fDefaultButton->MakeDefault(true);

	fNoteLine = new FilePanelTextLine(
	    BRect(kMargin, bottomRow, cancelFrame.left - kMargin, bottomRow + kButtonHeight - 1),
	    "note", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);
	fNoteLine->SetTextColor(kNoteColour);
	fBackground->AddChild(fNoteLine);
	// Just one of the two fields is created, and the other pointer stays null. PathTypedInList,
	// SetSaveText and SaveText rely on that to tell the panels apart.
	if (fMode == B_SAVE_PANEL) {
		AddNameField(listBottom + 8);
	} else {
		AddLocationField(listBottom + 8);
		fList->MakeFocus(true);
	}
}

void FilePanelWindow::AddLocationField(float top)
{
	BRect bounds = Bounds();
	fLocationField = new BTextControl(
	    BRect(kMargin, top, bounds.right - kMargin, top + kButtonHeight - 1), "location",
	    kLocationLabel, "", new BMessage(kLocationEntered), B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);
	fLocationField->SetDivider(fLocationField->StringWidth(kLocationLabel) + 8);
	fBackground->AddChild(fLocationField);
}

// Hands over the character that began a path in the list, using whichever field this panel has.
void FilePanelWindow::PathTypedInList(const std::string& typed)
{
	BTextControl* field = fLocationField != nullptr ? fLocationField : fNameField;
	if (field == nullptr)
		return;
	field->SetText(typed.c_str());
	field->MakeFocus(true);
	// An empty selection at the end places the caret there, so the next key continues the path
	// instead of replacing it.
	field->Select(field->TextLength(), field->TextLength());
	if (field == fNameField)
		NameChanged();
}

// With "/home/a" shown, "../b" becomes "/home/b". Only "~" alone or before a slash means the home
// folder; "~x" is an entry of the folder shown. The ".." parts are resolved in the text alone,
// without looking at links on disk.
std::string FilePanelWindow::TypedPath(const std::string& typed) const
{
	std::string path;
	if (typed == "~" || typed.starts_with("~/"))
		path = DefaultFolder() + typed.substr(1);
	else if (typed.starts_with("/"))
		path = typed;
	else
		path = fFolder + "/" + typed;
	std::string normal = std::filesystem::path(path).lexically_normal().string();
	// lexically_normal keeps a final slash, which would leave filename() empty later. The size
	// test spares the root "/".
	while (normal.size() > 1 && normal.back() == '/')
		normal.pop_back();
	return normal;
}

// A folder is entered, a file is sent at once if files may be chosen, and anything else leaves a
// note and keeps the text so that it can be corrected.
void FilePanelWindow::LocationEntered()
{
	std::string typed = fLocationField->Text();
	if (typed.empty())
		return;
	std::string path = TypedPath(typed);
	if (IsFolder(path)) {
		ShowFolder(path, "");
		fLocationField->SetText("");
		fList->MakeFocus(true);
		return;
	}
	BEntry entry(path.c_str(), true);
	if (entry.InitCheck() != B_OK || !entry.Exists()) {
		fNoteLine->SetText("There is no file or folder \"" + typed + "\".");
		return;
	}
	if (!FileChoosable()) {
		fNoteLine->SetText("\"" + typed + "\" is not a folder.");
		return;
	}
	// An entry_ref is made from folder and leaf, so "/home/a/x.txt" is split into "/home/a" and
	// "x.txt".
	std::filesystem::path whole(path);
	fLocationField->SetText("");
	SendRefs({entry_ref(whole.parent_path().c_str(), whole.filename().c_str())});
}

// With "/home/a" shown and a folder "sub" in it, "sub/x.txt" gives "/home/a/sub" and "x.txt", and
// "sub" gives "/home/a/sub" and an empty leaf. The outputs may be written even when the result is
// false, so use them only on true.
bool FilePanelWindow::SplitTypedPath(std::string* folder, std::string* leaf) const
{
	std::string typed = SaveText();
	if (typed.empty())
		return false;
	std::string path = TypedPath(typed);
	if (typed.find('/') == std::string::npos && typed != "~" && !IsFolder(path))
		return false;
	// The final slash is looked for in the typed text because TypedPath has already removed it
	// from path.
	bool endsInFolder = typed.back() == '/' || IsFolder(path);
	std::filesystem::path whole(path);
	*folder = endsInFolder ? path : whole.parent_path().string();
	*leaf = endsInFolder ? "" : whole.filename().string();
	return IsFolder(*folder);
}

std::string FilePanelWindow::SaveTextProblem() const
{
	std::string folder, leaf;
	// An empty leaf is no problem here: Save then just enters the folder. A path that leads
	// nowhere is checked whole, as if it were a name.
	if (SplitTypedPath(&folder, &leaf))
		return leaf.empty() ? "" : FilePanelNameProblem(leaf);
	return FilePanelNameProblem(SaveText());
}

void FilePanelWindow::AddNameField(float top)
{
	BRect bounds = Bounds();
	// Enter in the field sends the same message as the Save button, while each edit sends
	// kNameChanged to refresh the note and the button.
	fNameField = new BTextControl(
	    BRect(kMargin, top, bounds.right - kMargin, top + kButtonHeight - 1), "name", "Name:", "",
	    new BMessage(kDefaultPressed), B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM);
	fNameField->SetDivider(fNameField->StringWidth("Name:") + 8);
	fNameField->SetModificationMessage(new BMessage(kNameChanged));
	fBackground->AddChild(fNameField);
	fNameField->MakeFocus(true);
}

void FilePanelWindow::SetTarget(const BMessenger* target)
{
	// A null or invalid target makes Target() fall back to the application, which it looks up at
	// each call.
	fHasTarget = target != nullptr && target->IsValid();
	fTarget = fHasTarget ? *target : BMessenger();
}

BMessenger FilePanelWindow::Target() const
{
	return fHasTarget ? fTarget : BMessenger(be_app);
}

void FilePanelWindow::SetPanelMessage(const BMessage* message)
{
	// Keeps a copy, so the caller still owns its message. Null brings back the default message for
	// the mode.
	fMessage.reset(message != nullptr ? new BMessage(*message) : nullptr);
}

uint32 FilePanelWindow::MessageCode() const
{
	if (fMessage != nullptr)
		return fMessage->what;
	return fMode == B_SAVE_PANEL ? B_SAVE_REQUESTED : B_REFS_RECEIVED;
}

bool FilePanelWindow::SetFolder(const std::string& path)
{
	if (!IsFolder(path))
		return false;
	ShowFolder(BPath(path.c_str()).Path(), "");
	return true;
}

void FilePanelWindow::Reload()
{
	ShowFolder(fFolder, "");
}

// Rereads the folder and replaces the list, which drops the selection. An empty selectLeaf, or one
// that is not listed, selects nothing.
void FilePanelWindow::ShowFolder(const std::string& path, const std::string& selectLeaf)
{
	fFolder = path;
	FilePanelFolder folder(path, fFilter);
	std::vector<bool> choosable;
	int32 toSelect = -1;
	for (const FilePanelEntry& entry : folder.Entries()) {
		if (entry.name == selectLeaf)
			toSelect = static_cast<int32>(choosable.size());
		// Folders stay selectable everywhere, so that the user can go into them.
		choosable.push_back(entry.isFolder || fMode == B_SAVE_PANEL || FileChoosable());
	}
	fList->SetEntries(folder.Entries(), choosable,
	                  folder.Status() != B_OK ? kUnreadableNote : kEmptyNote);
	fPathLine->SetText(path);
	fNoteLine->SetText("");
	if (toSelect >= 0)
		fList->Select(toSelect);
	UpdateButtons();
}

void FilePanelWindow::GoToParent()
{
	BPath current(fFolder.c_str());
	BPath parent;
	// The root has no parent, so nothing happens there. Otherwise the folder just left is
	// selected: from "/home/a" the panel shows "/home" with "a" marked.
	if (current.GetParent(&parent) != B_OK)
		return;
	ShowFolder(parent.Path(), current.Leaf() != nullptr ? current.Leaf() : "");
}

bool FilePanelWindow::FileChoosable() const
{
	return (fFlavors & (B_FILE_NODE | B_SYMLINK_NODE)) != 0;
}

bool FilePanelWindow::FolderChoosable() const
{
	return (fFlavors & B_DIRECTORY_NODE) != 0;
}

// Leaves out selected entries of a kind the panel does not offer: a folder and two files give two
// refs when only files are wanted. onlyOneFolder ignores the kinds, so that callers can enter a
// folder that cannot be chosen itself.
std::vector<entry_ref> FilePanelWindow::ChosenRefs(bool* onlyOneFolder) const
{
	std::vector<entry_ref> refs;
	std::vector<int32> selection = fList->Selection();
	const std::vector<FilePanelEntry>& entries = fList->Entries();
	*onlyOneFolder = selection.size() == 1 && entries[selection[0]].isFolder;
	for (int32 row : selection) {
		const FilePanelEntry& entry = entries[row];
		if (entry.isFolder ? FolderChoosable() : FileChoosable())
			refs.push_back(entry_ref(fFolder.c_str(), entry.name.c_str()));
	}
	return refs;
}

void FilePanelWindow::DefaultAction(bool fromList)
{
	bool onlyOneFolder = false;
	std::vector<entry_ref> refs = ChosenRefs(&onlyOneFolder);
	// A lone folder is entered rather than sent when an open panel does not offer folders. In a
	// save panel only Enter in the list enters it; the Save button goes by the name field even
	// while a folder is selected.
	if (onlyOneFolder && (fMode == B_SAVE_PANEL ? fromList : !FolderChoosable())) {
		ShowFolder(
		    entry_ref(fFolder.c_str(), fList->Entries()[fList->Selection()[0]].name.c_str()).path(),
		    "");
		return;
	}
	if (fMode == B_SAVE_PANEL)
		SendSave();
	else if (!refs.empty())
		SendRefs(refs);
}

void FilePanelWindow::Invoked(int32 row)
{
	if (row < 0) {
		DefaultAction(true);
		return;
	}
	const FilePanelEntry& entry = fList->Entries()[row];
	// A double click enters a folder even where folders may be chosen; choosing one takes the Open
	// button or Enter.
	if (entry.isFolder) {
		// The path is built before ShowFolder replaces the list's entries, after which the
		// reference entry must not be used.
		ShowFolder(entry_ref(fFolder.c_str(), entry.name.c_str()).path(), "");
		return;
	}
	DefaultAction(false);
}

void FilePanelWindow::SelectionChanged()
{
	if (fMode == B_SAVE_PANEL) {
		std::vector<int32> selection = fList->Selection();
		// Selecting a folder leaves the typed name alone; only a single file replaces it.
		if (selection.size() == 1 && !fList->Entries()[selection[0]].isFolder)
			SetSaveText(fList->Entries()[selection[0]].name.c_str());
	}
	UpdateButtons();
}

void FilePanelWindow::NameChanged()
{
	// An empty field is where every save starts: it is explained only when Save is tried.
	fNoteLine->SetText(SaveText().empty() ? "" : SaveTextProblem());
	UpdateButtons();
}

void FilePanelWindow::UpdateButtons()
{
	fParentButton->SetEnabled(fFolder != "/");
	if (fMode == B_SAVE_PANEL) {
		fDefaultButton->SetEnabled(SaveTextProblem().empty());
		return;
	}
	bool onlyOneFolder = false;
	bool anything = !ChosenRefs(&onlyOneFolder).empty();
	// Open stays enabled for a lone folder that cannot be chosen, since pressing it goes inside.
	fDefaultButton->SetEnabled(anything || onlyOneFolder);
}

void FilePanelWindow::SetSaveText(const char* text)
{
	if (fNameField == nullptr)
		return;
	fNameField->SetText(text != nullptr ? text : "");
	SelectWholeName();
	NameChanged();
}

void FilePanelWindow::SelectWholeName()
{
	if (fNameField == nullptr)
		return;
	fNameField->Select(0, fNameField->TextLength());
	fNameField->MakeFocus(true);
}

std::string FilePanelWindow::SaveText() const
{
	return fNameField != nullptr ? fNameField->Text() : "";
}

void FilePanelWindow::SetButtonLabel(file_panel_button button, const char* label)
{
	(button == B_CANCEL_BUTTON ? fCancelButton : fDefaultButton)->SetLabel(label);
}

void FilePanelWindow::SendRefs(const std::vector<entry_ref>& refs)
{
	// Works on a copy, so refs do not pile up in fMessage when the panel is used again.
	BMessage message(fMessage != nullptr ? *fMessage : BMessage(B_REFS_RECEIVED));
	for (const entry_ref& ref : refs)
		message.AddRef("refs", &ref);
	Send(&message);
	Done();
}

void FilePanelWindow::SendSave()
{
	std::string folderPart, leaf;
	if (SplitTypedPath(&folderPart, &leaf)) {
		// A path goes to its folder first; one that ends in a folder waits there for a name.
		ShowFolder(folderPart, "");
		// With "sub/x.txt" typed, the field now holds "x.txt" and the name is read afresh below.
		// This has to follow ShowFolder, which would wipe the note that SetSaveText may bring up.
		SetSaveText(leaf.c_str());
		if (leaf.empty())
			return;
	}
	std::string name = SaveText();
	std::string problem = FilePanelNameProblem(name);
	if (!problem.empty()) {
		fNoteLine->SetText(problem);
		UpdateButtons();
		return;
	}
	BMessage message(fMessage != nullptr ? *fMessage : BMessage(B_SAVE_REQUESTED));
	entry_ref folder;
	BEntry(fFolder.c_str()).GetRef(&folder);
	message.AddRef("directory", &folder);
	message.AddString("name", name.c_str());
	Send(&message);
	Done();
}

void FilePanelWindow::Cancel()
{
	BMessage message(B_CANCEL);
	// Tells the receiver which request was cancelled, by the code a choice would have carried.
	message.AddInt32("old_what", static_cast<int32>(MessageCode()));
	Send(&message);
	// Hide() calls nest, so a second one would need a second Show() to bring the window back.
	// Cancelling hides the panel even when fHideWhenDone is false.
	if (!IsHidden())
		Hide();
}

void FilePanelWindow::Done()
{
	if (fHideWhenDone) {
		if (!IsHidden())
			Hide();
	} else {
		// A panel that stays open rereads its folder, which also clears the selection.
		Reload();
	}
}

void FilePanelWindow::Send(BMessage* message)
{
	Target().SendMessage(message);
}

// Sees messages before the focused view does, so Escape cancels even while a field is being
// edited.
void FilePanelWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == B_QUIT_REQUESTED && handler == this) {
		// The close box dismisses the panel; the panel's owner decides when it goes.
		Cancel();
		return;
	}
	if (message->what == B_KEY_DOWN) {
		const char* bytes = nullptr;
		message->FindString("bytes", &bytes);
		if (bytes != nullptr && bytes[0] == B_ESCAPE && bytes[1] == '\0') {
			Cancel();
			return;
		}
		// Enter is taken here only when no view or the default button has the focus; elsewhere it
		// goes to the focused view, such as the list, which gives it its own meaning.
		if (bytes != nullptr && bytes[0] == B_ENTER && bytes[1] == '\0' &&
		    (CurrentFocus() == nullptr || CurrentFocus() == fDefaultButton)) {
			DefaultAction(false);
			return;
		}
	}
	BWindow::DispatchMessage(message, handler);
}

void FilePanelWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
	case kParentPressed:
		GoToParent();
		break;
	case kCancelPressed:
		Cancel();
		break;
	case kDefaultPressed:
		DefaultAction(false);
		break;
	case kNameChanged:
		NameChanged();
		break;
	case kLocationEntered:
		LocationEntered();
		break;
	default:
		BWindow::MessageReceived(message);
		break;
	}
}
