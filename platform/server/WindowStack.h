#pragma once

// The stacking order of the server's windows. Modal windows stay above floating ones, floating
// ones above normal ones; within a layer the most recently raised window is in front.

#include <vector>

#include "server/ServerWindow.h"

class WindowStack {
public:
	void Add(ServerWindow* window);
	void Remove(ServerWindow* window);
	void Raise(ServerWindow* window);

	// Every window, front first, hidden ones included.
	std::vector<ServerWindow*> FrontToBack() const;
	// The front-most visible window whose native frame holds the screen point.
	ServerWindow* WindowAt(ServerPoint screenPoint) const;
	// The front-most visible window that is not floating: the one IsFront() reports.
	ServerWindow* FrontWindow() const;
	// The front-most visible window that could take the focus.
	ServerWindow* FrontFocusable() const;
	// The front-most visible modal window, which blocks the input of all others.
	ServerWindow* BlockingModal() const;

private:
	std::vector<ServerWindow*> fRecency; // most recently raised first
};
