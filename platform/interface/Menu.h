#pragma once

// A list of items, laid out in a column (a pop-up menu) or in a row (a menu bar). A menu owns
// its items. A menu in a column is shown by the menu bar it hangs from, in a pop-up of its own
// that is none of the application's windows.

#include <vector>

#include <View.h>

class BMenuItem;
class MenuWindow;

class BMenu : public BView {
public:
	explicit BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
	virtual ~BMenu();

	bool AddItem(BMenuItem* item);
	bool AddItem(BMenuItem* item, int32 index);
	bool AddItem(BMenu* submenu);
	bool AddSeparatorItem();
	// The removed item is the caller's.
	BMenuItem* RemoveItem(int32 index);
	bool RemoveItem(BMenuItem* item);
	BMenuItem* ItemAt(int32 index) const;
	int32 CountItems() const { return static_cast<int32>(fItems.size()); }
	int32 IndexOf(BMenuItem* item) const;
	BMenuItem* FindItem(const char* label) const;
	BMenuItem* FindItem(uint32 command) const;
	// Platform-internal: the item, here or in a submenu, that a key with modifiers chooses.
	BMenuItem* FindShortcut(char key, uint32 modifiers) const;
	BMenu* Supermenu() const;
	BMenuItem* Superitem() const { return fSuperitem; }
	menu_layout Layout() const { return fLayout; }
	status_t SetTargetForItems(BHandler* target);
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;

	// Where each item stands, in the menu's own coordinates, and which one a point is on
	// (-1 for none).
	BRect ItemFrame(int32 index) const;
	int32 ItemIndexAt(BPoint point) const;
	void GetPreferredSize(float* width, float* height) override;

	// Platform-internal: the pop-up showing this menu while it is open, and its frame on the
	// screen (invalid while closed).
	MenuWindow* OpenWindow() const { return fOpenWindow; }
	void SetOpenWindow(MenuWindow* window) { fOpenWindow = window; }
	BRect OpenFrame() const;

	// A column's metrics, shared with the pop-up that draws it.
	static constexpr float kColumnBorder = 1;
	static constexpr float kColumnTextLeft = 20;
	static constexpr float kColumnTextRight = 12;
	static constexpr float kSubmenuMark = 14;
	static constexpr float kSeparatorHeight = 7;
	static constexpr float kRowPadding = 9;
	static float ItemHeight();

protected:
	// Something about the items changed: a menu bar lays itself out again.
	virtual void ItemsChanged();

private:
	friend class BMenuItem;

	float ColumnWidth() const;

	std::vector<BMenuItem*> fItems;
	BMenuItem* fSuperitem = nullptr;
	menu_layout fLayout;
	bool fEnabled = true;
	MenuWindow* fOpenWindow = nullptr;
};
