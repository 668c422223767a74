/*
 * Keeps an ordered list of items, searches it and works out from font metrics where each one
 * stands. AddItem and RemoveItem change the item's back pointer together with the list, then call
 * ItemsChanged, which repaints and lets a subclass lay itself out again. ItemFrame is the base for
 * hit testing and for the preferred size; no position is cached, so a changed label counts from
 * the next call on.
 */
#include <Menu.h>

#include <MenuItem.h>
#include <Message.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ControlLook.h"
#include "MenuWindow.h"

BMenu::BMenu(const char* name, menu_layout layout)
    : BView(BRect(0, 0, 10, 10), name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW), fLayout(layout)
{
	SetViewColor(ControlLook::kPanel);
	SetLowColor(ControlLook::kPanel);
}

BMenu::~BMenu()
{
	for (BMenuItem* item : fItems) {
		item->fMenu = nullptr;
		delete item;
	}
	// The item this menu hangs from may live on and must not keep a pointer to it.
	if (fSuperitem != nullptr)
		fSuperitem->fSubmenu = nullptr;
}

bool BMenu::AddItem(BMenuItem* item)
{
	return AddItem(item, CountItems());
}

bool BMenu::AddItem(BMenuItem* item, int32 index)
{
	// A false result leaves the item with the caller. An index equal to the count appends; an item
	// already in a menu is refused, as both menus would delete it.
	if (item == nullptr || item->fMenu != nullptr || index < 0 || index > CountItems())
		return false;
	fItems.insert(fItems.begin() + index, item);
	item->fMenu = this;
	ItemsChanged();
	return true;
}

bool BMenu::AddItem(BMenu* submenu)
{
	if (submenu == nullptr || submenu->fSuperitem != nullptr)
		return false;
	return AddItem(new BMenuItem(submenu));
}

bool BMenu::AddSeparatorItem()
{
	return AddItem(new BSeparatorItem);
}

BMenuItem* BMenu::RemoveItem(int32 index)
{
	if (index < 0 || index >= CountItems())
		return nullptr;
	BMenuItem* item = fItems[index];
	fItems.erase(fItems.begin() + index);
	item->fMenu = nullptr;
	ItemsChanged();
	return item;
}

bool BMenu::RemoveItem(BMenuItem* item)
{
	int32 index = IndexOf(item);
	if (index < 0)
		return false;
	// Unlike the overload by index, this one deletes the item, so the caller's pointer is dead
	// after true.
	RemoveItem(index);
	delete item;
	return true;
}

BMenuItem* BMenu::ItemAt(int32 index) const
{
	return index >= 0 && index < CountItems() ? fItems[index] : nullptr;
}

int32 BMenu::IndexOf(BMenuItem* item) const
{
	auto found = std::find(fItems.begin(), fItems.end(), item);
	return found == fItems.end() ? -1 : static_cast<int32>(found - fItems.begin());
}

BMenuItem* BMenu::FindItem(const char* label) const
{
	if (label == nullptr)
		return nullptr;
	// Depth first: an item's submenu is searched before its next sibling.
	for (BMenuItem* item : fItems) {
		if (std::strcmp(item->Label(), label) == 0)
			return item;
		if (item->Submenu() != nullptr) {
			if (BMenuItem* found = item->Submenu()->FindItem(label))
				return found;
		}
	}
	return nullptr;
}

BMenuItem* BMenu::FindItem(uint32 command) const
{
	for (BMenuItem* item : fItems) {
		// Command() gives 0 without a message, so the message is tested too; otherwise a search
		// for 0 would match such items.
		if (item->Message() != nullptr && item->Command() == command)
			return item;
		if (item->Submenu() != nullptr) {
			if (BMenuItem* found = item->Submenu()->FindItem(command))
				return found;
		}
	}
	return nullptr;
}

BMenuItem* BMenu::FindShortcut(char key, uint32 modifiers) const
{
	for (BMenuItem* item : fItems) {
		if (item->MatchesShortcut(key, modifiers))
			return item;
		if (item->Submenu() != nullptr) {
			if (BMenuItem* found = item->Submenu()->FindShortcut(key, modifiers))
				return found;
		}
	}
	return nullptr;
}

BMenu* BMenu::Supermenu() const
{
	return fSuperitem != nullptr ? fSuperitem->Menu() : nullptr;
}

status_t BMenu::SetTargetForItems(BHandler* target)
{
	// Items of submenus are not touched, and a failure stops the loop with the earlier items
	// already retargeted.
	for (BMenuItem* item : fItems) {
		status_t result = item->SetTarget(target);
		if (result != B_OK)
			return result;
	}
	return B_OK;
}

void BMenu::SetEnabled(bool enabled)
{
	fEnabled = enabled;
	ItemsChanged();
}

bool BMenu::IsEnabled() const
{
	if (!fEnabled)
		return false;
	BMenu* super = Supermenu();
	return super == nullptr || fSuperitem->IsEnabled();
}

float BMenu::ItemHeight()
{
	font_height height;
	be_plain_font->GetHeight(&height);
	return std::ceil(height.ascent + height.descent) + 6;
}

float BMenu::ColumnWidth() const
{
	float widest = 0;
	bool anySubmenu = false;
	for (BMenuItem* item : fItems) {
		float width = be_plain_font->StringWidth(item->Label());
		if (item->Shortcut() != 0)
			width += be_plain_font->StringWidth(("  " + item->ShortcutLabel()).c_str());
		widest = std::max(widest, width);
		anySubmenu |= item->Submenu() != nullptr;
	}
	// Room for the mark is added once for the whole column: a widest text of 80.3 gives 81 + 20 +
	// 12 = 113, or 127 when an item has a submenu.
	return std::ceil(widest) + kColumnTextLeft + kColumnTextRight + (anySubmenu ? kSubmenuMark : 0);
}

BRect BMenu::ItemFrame(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return BRect();
	if (fLayout == B_ITEMS_IN_ROW) {
		float left = 0;
		for (int32 i = 0; i < index; i++)
			left += std::ceil(be_plain_font->StringWidth(fItems[i]->Label())) + 2 * kRowPadding;
		float width =
		    std::ceil(be_plain_font->StringWidth(fItems[index]->Label())) + 2 * kRowPadding;
		return BRect(left, 0, left + width - 1, ItemHeight() + 1);
	}
	// Heights are summed because separators are lower: with items of 20 and a separator at index
	// 1, index 2 starts at 1 + 20 + 7 = 28.
	float top = kColumnBorder;
	for (int32 i = 0; i < index; i++)
		top += fItems[i]->IsSeparator() ? kSeparatorHeight : ItemHeight();
	float height = fItems[index]->IsSeparator() ? kSeparatorHeight : ItemHeight();
	return BRect(kColumnBorder, top, kColumnBorder + ColumnWidth() - 1, top + height - 1);
}

int32 BMenu::ItemIndexAt(BPoint point) const
{
	for (int32 i = 0; i < CountItems(); i++) {
		if (ItemFrame(i).Contains(point))
			return i;
	}
	return -1;
}

void BMenu::GetPreferredSize(float* width, float* height)
{
	float w = 0, h = 0;
	if (fLayout == B_ITEMS_IN_ROW) {
		for (int32 i = 0; i < CountItems(); i++)
			w = ItemFrame(i).right + 1;
		h = ItemHeight() + 1;
	} else {
		// Sizes are right minus left, one less than the pixel count: a column 100 wide fills 1 to
		// 100, so 101 leaves a border pixel on both sides.
		w = ColumnWidth() + 2 * kColumnBorder - 1;
		h = CountItems() > 0 ? ItemFrame(CountItems() - 1).bottom + kColumnBorder : ItemHeight();
	}
	if (width != nullptr)
		*width = w;
	if (height != nullptr)
		*height = h;
}

BRect BMenu::OpenFrame() const
{
	return fOpenWindow != nullptr ? fOpenWindow->ScreenFrame() : BRect();
}

void BMenu::ItemsChanged()
{
	// Invalidate covers only this view, so the pop-up is painted directly.
	if (fOpenWindow != nullptr)
		fOpenWindow->Paint();
	Invalidate();
}
