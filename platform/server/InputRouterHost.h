#pragma once

// What the input router may ask of the server it routes for: finding and stacking windows,
// delivering events, activation, repaints and the cursor. Every call runs with the server's
// lock held; the router touches none of the server's own state.

#include <functional>
#include <memory>

#include "server/ServerTypes.h"

class ServerWindow;
class WindowStack;

class InputRouterHost {
public:
	virtual ServerWindow* Find(server_window_id id) = 0;
	virtual WindowStack& Stack() = 0;
	virtual server_window_id ActiveWindow() const = 0;
	// The window that takes every key while set (an open menu), or 0.
	virtual server_window_id KeyboardGrab() const = 0;
	virtual void Deliver(ServerWindow* window, const ServerEvent& event) = 0;
	// The user clicked the window: it becomes the active one, and the backend is told to focus
	// it when that changes, or always (focusAlways: a window it blocks was clicked).
	virtual void ActivateForInput(ServerWindow* window, bool focusAlways) = 0;
	virtual void Restack() = 0;
	virtual void ForEachWindow(const std::function<void(ServerWindow*)>& visit) = 0;
	virtual void QueueFlush(ServerWindow* window) = 0;
	// Null shows the system's arrow.
	virtual void ShowCursor(std::shared_ptr<const ServerCursor> cursor) = 0;

protected:
	virtual ~InputRouterHost() = default;
};
