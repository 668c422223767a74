/*
 * Shows a menu in a pop-up by painting it into a surface and presenting that to the display
 * server. The constructor runs the whole sequence: measure and place the menu, paint it, register
 * the window, present it, show it. Later a changed highlight repaints everything. Input is only
 * translated into messages for the listener, so choosing items and closing the pop-up are decided
 * there.
 */
#include "MenuWindow.h"

#include <InterfaceDefs.h>
#include <Menu.h>
#include <MenuItem.h>
#include <Message.h>
#include <Screen.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ControlLook.h"
#include "server/ServerConnection.h"

namespace {

// An overflow on the right moves the frame to the left of `avoid` if it fits there, else flush
// with the screen's right edge. With width 200 and avoid.left 900 it spans 699 to 899, just short
// of the item. The left edge is checked last, so a pop-up wider than the screen still shows its
// start.
BRect PlacedOnScreen(BPoint leftTop, float width, float height, BRect avoid)
{
	BRect screen = BScreen().Frame();
	BRect frame(leftTop.x, leftTop.y, leftTop.x + width, leftTop.y + height);
	if (frame.right > screen.right) {
		float left = avoid.IsValid() && avoid.left - width - 1 >= screen.left
		                 ? avoid.left - width - 1
		                 : screen.right - width;
		frame.OffsetTo(left, frame.top);
	}
	if (frame.bottom > screen.bottom)
		frame.OffsetTo(frame.left, std::max(screen.top, screen.bottom - height));
	if (frame.left < screen.left)
		frame.OffsetTo(screen.left, frame.top);
	return frame;
}

} // namespace

// The menu is not owned and must outlive this object, because the destructor still reads it.
MenuWindow::MenuWindow(BMenu* menu, BPoint screenLeftTop, BRect avoid, BMessenger listener,
                       bool grabKeys)
    : fMenu(menu), fListener(listener)
{
	float width = 0, height = 0;
	menu->GetPreferredSize(&width, &height);
	fFrame = PlacedOnScreen(screenLeftTop, width, height, avoid);
	// A rectangle includes both its edges, so a width of 99 covers columns 0 to 99, which is 100
	// pixels.
	fWidth = static_cast<int32>(width) + 1;
	fHeight = static_cast<int32>(height) + 1;
	fSurface.Resize(fWidth, fHeight, 0);
	fSurface.Painter().SetFont(*be_plain_font);
	Paint();
	fMenu->SetOpenWindow(this);
	ServerWindowSettings settings;
	settings.title = menu->Name() != nullptr ? menu->Name() : "menu";
	settings.frame = ToServer(fFrame);
	settings.look = B_NO_BORDER_WINDOW_LOOK;
	settings.feel = B_FLOATING_ALL_WINDOW_FEEL;
	settings.flags = B_AVOID_FOCUS | B_NOT_MOVABLE | B_NOT_RESIZABLE | B_WILL_ACCEPT_FIRST_CLICK;
	fId = ServerConnection::AddWindow(this, settings);
	fSurface.Drew(BRect(0, 0, fWidth - 1, fHeight - 1));
	fSurface.Present(fId);
	ServerConnection::ShowWindow(fId, true);
	// The window avoids the focus, so the caller asks for a grab when the keys should come here.
	if (grabKeys)
		ServerConnection::SetKeyboardGrab(fId, true);
}

MenuWindow::~MenuWindow()
{
	// Another pop-up may have registered itself with the menu since, and its link must stay.
	if (fMenu->OpenWindow() == this)
		fMenu->SetOpenWindow(nullptr);
	ServerConnection::RemoveWindow(fId);
}

int32 MenuWindow::ItemAt(BPoint screenPoint) const
{
	if (!fFrame.Contains(screenPoint))
		return -1;
	return fMenu->ItemIndexAt(screenPoint - fFrame.LeftTop());
}

BRect MenuWindow::ItemScreenFrame(int32 index) const
{
	return fMenu->ItemFrame(index).OffsetByCopy(fFrame.left, fFrame.top);
}

void MenuWindow::SetHighlight(int32 index)
{
	if (index == fHighlight)
		return;
	fHighlight = index;
	Paint();
}

void MenuWindow::Paint()
{
	fSurface.Painter().SetClipping(static_cast<const BRegion*>(nullptr));
	fSurface.Painter().SetDrawingMode(B_OP_COPY);
	fSurface.Painter().SetHighColor(ControlLook::kFace);
	BRect all(0, 0, fWidth - 1, fHeight - 1);
	fSurface.Painter().FillRect(all);
	for (int32 i = 0; i < fMenu->CountItems(); i++)
		PaintItem(i);
	// The outline comes after the items so that a highlight fill cannot cover it.
	fSurface.Painter().SetHighColor(ControlLook::kOutline);
	fSurface.Painter().StrokeRect(all);
	fSurface.Drew(all);
	// During the constructor's first call there is no id yet, so that call only fills the surface
	// and the constructor presents it later.
	if (fId != 0)
		fSurface.Present(fId);
}

void MenuWindow::PaintItem(int32 index)
{
	BMenuItem* item = fMenu->ItemAt(index);
	BRect frame = fMenu->ItemFrame(index);
	if (item->IsSeparator()) {
		float middle = std::floor((frame.top + frame.bottom) / 2);
		fSurface.Painter().SetHighColor(ControlLook::kShade);
		fSurface.Painter().StrokeLine(BPoint(frame.left + 4, middle),
		                              BPoint(frame.right - 4, middle));
		fSurface.Painter().SetHighColor(ControlLook::kShine);
		fSurface.Painter().StrokeLine(BPoint(frame.left + 4, middle + 1),
		                              BPoint(frame.right - 4, middle + 1));
		return;
	}
	bool enabled = item->IsEnabled();
	// A disabled item can be the highlighted index but is still painted plain.
	bool highlighted = index == fHighlight && enabled;
	if (highlighted) {
		fSurface.Painter().SetHighColor(ControlLook::kHighlight);
		fSurface.Painter().FillRect(frame);
	}
	rgb_color text = highlighted ? ControlLook::kHighlightText
	                             : (enabled ? ControlLook::kText : ControlLook::kTextDisabled);
	font_height height;
	be_plain_font->GetHeight(&height);
	// Centres the text on the item and rounds down to a whole pixel. For a frame from 20 to 39
	// with ascent 12 and descent 4 this is 30 + 4 = 34, so the text spans 22 to 38.
	float baseline =
	    std::floor((frame.top + frame.bottom + 1) / 2 + (height.ascent - height.descent) / 2);
	fSurface.Painter().SetHighColor(text);
	fSurface.Painter().SetLowColor(highlighted ? ControlLook::kHighlight : ControlLook::kFace);
	fSurface.Painter().SetDrawingMode(B_OP_OVER);
	fSurface.Painter().DrawString(item->Label(), static_cast<int32>(std::strlen(item->Label())),
	                              BPoint(frame.left + BMenu::kColumnTextLeft - 1, baseline));
	std::string shortcut = item->ShortcutLabel();
	if (!shortcut.empty()) {
		float width = be_plain_font->StringWidth(shortcut.c_str());
		// Shortcuts are right-aligned: with frame.right at 200 they end at 192, or at 178 when the
		// submenu arrow needs its room.
		float right = frame.right - BMenu::kColumnTextRight + 4 -
		              (item->Submenu() != nullptr ? BMenu::kSubmenuMark : 0);
		fSurface.Painter().DrawString(shortcut.c_str(), static_cast<int32>(shortcut.size()),
		                              BPoint(right - width, baseline));
	}
	// The next item's fills and the outline rely on copy mode being back in place.
	fSurface.Painter().SetDrawingMode(B_OP_COPY);
	float middle = std::floor((frame.top + frame.bottom) / 2);
	if (item->IsMarked()) {
		// The check mark stays within the margin left of the label, and its second pass one pixel
		// lower makes it two pixels thick.
		BPoint a(frame.left + 5, middle), b(frame.left + 8, middle + 3),
		    c(frame.left + 13, middle - 3);
		fSurface.Painter().StrokeLine(a, b);
		fSurface.Painter().StrokeLine(b, c);
		fSurface.Painter().StrokeLine(a + BPoint(0, 1), b + BPoint(0, 1));
		fSurface.Painter().StrokeLine(b + BPoint(0, 1), c + BPoint(0, 1));
	}
	if (item->Submenu() != nullptr) {
		float x = frame.right - 9;
		fSurface.Painter().FillTriangle(BPoint(x, middle - 4), BPoint(x + 4, middle),
		                                BPoint(x, middle + 4));
	}
}

void MenuWindow::HandleServerEvent(const ServerEvent& event)
{
	BMessage message(kMenuWindowEvent);
	switch (event.kind) {
	case ServerEventKind::MouseDown:
		message.AddInt32("kind", kPointerDown);
		break;
	case ServerEventKind::MouseUp:
		message.AddInt32("kind", kPointerUp);
		break;
	case ServerEventKind::MouseMoved:
		message.AddInt32("kind", kPointerMoved);
		break;
	case ServerEventKind::KeyDown:
		message.AddInt32("kind", kKeyDown);
		message.AddString("bytes", event.bytes.c_str());
		break;
	default:
		return;
	}
	// Screen coordinates let the listener compare one point with its own titles and with each open
	// pop-up.
	message.AddPoint("screen_where", FromServer(event.screenPoint));
	message.AddInt32("buttons", static_cast<int32>(event.buttons));
	// The zero timeout asks for no waiting, and the result is not looked at, so an event that
	// cannot be delivered is dropped.
	fListener.SendMessage(&message, nullptr, 0);
}
