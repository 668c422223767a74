/*
 * Orders the windows and answers which one is hit, in front, focusable or blocking. fRecency holds
 * plain pointers, the last raised first, and knows nothing of layers; FrontToBack sorts a copy by
 * layer for each question, and the first visible match wins. A window must be removed before it is
 * destroyed.
 */
#include "server/WindowStack.h"

#include <algorithm>

void WindowStack::Add(ServerWindow* window)
{
	fRecency.push_back(window);
}

void WindowStack::Remove(ServerWindow* window)
{
	fRecency.erase(std::remove(fRecency.begin(), fRecency.end(), window), fRecency.end());
}

void WindowStack::Raise(ServerWindow* window)
{
	Remove(window);
	fRecency.insert(fRecency.begin(), window);
}

std::vector<ServerWindow*> WindowStack::FrontToBack() const
{
	std::vector<ServerWindow*> order = fRecency;
	// Stability keeps the recency order within a layer: a raised normal window passes other normal
	// ones but stays behind floating and modal windows.
	std::stable_sort(order.begin(), order.end(),
	                 [](ServerWindow* a, ServerWindow* b) { return a->Layer() > b->Layer(); });
	return order;
}

ServerWindow* WindowStack::WindowAt(ServerPoint screenPoint) const
{
	for (ServerWindow* window : FrontToBack()) {
		if (window->Visible() && window->Covers(screenPoint))
			return window;
	}
	return nullptr;
}

ServerWindow* WindowStack::FrontWindow() const
{
	for (ServerWindow* window : FrontToBack()) {
		if (window->Visible() && !window->IsFloating())
			return window;
	}
	return nullptr;
}

ServerWindow* WindowStack::FrontFocusable() const
{
	for (ServerWindow* window : FrontToBack()) {
		if (window->Visible() && window->AcceptsFocus())
			return window;
	}
	return nullptr;
}

ServerWindow* WindowStack::BlockingModal() const
{
	for (ServerWindow* window : FrontToBack()) {
		if (window->Visible() && window->IsModal())
			return window;
	}
	return nullptr;
}
