#pragma once

// What the display server says to a window, turned into the messages the window dispatches on
// its own thread. Called on the server thread: it only builds and posts messages.

#include "server/ServerConnection.h"

class BWindow;

class WindowServerLink : public ServerWindowClient {
public:
	explicit WindowServerLink(BWindow* window) : fWindow(window) {}

	void HandleServerEvent(const ServerEvent& event) override;

private:
	BWindow* fWindow;
};

// Carries a dropped message to the window, which unpacks it for the view under the drop.
enum : uint32 {
	kWindowDropMessage = 'wDRP',
};
