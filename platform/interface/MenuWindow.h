#pragma once

// The pop-up that shows an open menu: a borderless window of the display server that never takes
// the focus and is none of the application's windows. It paints the menu's items into a
// framebuffer of its own, and hands the input the server gives it, as messages, to the menu bar
// that opened it, so that all menu work happens on that bar's window thread.

#include <Messenger.h>
#include <Rect.h>

#include "WindowSurface.h"
#include "server/ServerConnection.h"

class BMenu;

enum : uint32 {
	// A pointer or key event of a pop-up: "kind" (MenuWindow::EventKind), "screen_where",
	// "buttons", and "bytes" for keys.
	kMenuWindowEvent = 'mnWE',
};

class MenuWindow : public ServerWindowClient {
public:
	enum EventKind { kPointerDown = 0, kPointerUp = 1, kPointerMoved = 2, kKeyDown = 3 };

	// Opens at `screenLeftTop`, moved as far as needed to stay on the screen; `avoid` is the
	// screen rectangle of the item it opens from, which a pop-up pushed left jumps over.
	MenuWindow(BMenu* menu, BPoint screenLeftTop, BRect avoid, BMessenger listener, bool grabKeys);
	~MenuWindow() override;

	BMenu* Menu() const { return fMenu; }
	BRect ScreenFrame() const { return fFrame; }
	// The item under a screen point, or -1.
	int32 ItemAt(BPoint screenPoint) const;
	BRect ItemScreenFrame(int32 index) const;
	void SetHighlight(int32 index);
	int32 Highlight() const { return fHighlight; }
	void Paint();

	void HandleServerEvent(const ServerEvent& event) override;

private:
	void PaintItem(int32 index);

	BMenu* fMenu;
	BRect fFrame;
	BMessenger fListener;
	server_window_id fId = 0;
	// At the display's scale, as every window's.
	WindowSurface fSurface;
	int32 fWidth = 0;
	int32 fHeight = 0;
	int32 fHighlight = -1;
};
