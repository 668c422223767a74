#pragma once

// What the SDL backend needs of X11 beyond SDL itself: a wake-up that no window's end can break
// (an eventfd the server waits on together with the X connection), X errors turned into log lines
// instead of the end of the process, and the window manager hints SDL does not give.

#include <SDL.h>

#include <memory>

class X11Desktop {
public:
	// Null when SDL does not run on X11 (Wayland): the caller keeps SDL's own waiting then.
	static std::unique_ptr<X11Desktop> Attach(SDL_Window* anyWindow);
	~X11Desktop();

	// Blocks until the X connection has input, Wake() was called or timeoutMs passed.
	void Wait(int timeoutMs);
	// Any thread.
	void Wake();
	// Until the display has carried out every request sent so far, SDL's included.
	void Sync();

	struct Decorations {
		bool title = true;
		bool border = true;
		bool close = true;
		bool minimize = true;
		bool zoom = true;
		bool resize = true;
	};
	// A dialog (type and "modal" state) transient for `owner`, or a normal window for no owner.
	void SetDialogFor(SDL_Window* window, SDL_Window* owner);
	void SetDecorations(SDL_Window* window, const Decorations& decorations);
	// Asks the window manager to raise and focus the window, as a pager would.
	void Activate(SDL_Window* window);

private:
	X11Desktop() = default;

	void* fDisplay = nullptr;
	int fWakeFd = -1;
};
