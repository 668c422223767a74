#pragma once

// A panel window for choosing files to open, or a folder and a name to save under. The open
// panel sends B_REFS_RECEIVED (or its own message) with one "refs" per chosen entry; the save
// panel sends its message (B_SAVE_REQUESTED unless set) with the folder as "directory" and the
// typed name as "name". Dismissing a panel sends B_CANCEL with the code it would have sent as
// "old_what". Messages go to the target, or to the application when there is none.
//
// The panel may be used from any thread: every call locks the panel's window.

#include <memory>

#include <EntryRef.h>
#include <Message.h>
#include <Messenger.h>
#include <StorageDefs.h>

#include "RefFilter.h"

class BWindow;
class FilePanelWindow;

enum file_panel_mode {
	B_OPEN_PANEL,
	B_SAVE_PANEL,
};

enum file_panel_button {
	B_CANCEL_BUTTON,
	B_DEFAULT_BUTTON,
};

class BFilePanel {
public:
	// Null arguments take the defaults: the application as the target, the user's home folder,
	// the panel's standard message. nodeFlavors says which kinds of entries may be chosen; 0
	// means files. The filter and the message stay the caller's; the panel copies the message.
	BFilePanel(file_panel_mode mode = B_OPEN_PANEL, BMessenger* target = nullptr,
	           const entry_ref* directory = nullptr, uint32 nodeFlavors = 0,
	           bool allowMultipleSelection = true, BMessage* message = nullptr,
	           BRefFilter* filter = nullptr, bool modal = false, bool hideWhenDone = true);
	virtual ~BFilePanel();

	// Shows the panel with a fresh listing of its folder, or brings it to the front.
	void Show();
	void Hide();
	bool IsShowing() const;
	// The panel's window; null once it has been quit.
	BWindow* Window() const;

	file_panel_mode PanelMode() const { return fMode; }
	// Null goes back to the application.
	void SetTarget(BMessenger messenger);
	BMessenger Messenger() const;
	// Keeps a copy; null goes back to the standard message.
	void SetMessage(BMessage* message);
	void SetRefFilter(BRefFilter* filter);
	BRefFilter* RefFilter() const;
	void SetHideWhenDone(bool hideWhenDone);
	bool HidesWhenDone() const;

	// A path or reference that is not a folder leaves the panel where it was.
	void SetPanelDirectory(const entry_ref* directory);
	void SetPanelDirectory(const char* directory);
	void GetPanelDirectory(entry_ref* directory) const;
	// The name the save panel proposes.
	void SetSaveText(const char* text);
	void SetButtonLabel(file_panel_button button, const char* label);
	// Makes the listing current again.
	void Refresh();

private:
	template <typename Change> void WithWindow(Change change) const;

	file_panel_mode fMode;
	FilePanelWindow* fWindowPointer;
	BMessenger fWindowMessenger;
};
