/*
 * Creates a menu bar during construction, fills it through the Add methods and attaches it to the
 * window in ShowMenu. The Add methods return what they made, so a caller nests menus by passing
 * one result as the parent of the next. Until ShowMenu the bar belongs to this class alone.
 */
#include "alQAWin.h"

#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>

alQAWin::alQAWin(alHandler* TH, float x1, float y1, float x2, float y2, const char* Name)
    : alNormalWindow(TH, x1, y1, x2, y2, Name), MainFrameMenu(nullptr)
{
	MakeMenuBar();
}

alQAWin::alQAWin(alHandler* TH, float width, float height, const char* Name)
    : alNormalWindow(TH, width, height, Name), MainFrameMenu(nullptr)
{
	MakeMenuBar();
}

alQAWin::alQAWin(alHandler* TH, const char* Name) : alNormalWindow(TH, Name), MainFrameMenu(nullptr)
{
	MakeMenuBar();
}

void alQAWin::MakeMenuBar()
{
	// The final true lets the bar fit itself to its items, so this frame is just a starting size.
	MainFrameMenu = new BMenuBar(BRect(0, 0, 100, 30), "main_MainFrameMenuBar",
	                             B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true);
}

alQAWin::~alQAWin()
{
	if (MainFrameMenu != nullptr) {
		// Detached first, or BWindow's destructor would delete the bar again; deleting it here
		// also covers a bar that was never shown.
		MainFrameMenu->RemoveSelf();
		delete MainFrameMenu;
		MainFrameMenu = nullptr;
	}
}

BMenu* alQAWin::AddMenuToFrame(const char* title)
{
	BMenu* menu = new BMenu(title, B_ITEMS_IN_COLUMN);
	MainFrameMenu->AddItem(menu);
	return menu;
}

BMenu* alQAWin::AddMenuToMenu(const char* title, BMenu* parent_menu)
{
	if (parent_menu == nullptr)
		return nullptr;
	BMenu* menu = new BMenu(title, B_ITEMS_IN_COLUMN);
	parent_menu->AddItem(menu);
	return menu;
}

BMenuItem* alQAWin::AddItemToMenu(const char* title, BMessage* action_mes, BMenu* parent_menu)
{
	if (parent_menu == nullptr) {
		delete action_mes;
		return nullptr;
	}
	BMenuItem* item = new BMenuItem(title, action_mes, 0, 0);
	parent_menu->AddItem(item);
	return item;
}

void alQAWin::ShowMenu()
{
	AddChild(MainFrameMenu);
}
