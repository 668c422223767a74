#pragma once

// An entry of a menu: a label and a message, or a submenu that opens beside it. Chosen, it
// sends a copy of its message to its target, by default the window of the menu bar it hangs
// from; an item without a message does nothing. An item owns its message and its submenu.

#include <memory>
#include <string>

#include <Invoker.h>
#include <Rect.h>

class BLooper;
class BMenu;
class BMessage;
class BHandler;

class BMenuItem : public BInvoker {
public:
	BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
	explicit BMenuItem(BMenu* submenu, BMessage* message = nullptr);
	virtual ~BMenuItem();

	BMenuItem(const BMenuItem&) = delete;
	BMenuItem& operator=(const BMenuItem&) = delete;

	virtual void SetLabel(const char* label);
	const char* Label() const { return fLabel.c_str(); }
	BMenu* Submenu() const { return fSubmenu; }
	BMenu* Menu() const { return fMenu; }
	// An item of a disabled menu counts as disabled too.
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;
	virtual void SetMarked(bool marked);
	bool IsMarked() const { return fMarked; }
	virtual void SetShortcut(char shortcut, uint32 modifiers);
	char Shortcut(uint32* modifiers = nullptr) const;
	// Platform-internal: the shortcut as the menu shows it ("Shift+Alt+S"), empty without one.
	// Alt is the command key, so the keys that choose the item are the ones written.
	std::string ShortcutLabel() const;
	// Platform-internal: whether a key typed with these modifiers is the item's shortcut.
	bool MatchesShortcut(char key, uint32 modifiers) const;
	// In the coordinates of its menu.
	BRect Frame() const;

	// Platform-internal: separators are items that cannot be chosen.
	virtual bool IsSeparator() const { return false; }

protected:
	// The window of the menu bar the item hangs from.
	BLooper* DefaultLooper() const override;

private:
	friend class BMenu;

	std::string fLabel;
	BMenu* fSubmenu = nullptr;
	BMenu* fMenu = nullptr;
	char fShortcut = 0;
	uint32 fModifiers = 0;
	bool fEnabled = true;
	bool fMarked = false;
};

// A line between groups of items.
class BSeparatorItem : public BMenuItem {
public:
	BSeparatorItem();
	bool IsSeparator() const override { return true; }
	void SetEnabled(bool) override {}
};
