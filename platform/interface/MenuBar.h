#pragma once

// The bar of menus at the top of a window. A click on a title opens its menu in a pop-up just
// below it; the pointer highlights items, a submenu opens beside its item, and a click on an
// item (or a press dragged onto it and released) closes the menus and sends the item's message.
// A click anywhere else, Escape, or the window losing the focus closes them. While a menu is
// open the keys work it: arrows move, Enter chooses, Escape closes the innermost pop-up. F10
// opens the first menu from the keyboard; the window chooses items by their shortcuts.

#include <memory>
#include <vector>

#include <Menu.h>

class MenuBarClickCatcher;
class MenuWindow;

class BMenuBar : public BMenu {
public:
	BMenuBar(BRect frame, const char* name,
	         uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
	         menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
	virtual ~BMenuBar();

	void SetResizeToFit(bool resizeToFit);
	bool ResizeToFit() const { return fResizeToFit; }
	// The index of the title whose menu is open, or -1; and the menus open below it, outermost
	// first.
	int32 OpenTitle() const { return fOpenTitle; }
	std::vector<BMenu*> OpenMenus() const;
	void CloseMenus();
	// Platform-internal, for the window's F10: opens the first menu with its first item
	// highlighted, or closes the open ones.
	void ToggleFromKeyboard();

	void AttachedToWindow() override;
	void DetachedFromWindow() override;
	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
	void MouseUp(BPoint where) override;
	void MessageReceived(BMessage* message) override;
	void WindowActivated(bool active) override;

protected:
	void ItemsChanged() override;

private:
	friend class MenuBarClickCatcher;

	struct OpenLevel {
		BMenu* menu;
		std::unique_ptr<MenuWindow> popup;
	};

	void FitToItems();
	void PointerDown(BPoint screenPoint);
	void PointerMoved(BPoint screenPoint);
	void PointerUp(BPoint screenPoint);
	void KeyInMenu(const char* bytes);
	int32 TitleAt(BPoint screenPoint) const;
	void OpenTitleMenu(int32 index);
	void OpenSubmenu(size_t level, int32 index);
	void CloseFrom(size_t level);
	void Choose(BMenuItem* item);
	void MoveHighlight(int32 direction);
	void InstallCatcher(bool install);

	bool fResizeToFit;
	int32 fOpenTitle = -1;
	std::vector<OpenLevel> fLevels;
	MenuBarClickCatcher* fCatcher = nullptr;
	bool fIgnoreRelease = false;
};
