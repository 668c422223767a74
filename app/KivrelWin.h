#pragma once

// The main window: menus, a toolbar of six buttons and a mode switch, the slider "Field size",
// and the grid with its scroll bars. Every message it receives goes to the dispatcher.

#include <string>

#include "alQAWin.h"

class BMenu;
class BSlider;
class MatrixControl;
class alBitmapButton;
class alScrollControl;
class alSwitchButton;

class KivrelWin : public alQAWin {
public:
	KivrelWin();
	virtual ~KivrelWin();

	// A close gesture on a window with changes asks first; the application's own quit has asked
	// already, once for all windows, and is never refused here.
	bool QuitRequested() override;
	void DispatchMessage(BMessage* message, BHandler* target) override;
	void MessageReceived(BMessage* message) override;

	// Puts a new grid of n × n with cells of cellSize in place of the old one and resizes the
	// window to its first size. `fill` runs with the window locked, before the grid is seen.
	void ReplaceGrid(int n, int cellSize, void (*fill)(MatrixControl* grid, void* data) = nullptr,
	                 void* data = nullptr);

	// The title names the file the matrix was last opened from or saved to; "Kivrel" before.
	void ShowFileName(const char* name);
	// Back to "Kivrel", for a matrix that no longer comes from any file. Called with the window
	// locked.
	void ForgetFileName();
	// The folder and the name of the file the title names, empty without one: the file panels
	// start there.
	void SetFileFolder(const char* folder) { fileFolder = folder != nullptr ? folder : ""; }
	const std::string& FileFolder() const { return fileFolder; }
	const std::string& FileName() const { return fileName; }
	// The grid's matrix at `revision` is what the file `name` holds, opened or saved: the title
	// names the file (null keeps the title), and the window has no changes until the grid
	// leaves that revision.
	void MatrixStored(const char* name, uint64 revision);
	bool HasChanges() const;
	// The keypad's new size: a new grid of n × n start values, one step that Undo takes back.
	void ResizeMatrix(int n, int cellSize);

	alBitmapButton* TCBb1;
	alBitmapButton* TCBb2;
	alBitmapButton* TCBb3;
	alBitmapButton* TCBb4;
	alBitmapButton* TCBb5;
	alBitmapButton* TCBb6;
	alSwitchButton* TCBs7;
	alScrollControl* ScrollControl;
	BSlider* matrixcontrol;
	bool MatrixCreated;
	MatrixControl* mxCon;

	// Sent to every main window when a new precision was chosen in any of them.
	static constexpr uint32 kPrecisionChosen = 'KPre';
	// Marks the Precision menu's item of the decimals the grids show.
	void MarkPrecision();

private:
	// Ctrl+Y, Redo's second key beside the menu's shortcut.
	bool HandleRedoKey(BMessage* message);
	void NoteChanges();

	uint64 storedRevision = 0;
	std::string fileFolder;
	std::string fileName;

	void BuildMenus();
	void BuildToolbar();
	void BuildGrid(int n, int cellSize);
	void RemoveControl(BView* control);

	BMenu* fPrecisionMenu = nullptr;
};
