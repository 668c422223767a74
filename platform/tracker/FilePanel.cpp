/*
 * Forwards the panel's calls to a FilePanelWindow, which holds the state and does the work. Calls
 * that read or change the window go through WithWindow, which locks it by way of its messenger,
 * runs a small lambda and unlocks it again. Once the window has quit, setters therefore do nothing
 * and getters return the value they were preset with.
 */
#include "FilePanel.h"

#include <Entry.h>
#include <Path.h>

#include "FilePanelWindow.h"

BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target, const entry_ref* directory,
                       uint32 nodeFlavors, bool allowMultipleSelection, BMessage* message,
                       BRefFilter* filter, bool modal, bool hideWhenDone)
    : fMode(mode),
      fWindowPointer(new FilePanelWindow(mode, nodeFlavors, allowMultipleSelection, modal)),
      fWindowMessenger(fWindowPointer)
{
	// Nobody else knows the window yet, and it has no thread: no lock is needed.
	fWindowPointer->SetTarget(target);
	fWindowPointer->SetPanelMessage(message);
	fWindowPointer->SetFilter(filter);
	fWindowPointer->SetHideWhenDone(hideWhenDone);
	// The window's constructor has already listed the default folder without a filter, so a filter
	// given alone needs a fresh listing. SetFilter must come before this, because the listing is
	// read through the filter.
	if (directory != nullptr)
		fWindowPointer->SetFolder(directory->path());
	else if (filter != nullptr)
		fWindowPointer->Reload();
}

// The raw pointer is used only if LockTarget succeeds. Quit has to be called with the window
// locked and takes the lock away with the window, so no Unlock follows.
BFilePanel::~BFilePanel()
{
	// The window may have been quit already, by its owner or by the application.
	if (fWindowMessenger.LockTarget())
		fWindowPointer->Quit();
}

// The messenger tells whether the window still lives; fWindowPointer by itself cannot. The change
// must not quit the window, since Unlock is called on it afterwards.
template <typename Change> void BFilePanel::WithWindow(Change change) const
{
	if (!fWindowMessenger.LockTarget())
		return;
	change(fWindowPointer);
	fWindowPointer->Unlock();
}

BWindow* BFilePanel::Window() const
{
	return fWindowMessenger.IsValid() ? fWindowPointer : nullptr;
}

void BFilePanel::Show()
{
	// Stays false when the window is gone, so nothing is shown in that case.
	bool show = false;
	WithWindow([&](FilePanelWindow* window) {
		window->Reload();
		window->SelectWholeName();
		show = window->IsHidden();
		if (!show)
			window->Activate();
	});
	// Show starts the window's thread the first time; it takes the lock itself.
	if (show && fWindowMessenger.IsValid())
		fWindowPointer->Show();
}

void BFilePanel::Hide()
{
	// BWindow counts Hide calls, so hiding a hidden window again would take two Show calls to
	// undo.
	WithWindow([](FilePanelWindow* window) {
		if (!window->IsHidden())
			window->Hide();
	});
}

bool BFilePanel::IsShowing() const
{
	bool showing = false;
	WithWindow([&](FilePanelWindow* window) { showing = !window->IsHidden(); });
	return showing;
}

void BFilePanel::SetTarget(BMessenger messenger)
{
	// The window copies the messenger, so a pointer to this parameter need only last for the call.
	WithWindow([&](FilePanelWindow* window) { window->SetTarget(&messenger); });
}

BMessenger BFilePanel::Messenger() const
{
	// Remains an invalid messenger when the window is gone.
	BMessenger target;
	WithWindow([&](FilePanelWindow* window) { target = window->Target(); });
	return target;
}

void BFilePanel::SetMessage(BMessage* message)
{
	WithWindow([&](FilePanelWindow* window) { window->SetPanelMessage(message); });
}

void BFilePanel::SetRefFilter(BRefFilter* filter)
{
	// The filter is applied only while a folder is read, hence the reload, which also clears the
	// selection.
	WithWindow([&](FilePanelWindow* window) {
		window->SetFilter(filter);
		window->Reload();
	});
}

BRefFilter* BFilePanel::RefFilter() const
{
	BRefFilter* filter = nullptr;
	WithWindow([&](FilePanelWindow* window) { filter = window->Filter(); });
	return filter;
}

void BFilePanel::SetHideWhenDone(bool hideWhenDone)
{
	WithWindow([&](FilePanelWindow* window) { window->SetHideWhenDone(hideWhenDone); });
}

bool BFilePanel::HidesWhenDone() const
{
	bool hides = true;
	WithWindow([&](FilePanelWindow* window) { hides = window->HidesWhenDone(); });
	return hides;
}

void BFilePanel::SetPanelDirectory(const entry_ref* directory)
{
	if (directory != nullptr)
		SetPanelDirectory(directory->path().c_str());
}

void BFilePanel::SetPanelDirectory(const char* directory)
{
	if (directory == nullptr)
		return;
	WithWindow([&](FilePanelWindow* window) { window->SetFolder(directory); });
}

void BFilePanel::GetPanelDirectory(entry_ref* directory) const
{
	if (directory == nullptr)
		return;
	WithWindow(
	    [&](FilePanelWindow* window) { BEntry(window->Folder().c_str()).GetRef(directory); });
}

void BFilePanel::SetSaveText(const char* text)
{
	WithWindow([&](FilePanelWindow* window) { window->SetSaveText(text); });
}

void BFilePanel::SetButtonLabel(file_panel_button button, const char* label)
{
	WithWindow([&](FilePanelWindow* window) { window->SetButtonLabel(button, label); });
}

void BFilePanel::Refresh()
{
	WithWindow([](FilePanelWindow* window) { window->Reload(); });
}
