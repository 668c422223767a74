#pragma once

// What the SDL backend needs of X11 beyond SDL itself: a wake-up that no window's end can break
// (an eventfd the server waits on together with the X connection), X errors turned into log lines
// instead of the end of the process, and the window manager hints SDL does not give.

#include <SDL.h>

#include <memory>
#include <string>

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
	// A normal window that the window manager keeps above `owner` and raises with it.
	void SetTransientFor(SDL_Window* window, SDL_Window* owner);
	void SetDecorations(SDL_Window* window, const Decorations& decorations);
	// Asks the window manager to raise and focus the window, as a pager would.
	void Activate(SDL_Window* window);
	// The root window's resource database (RESOURCE_MANAGER, where Xft.dpi lives) as it was when
	// the connection was opened; empty when there is none.
	std::string Resources() const;

	// What an X event that SDL passed on (SDL_SYSWMEVENT) tells the backend.
	enum class Notice { Other, WindowDestroyed, ClipboardOwnerChanged };
	// For WindowDestroyed, *destroyed is the X window that is gone.
	Notice Interpret(const SDL_SysWMmsg* message, unsigned long* destroyed) const;
	// Queues the unmap notice that SDL waits for when it hides a window that another client has
	// destroyed already.
	void ConfirmUnmap(SDL_Window* window);
	// Where the window's content is on the screen now, in pixels, as the X server has it after
	// every request sent so far; false when the window is not known there.
	bool ContentOrigin(SDL_Window* window, int* x, int* y);
	// The X window of an SDL window; 0 for none.
	static unsigned long XWindow(SDL_Window* window);

private:
	X11Desktop() = default;

	void* fDisplay = nullptr;
	int fWakeFd = -1;
	int fFixesEventBase = -1; // -1 without the XFixes extension
	unsigned long fClipboardAtom = 0;
};
