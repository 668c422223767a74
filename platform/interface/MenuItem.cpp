/*
 * Holds the state of one menu entry and decides whether a typed key chooses it. The setters store
 * the new value and then tell the menu that holds the item, if there is one, that its items
 * changed. Links between items and menus form a tree, which is climbed to find the window that
 * messages go to by default.
 */
#include <MenuItem.h>

#include <InterfaceDefs.h>
#include <Looper.h>
#include <Menu.h>
#include <Message.h>
#include <Window.h>

#include <cctype>

namespace {

// The modifiers that must be held as the shortcut says; locks and the rest do not count.
constexpr uint32 kShortcutModifiers = B_SHIFT_KEY | B_CONTROL_KEY;

char Lower(char key)
{
	// std::tolower is undefined for negative values other than EOF, so a char above 0x7f must go
	// through unsigned char first.
	return static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
}

} // namespace

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers)
    : BInvoker(message, nullptr), fLabel(label != nullptr ? label : ""), fShortcut(shortcut),
      fModifiers(modifiers)
{
}

BMenuItem::BMenuItem(BMenu* submenu, BMessage* message)
    : BInvoker(message, nullptr),
      fLabel(submenu != nullptr && submenu->Name() != nullptr ? submenu->Name() : ""),
      fSubmenu(submenu)
{
	// The destructor deletes the submenu, so a menu may be given to one item only.
	if (submenu != nullptr)
		submenu->fSuperitem = this;
}

BMenuItem::~BMenuItem()
{
	delete fSubmenu;
}

void BMenuItem::SetLabel(const char* label)
{
	fLabel = label != nullptr ? label : "";
	if (fMenu != nullptr)
		fMenu->ItemsChanged();
}

void BMenuItem::SetEnabled(bool enabled)
{
	fEnabled = enabled;
	if (fMenu != nullptr)
		fMenu->ItemsChanged();
}

bool BMenuItem::IsEnabled() const
{
	if (IsSeparator())
		return false;
	return fEnabled && (fMenu == nullptr || fMenu->IsEnabled());
}

void BMenuItem::SetMarked(bool marked)
{
	fMarked = marked;
	if (fMenu != nullptr)
		fMenu->ItemsChanged();
}

void BMenuItem::SetShortcut(char shortcut, uint32 modifiers)
{
	fShortcut = shortcut;
	fModifiers = modifiers;
	if (fMenu != nullptr)
		fMenu->ItemsChanged();
}

char BMenuItem::Shortcut(uint32* modifiers) const
{
	if (modifiers != nullptr)
		*modifiers = fModifiers;
	return fShortcut;
}

std::string BMenuItem::ShortcutLabel() const
{
	if (fShortcut == 0)
		return "";
	std::string text;
	if (fModifiers & B_CONTROL_KEY)
		text += "Ctrl+";
	if (fModifiers & B_SHIFT_KEY)
		text += "Shift+";
	text += "Alt+";
	text += static_cast<char>(std::toupper(static_cast<unsigned char>(fShortcut)));
	return text;
}

bool BMenuItem::MatchesShortcut(char key, uint32 modifiers) const
{
	if (fShortcut == 0 || Lower(key) != Lower(fShortcut))
		return false;
	// For a shortcut with only B_SHIFT_KEY (0x1), typing Ctrl+Shift gives held 0x5; without Alt
	// the Ctrl bit is cleared, leaving 0x1, a match. A shortcut that itself includes Ctrl
	// therefore needs Alt held as well.
	uint32 held = modifiers & kShortcutModifiers;
	// Ctrl without Alt stands for Alt, as desktop users type shortcuts.
	if ((modifiers & B_COMMAND_KEY) == 0) {
		if ((modifiers & B_CONTROL_KEY) == 0)
			return false;
		held &= ~static_cast<uint32>(B_CONTROL_KEY);
	}
	return held == (fModifiers & kShortcutModifiers);
}

BRect BMenuItem::Frame() const
{
	if (fMenu == nullptr)
		return BRect();
	return fMenu->ItemFrame(fMenu->IndexOf(const_cast<BMenuItem*>(this)));
}

BLooper* BMenuItem::DefaultLooper() const
{
	// Climbs to the outermost menu, since submenus are shown in pop-ups that are not application
	// windows.
	BMenu* root = fMenu;
	while (root != nullptr && root->Supermenu() != nullptr)
		root = root->Supermenu();
	return root != nullptr ? root->Window() : nullptr;
}

BSeparatorItem::BSeparatorItem() : BMenuItem("", nullptr) {}
