#pragma once

// The window of a file panel: the folder's path with a button to its parent, the list of its
// entries, a field for a name or path (the save panel's name, the open panel's location), a line
// for notes, and "Cancel" and "Open" or "Save". A path typed into the field goes to its folder
// or, naming a file, opens it or saves under it.
// It keeps the panel's settings and sends what the user chose; BFilePanel only forwards to it.

#include <memory>
#include <string>
#include <vector>

#include <EntryRef.h>
#include <Message.h>
#include <Messenger.h>
#include <Window.h>

#include "FilePanel.h"

class BButton;
class BScrollBar;
class BTextControl;
class FilePanelListView;
class FilePanelTextLine;

class FilePanelWindow : public BWindow {
public:
	FilePanelWindow(file_panel_mode mode, uint32 nodeFlavors, bool multipleSelection, bool modal);

	// All of these need the window locked.
	void SetTarget(const BMessenger* target);
	BMessenger Target() const;
	void SetPanelMessage(const BMessage* message);
	void SetFilter(BRefFilter* filter) { fFilter = filter; }
	BRefFilter* Filter() const { return fFilter; }
	void SetHideWhenDone(bool hide) { fHideWhenDone = hide; }
	bool HidesWhenDone() const { return fHideWhenDone; }
	// False when the path is not a folder; the panel stays where it was then.
	bool SetFolder(const std::string& path);
	const std::string& Folder() const { return fFolder; }
	void Reload();
	// The name is selected whole and has the focus, so that typing replaces it.
	void SetSaveText(const char* text);
	void SelectWholeName();
	std::string SaveText() const;
	void SetButtonLabel(file_panel_button button, const char* label);

	void DispatchMessage(BMessage* message, BHandler* handler) override;
	void MessageReceived(BMessage* message) override;
	bool QuitRequested() override { return true; }

	// The folder a panel opens in when none is given.
	static std::string DefaultFolder();

private:
	void Build();
	void AddNameField(float top);
	void AddLocationField(float top);
	void LocationEntered();
	void PathTypedInList(const std::string& typed);
	// The typed text as a path: from the root, from the home folder ("~") or from the folder shown.
	std::string TypedPath(const std::string& typed) const;
	// In the save panel: the folder and leaf that the typed text names, when it is a path whose
	// folder exists; false for a plain name or a path that leads nowhere.
	bool SplitTypedPath(std::string* folder, std::string* leaf) const;
	std::string SaveTextProblem() const;
	void LayOut();
	void ShowFolder(const std::string& path, const std::string& selectLeaf);
	void GoToParent();
	void DefaultAction(bool fromList);
	void Invoked(int32 row);
	void SelectionChanged();
	void NameChanged();
	void UpdateButtons();
	bool FileChoosable() const;
	bool FolderChoosable() const;
	std::vector<entry_ref> ChosenRefs(bool* onlyOneFolder) const;
	void SendRefs(const std::vector<entry_ref>& refs);
	void SendSave();
	void Cancel();
	void Done();
	void Send(BMessage* message);
	uint32 MessageCode() const;

	file_panel_mode fMode;
	uint32 fFlavors;
	bool fHideWhenDone = true;
	BRefFilter* fFilter = nullptr;
	std::unique_ptr<BMessage> fMessage;
	BMessenger fTarget;
	bool fHasTarget = false;
	std::string fFolder;

	BView* fBackground = nullptr;
	BButton* fParentButton = nullptr;
	FilePanelTextLine* fPathLine = nullptr;
	FilePanelListView* fList = nullptr;
	BScrollBar* fScrollBar = nullptr;
	BTextControl* fNameField = nullptr;     // the save panel's only
	BTextControl* fLocationField = nullptr; // the open panel's only
	FilePanelTextLine* fNoteLine = nullptr;
	BButton* fCancelButton = nullptr;
	BButton* fDefaultButton = nullptr;
};
