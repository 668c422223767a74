#pragma once

// The main window: menus, a toolbar of six buttons and a mode switch, the slider "Field size",
// and the grid with its scroll bars. Every message it receives goes to the dispatcher.

#include "alQAWin.h"

class BSlider;
class MatrixControl;
class alBitmapButton;
class alScrollControl;
class alSwitchButton;

class KivrelWin : public alQAWin {
public:
	KivrelWin();
	virtual ~KivrelWin();

	// Puts a new grid of n × n with cells of cellSize in place of the old one and resizes the
	// window to its first size. `fill` runs with the window locked, before the grid is seen.
	void ReplaceGrid(int n, int cellSize, void (*fill)(MatrixControl* grid, void* data) = nullptr,
	                 void* data = nullptr);

	// The title names the file the matrix was last opened from or saved to; "Kivrel" before.
	void ShowFileName(const char* name);
	// Back to "Kivrel", for a matrix that no longer comes from any file. Called with the window
	// locked.
	void ForgetFileName();

	void DispatchMessage(BMessage* message, BHandler* target) override;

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

private:
	// The menus show their keys with Alt, as the platform has it; users of this desktop type
	// them with Ctrl, which chooses the same item.
	bool ChooseByControlKey(BMessage* message);
	void BuildMenus();
	void BuildToolbar();
	void BuildGrid(int n, int cellSize);
	void RemoveControl(BView* control);
};
