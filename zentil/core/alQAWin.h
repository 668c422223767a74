#pragma once

// A framework window with a menu bar and the operations that build its menus. The bar exists
// from construction on and is shown only after ShowMenu().

#include "alNormalWindow.h"

class BMenu;
class BMenuBar;
class BMenuItem;
class BMessage;

class alQAWin : public alNormalWindow {
public:
	alQAWin(alHandler* TH, float x1, float y1, float x2, float y2, const char* Name);
	alQAWin(alHandler* TH, float width, float height, const char* Name);
	alQAWin(alHandler* TH, const char* Name);
	virtual ~alQAWin();

	// A menu of the bar, with its items in a column.
	BMenu* AddMenuToFrame(const char* title);
	// A submenu of parent_menu; null, and nothing made, without a parent.
	BMenu* AddMenuToMenu(const char* title, BMenu* parent_menu);
	// The item takes action_mes, which goes to the window and its handler when the item is
	// chosen. Without a parent there is no item, and the message is deleted.
	BMenuItem* AddItemToMenu(const char* title, BMessage* action_mes, BMenu* parent_menu);
	// Attaches the menu bar; called once, after the menus are built.
	void ShowMenu();

	BMenuBar* MainFrameMenu;

private:
	void MakeMenuBar();
};
