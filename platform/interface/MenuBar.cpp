/*
 * Draws a row of titles and runs the stack of pop-ups opened from them. fLevels[0] shows the menu
 * of the title fOpenTitle, and each further level shows a submenu of the one before. Pointer
 * events from the bar, the click catcher and the pop-ups are all brought to screen coordinates and
 * meet in PointerDown, PointerMoved and PointerUp, while keys arrive as messages from the pop-ups.
 * Levels are added at the end and removed by CloseFrom, which also drops the catcher and the
 * title's highlight once the stack is emptied.
 */
#include <MenuBar.h>

#include <MenuItem.h>
#include <Message.h>
#include <Window.h>

#include <algorithm>
#include <cmath>

#include "ControlLook.h"
#include "MenuWindow.h"

namespace {

constexpr uint32 kCloseMenus = 'mnCl';

} // namespace

// Laid over the whole window while a menu is open, so that a click anywhere outside the menus
// reaches the bar (and closes them) instead of the view under it. It draws nothing.
class MenuBarClickCatcher : public BView {
public:
	MenuBarClickCatcher(BRect frame, BMenuBar* bar)
	    : BView(frame, "menu click catcher", B_FOLLOW_ALL_SIDES, 0), fBar(bar)
	{
		SetViewColor(B_TRANSPARENT_COLOR);
	}
	void MouseDown(BPoint where) override
	{
		if (fBar != nullptr)
			fBar->PointerDown(ConvertToScreen(where - Origin()));
	}
	void MouseMoved(BPoint where, uint32, const BMessage*) override
	{
		if (fBar != nullptr)
			fBar->PointerMoved(ConvertToScreen(where - Origin()));
	}
	void MouseUp(BPoint where) override
	{
		if (fBar != nullptr)
			fBar->PointerUp(ConvertToScreen(where - Origin()));
	}
	// The bar is leaving its window: the window deletes the catcher with its other views.
	void Forget()
	{
		// Events that still reach the catcher find no bar and do nothing.
		fBar = nullptr;
		Hide();
	}

private:
	BMenuBar* fBar;
};

BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode, menu_layout layout,
                   bool resizeToFit)
    : BMenu(name, layout), fResizeToFit(resizeToFit)
{
	// BMenu's constructor sets a fixed small frame and its own resizing mode, so the caller's
	// values are applied afterwards.
	MoveTo(frame.LeftTop());
	ResizeTo(frame.Width(), frame.Height());
	SetResizingMode(resizingMode);
	SetFlags(B_WILL_DRAW | B_FRAME_EVENTS);
}

BMenuBar::~BMenuBar()
{
	CloseFrom(0);
	if (fCatcher != nullptr) {
		fCatcher->RemoveSelf();
		delete fCatcher;
	}
}

void BMenuBar::SetResizeToFit(bool resizeToFit)
{
	fResizeToFit = resizeToFit;
	FitToItems();
}

std::vector<BMenu*> BMenuBar::OpenMenus() const
{
	std::vector<BMenu*> menus;
	for (const OpenLevel& level : fLevels)
		menus.push_back(level.menu);
	return menus;
}

void BMenuBar::FitToItems()
{
	if (!fResizeToFit || Window() == nullptr)
		return;
	float width = 0, height = 0;
	GetPreferredSize(&width, &height);
	// A bar that follows both side edges spans its parent.
	bool spans = ((ResizingMode() >> 4) & 0xf) == _VIEW_RIGHT_ &&
	             ((ResizingMode() >> 12) & 0xf) == _VIEW_LEFT_;
	BRect parent = Parent() != nullptr ? Parent()->Bounds() : Window()->Bounds();
	// In this test B_FOLLOW_LEFT_RIGHT is 0x2040: the right nibble is 4 and the left one 2, so the
	// bar spans. The maximum keeps it from becoming narrower than its items.
	if (spans)
		width = std::max(width, parent.right - Frame().left);
	ResizeTo(width, height);
}

void BMenuBar::AttachedToWindow()
{
	FitToItems();
	BMenu::AttachedToWindow();
}

void BMenuBar::DetachedFromWindow()
{
	if (fCatcher != nullptr) {
		// Views may be detaching in a walk over the window's views: leave the tree alone.
		fCatcher->Forget();
		// Cleared before CloseFrom(0), whose InstallCatcher(false) would otherwise remove and
		// delete the catcher during that walk.
		fCatcher = nullptr;
	}
	CloseFrom(0);
	BMenu::DetachedFromWindow();
}

void BMenuBar::ItemsChanged()
{
	FitToItems();
	BMenu::ItemsChanged();
}

void BMenuBar::Draw(BRect)
{
	BRect bounds = Bounds();
	SetHighColor(ControlLook::kFace);
	FillRect(bounds);
	SetHighColor(ControlLook::kShade);
	StrokeLine(BPoint(bounds.left, bounds.bottom), BPoint(bounds.right, bounds.bottom));
	font_height height;
	GetFontHeight(&height);
	for (int32 i = 0; i < CountItems(); i++) {
		BMenuItem* item = ItemAt(i);
		BRect frame = ItemFrame(i);
		// Keeps the highlight off the shade line in the bottom row.
		frame.bottom = std::min(frame.bottom, bounds.bottom - 1);
		bool open = i == fOpenTitle;
		if (open) {
			SetHighColor(ControlLook::kHighlight);
			FillRect(frame);
		}
		SetHighColor(open ? ControlLook::kHighlightText
		                  : (item->IsEnabled() ? ControlLook::kText : ControlLook::kTextDisabled));
		SetDrawingMode(B_OP_OVER);
		// Centres ascent plus descent in the frame: rows 0 to 19 with ascent 9 and descent 3 give
		// 10 + 3 = 13.
		float baseline =
		    std::floor((frame.top + frame.bottom + 1) / 2 + (height.ascent - height.descent) / 2);
		DrawString(item->Label(), BPoint(frame.left + kRowPadding, baseline));
		SetDrawingMode(B_OP_COPY);
	}
}

int32 BMenuBar::TitleAt(BPoint screenPoint) const
{
	BPoint local = ConvertFromScreen(screenPoint);
	// Titles may reach past a bar that is not fitted to them; the part outside cannot be hit.
	if (!Bounds().Contains(local))
		return -1;
	return ItemIndexAt(local);
}

void BMenuBar::MouseDown(BPoint where)
{
	PointerDown(ConvertToScreen(where - Origin()));
}

void BMenuBar::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
	PointerMoved(ConvertToScreen(where - Origin()));
	BMenu::MouseMoved(where, transit, dragMessage);
}

void BMenuBar::MouseUp(BPoint where)
{
	PointerUp(ConvertToScreen(where - Origin()));
}

void BMenuBar::MessageReceived(BMessage* message)
{
	if (message->what == kCloseMenus) {
		CloseFrom(0);
		return;
	}
	if (message->what != kMenuWindowEvent) {
		BMenu::MessageReceived(message);
		return;
	}
	// A message without a kind keeps -1 and ends in the default case.
	int32 kind = -1;
	BPoint screen;
	message->FindInt32("kind", &kind);
	message->FindPoint("screen_where", &screen);
	switch (kind) {
	case MenuWindow::kPointerDown:
		PointerDown(screen);
		break;
	case MenuWindow::kPointerUp:
		PointerUp(screen);
		break;
	case MenuWindow::kPointerMoved:
		PointerMoved(screen);
		break;
	case MenuWindow::kKeyDown: {
		const char* bytes = nullptr;
		if (message->FindString("bytes", &bytes) == B_OK && bytes != nullptr)
			KeyInMenu(bytes);
		break;
	}
	default:
		break;
	}
}

void BMenuBar::WindowActivated(bool active)
{
	// Closed from the queue: the window is walking its views to tell them.
	if (!active && fOpenTitle >= 0 && Looper() != nullptr) {
		BMessage close(kCloseMenus);
		Looper()->PostMessage(&close, this);
	}
	BMenu::WindowActivated(active);
}

void BMenuBar::PointerDown(BPoint screenPoint)
{
	// Deepest level first, so where pop-ups overlap the latest one gets the point. The decrement
	// inside the test lets the unsigned index reach 0 and stop there.
	for (size_t level = fLevels.size(); level-- > 0;) {
		if (fLevels[level].popup->ScreenFrame().Contains(screenPoint))
			return; // chosen on the release
	}
	int32 title = TitleAt(screenPoint);
	if (title < 0) {
		CloseFrom(0);
		return;
	}
	BMenuItem* item = ItemAt(title);
	if (title == fOpenTitle) {
		CloseFrom(0);
		// The release belonging to this press is swallowed by PointerUp.
		fIgnoreRelease = true;
		return;
	}
	if (item->Submenu() == nullptr) {
		Choose(item);
		return;
	}
	OpenTitleMenu(title);
}

void BMenuBar::PointerMoved(BPoint screenPoint)
{
	if (fOpenTitle < 0)
		return;
	for (size_t level = fLevels.size(); level-- > 0;) {
		MenuWindow* popup = fLevels[level].popup.get();
		if (!popup->ScreenFrame().Contains(screenPoint))
			continue;
		int32 index = popup->ItemAt(screenPoint);
		popup->SetHighlight(index);
		BMenuItem* item = popup->Menu()->ItemAt(index);
		bool opensSubmenu = item != nullptr && item->Submenu() != nullptr && item->IsEnabled();
		bool alreadyOpen = opensSubmenu && level + 1 < fLevels.size() &&
		                   fLevels[level + 1].menu == item->Submenu();
		// A submenu stays open while the pointer moves within its item, instead of being rebuilt
		// at each move. Otherwise deeper levels go first, since OpenSubmenu appends: from three
		// levels, a move to another submenu's item in level 0 leaves one, and the new pop-up
		// becomes level 1.
		if (!alreadyOpen)
			CloseFrom(level + 1);
		if (opensSubmenu && !alreadyOpen)
			OpenSubmenu(level, index);
		return;
	}
	// Sliding along the bar switches menus, but a title without a submenu leaves the current one
	// open.
	int32 title = TitleAt(screenPoint);
	if (title >= 0 && title != fOpenTitle && ItemAt(title)->Submenu() != nullptr)
		OpenTitleMenu(title);
}

void BMenuBar::PointerUp(BPoint screenPoint)
{
	if (fIgnoreRelease) {
		fIgnoreRelease = false;
		return;
	}
	// A release outside the pop-ups does nothing, so a menu opened by pressing its title stays
	// open after the click. A release on a disabled item or one with a submenu keeps the menus
	// open too.
	for (size_t level = fLevels.size(); level-- > 0;) {
		MenuWindow* popup = fLevels[level].popup.get();
		if (!popup->ScreenFrame().Contains(screenPoint))
			continue;
		BMenuItem* item = popup->Menu()->ItemAt(popup->ItemAt(screenPoint));
		if (item != nullptr && item->IsEnabled() && item->Submenu() == nullptr)
			Choose(item);
		return;
	}
}

void BMenuBar::OpenTitleMenu(int32 index)
{
	CloseFrom(0);
	BMenuItem* item = ItemAt(index);
	if (item == nullptr || item->Submenu() == nullptr || Window() == nullptr)
		return;
	fOpenTitle = index;
	BRect title = ConvertToScreen(ItemFrame(index));
	// Taken from the bar's bottom edge, as the bar's height can differ from that of the item
	// frame.
	BPoint below(title.left, ConvertToScreen(Bounds().LeftBottom()).y + 1);
	OpenLevel level{item->Submenu(), std::make_unique<MenuWindow>(item->Submenu(), below, BRect(),
	                                                              BMessenger(this), true)};
	fLevels.push_back(std::move(level));
	InstallCatcher(true);
	Invalidate();
}

void BMenuBar::OpenSubmenu(size_t level, int32 index)
{
	MenuWindow* parent = fLevels[level].popup.get();
	BMenuItem* item = parent->Menu()->ItemAt(index);
	BRect frame = parent->ItemScreenFrame(index);
	// Raised by the border so that the first item lines up with its parent: for an item at 40 the
	// pop-up starts at 39 and its first item at 40.
	BPoint beside(parent->ScreenFrame().right + 1, frame.top - BMenu::kColumnBorder);
	OpenLevel opened{item->Submenu(),
	                 std::make_unique<MenuWindow>(item->Submenu(), beside, parent->ScreenFrame(),
	                                              BMessenger(this), false)};
	fLevels.push_back(std::move(opened));
}

void BMenuBar::CloseFrom(size_t level)
{
	// Closes the deepest pop-up first and keeps the levels below the given one: CloseFrom(1)
	// leaves just the title's menu. Calling it with nothing open does nothing.
	while (fLevels.size() > level)
		fLevels.pop_back();
	if (level == 0 && fOpenTitle >= 0) {
		fOpenTitle = -1;
		InstallCatcher(false);
		Invalidate();
	}
}

void BMenuBar::CloseMenus()
{
	CloseFrom(0);
}

void BMenuBar::ToggleFromKeyboard()
{
	if (fOpenTitle >= 0) {
		CloseFrom(0);
		return;
	}
	for (int32 i = 0; i < CountItems(); i++) {
		BMenuItem* title = ItemAt(i);
		if (title->Submenu() != nullptr && title->IsEnabled()) {
			OpenTitleMenu(i);
			MoveHighlight(1);
			return;
		}
	}
}

void BMenuBar::Choose(BMenuItem* item)
{
	// The menus close before the message goes out, even for a disabled item. The item belongs to
	// its menu and not to the pop-up, so it outlives the closing.
	CloseFrom(0);
	if (item->IsEnabled())
		item->Invoke();
}

void BMenuBar::InstallCatcher(bool install)
{
	// Both branches test fCatcher, so repeated calls neither add a second catcher nor delete one
	// twice.
	if (install && fCatcher == nullptr && Window() != nullptr) {
		fCatcher = new MenuBarClickCatcher(Window()->Bounds(), this);
		Window()->AddChild(fCatcher);
	} else if (!install && fCatcher != nullptr) {
		fCatcher->RemoveSelf();
		delete fCatcher;
		fCatcher = nullptr;
	}
}

void BMenuBar::MoveHighlight(int32 direction)
{
	// Needs at least one open level.
	MenuWindow* popup = fLevels.back().popup.get();
	BMenu* menu = popup->Menu();
	int32 count = menu->CountItems();
	int32 index = popup->Highlight();
	// Tries each item at most once, so a menu with all items disabled ends the loop unchanged.
	// With 4 items, down from 3 gives (3 + 1 + 4) % 4 = 0 and up from 0 gives 3; without a
	// highlight the search starts at the first or last item.
	for (int32 step = 0; step < count; step++) {
		index = index < 0 ? (direction > 0 ? 0 : count - 1) : (index + direction + count) % count;
		if (menu->ItemAt(index)->IsEnabled()) {
			popup->SetHighlight(index);
			return;
		}
	}
}

void BMenuBar::KeyInMenu(const char* bytes)
{
	// Only single-byte keys count; longer UTF-8 sequences are ignored.
	if (fLevels.empty() || bytes[0] == '\0' || bytes[1] != '\0')
		return;
	MenuWindow* popup = fLevels.back().popup.get();
	BMenuItem* highlighted = popup->Menu()->ItemAt(popup->Highlight());
	switch (bytes[0]) {
	case B_ESCAPE:
		// Goes back one level; with one level open the argument is 0 and everything closes.
		CloseFrom(fLevels.size() - 1);
		break;
	case B_FUNCTION_KEY:
		CloseFrom(0); // F10 again, as it opened them
		break;
	case B_DOWN_ARROW:
		MoveHighlight(1);
		break;
	case B_UP_ARROW:
		MoveHighlight(-1);
		break;
	case B_RIGHT_ARROW:
		if (highlighted != nullptr && highlighted->Submenu() != nullptr &&
		    highlighted->IsEnabled()) {
			OpenSubmenu(fLevels.size() - 1, popup->Highlight());
			// The submenu is now the last level, so this highlights its first enabled item.
			MoveHighlight(1);
		} else if (CountItems() > 0) {
			OpenTitleMenu((fOpenTitle + 1) % CountItems());
		}
		break;
	case B_LEFT_ARROW:
		// Inside a submenu the key only steps back; in the title's menu it goes to the previous
		// title, from 0 to 3 among four.
		if (fLevels.size() > 1)
			CloseFrom(fLevels.size() - 1);
		else if (CountItems() > 0)
			OpenTitleMenu((fOpenTitle + CountItems() - 1) % CountItems());
		break;
	case B_ENTER:
	case B_SPACE:
		if (highlighted == nullptr || !highlighted->IsEnabled())
			break;
		if (highlighted->Submenu() != nullptr) {
			OpenSubmenu(fLevels.size() - 1, popup->Highlight());
			MoveHighlight(1);
		} else {
			Choose(highlighted);
		}
		break;
	default:
		break;
	}
}
