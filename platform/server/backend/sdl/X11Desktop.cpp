/*
 * Adds to an SDL window on X11 what SDL leaves out, using SDL's own X connection. Attach finds
 * that connection, creates the wake-up descriptor, installs the error handler and subscribes to
 * clipboard ownership changes; the other methods rely on what it set up. The hint methods look up
 * the X window behind an SDL window, write its properties and flush, and do nothing when there is
 * no such window. X events reach Interpret through SDL, which tells the caller the few kinds that
 * matter.
 */
#include "server/backend/sdl/X11Desktop.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace {

// An error about a window that has just gone away (SDL's own wake-up event, a late property
// change) is harmless: it is reported and the program goes on.
int LogError(Display* display, XErrorEvent* error)
{
	char text[256] = "";
	XGetErrorText(display, error->error_code, text, sizeof(text));
	std::fprintf(stderr, "X error ignored: %s (request %d.%d, resource 0x%lx)\n", text,
	             error->request_code, error->minor_code, error->resourceid);
	// Xlib ignores the value; what counts is that the handler returns, since Xlib's default one
	// ends the process.
	return 0;
}

Display* DisplayOf(void* display)
{
	return static_cast<Display*>(display);
}

::Window XWindowOf(SDL_Window* window)
{
	SDL_SysWMinfo info;
	// SDL fills the structure according to the version found in it, so this must come before the
	// query.
	SDL_VERSION(&info.version);
	if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
	    info.subsystem != SDL_SYSWM_X11) {
		return 0;
	}
	return info.info.x11.window;
}

// _MOTIF_WM_HINTS as window managers read it.
constexpr long kHintFunctions = 1, kHintDecorations = 2;
// Each bit allows one function or shows one part of the frame, so SetDecorations adds them up.
constexpr long kFunctionResize = 2, kFunctionMove = 4, kFunctionMinimize = 8,
               kFunctionMaximize = 16, kFunctionClose = 32;
constexpr long kDecorBorder = 2, kDecorResize = 4, kDecorTitle = 8, kDecorMenu = 16,
               kDecorMinimize = 32, kDecorMaximize = 64;

} // namespace

std::unique_ptr<X11Desktop> X11Desktop::Attach(SDL_Window* anyWindow)
{
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (anyWindow == nullptr || !SDL_GetWindowWMInfo(anyWindow, &info) ||
	    info.subsystem != SDL_SYSWM_X11) {
		return nullptr;
	}
	// Non-blocking, so that a drain in Wait with nothing to read, or a write in Wake to a full
	// counter, returns at once.
	int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
	if (wake < 0)
		return nullptr;
	std::unique_ptr<X11Desktop> desktop(new X11Desktop);
	desktop->fDisplay = info.info.x11.display;
	desktop->fWakeFd = wake;
	// The handler is process-wide: it also receives errors from other Xlib connections in this
	// program.
	XSetErrorHandler(LogError);
	// SDL reads the clipboard only when asked: the owner's changes are followed here, so that
	// a text copied elsewhere is known while a window of ours keeps the focus.
	Display* display = info.info.x11.display;
	int fixesError = 0;
	if (XFixesQueryExtension(display, &desktop->fFixesEventBase, &fixesError)) {
		desktop->fClipboardAtom = XInternAtom(display, "CLIPBOARD", False);
		// The window serves just as the receiver of the notices; they concern the selection, not
		// this window.
		XFixesSelectSelectionInput(display, info.info.x11.window, desktop->fClipboardAtom,
		                           XFixesSetSelectionOwnerNotifyMask);
		XFlush(display);
	} else {
		// Interpret tests for this value, so an event number is never compared with a base that
		// was not set.
		desktop->fFixesEventBase = -1;
	}
	return desktop;
}

X11Desktop::~X11Desktop()
{
	if (fWakeFd >= 0)
		close(fWakeFd);
}

void X11Desktop::Wait(int timeoutMs)
{
	pollfd waiting[2] = {
	    {ConnectionNumber(DisplayOf(fDisplay)), POLLIN, 0},
	    {fWakeFd, POLLIN, 0},
	};
	// One read resets the counter, so several Wake calls before it end in a single wake-up. Input
	// on the X connection is left for SDL to read.
	if (poll(waiting, 2, timeoutMs) > 0 && (waiting[1].revents & POLLIN)) {
		uint64_t count;
		[[maybe_unused]] ssize_t drained = read(fWakeFd, &count, sizeof(count));
	}
}

void X11Desktop::Wake()
{
	uint64_t one = 1;
	[[maybe_unused]] ssize_t written = write(fWakeFd, &one, sizeof(one));
}

void X11Desktop::Sync()
{
	XSync(DisplayOf(fDisplay), False);
}

void X11Desktop::SetDialogFor(SDL_Window* window, SDL_Window* owner)
{
	Display* display = DisplayOf(fDisplay);
	::Window native = XWindowOf(window);
	if (native == 0)
		return;
	::Window ownerWindow = XWindowOf(owner);
	Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
	Atom kind = XInternAtom(
	    display, ownerWindow != 0 ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL",
	    False);
	// Format 32 means an array of C long to Xlib, even where long has 64 bits. Atom is such a
	// type, so its address can be passed directly.
	XChangeProperty(display, native, type, XA_ATOM, 32, PropModeReplace,
	                reinterpret_cast<unsigned char*>(&kind), 1);
	// Written while the window is unmapped, so the window manager reads it as it maps it.
	Atom state = XInternAtom(display, "_NET_WM_STATE", False);
	Atom modal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
	if (ownerWindow != 0) {
		XSetTransientForHint(display, native, ownerWindow);
		XChangeProperty(display, native, state, XA_ATOM, 32, PropModeAppend,
		                reinterpret_cast<unsigned char*>(&modal), 1);
	} else {
		// A window that had an owner before would otherwise stay tied to it.
		XDeleteProperty(display, native, XA_WM_TRANSIENT_FOR);
	}
	XFlush(display);
}

void X11Desktop::SetTransientFor(SDL_Window* window, SDL_Window* owner)
{
	Display* display = DisplayOf(fDisplay);
	::Window native = XWindowOf(window);
	::Window ownerWindow = XWindowOf(owner);
	if (native == 0 || ownerWindow == 0)
		return;
	XSetTransientForHint(display, native, ownerWindow);
	XFlush(display);
}

void X11Desktop::SetDecorations(SDL_Window* window, const Decorations& wanted)
{
	Display* display = DisplayOf(fDisplay);
	::Window native = XWindowOf(window);
	if (native == 0)
		return;
	// Moving is allowed whatever the caller asked for; the other functions follow the flags.
	long functions = kFunctionMove;
	long decorations = 0;
	if (wanted.border)
		decorations |= kDecorBorder;
	if (wanted.title)
		decorations |= kDecorTitle | kDecorMenu;
	if (wanted.resize) {
		functions |= kFunctionResize;
		decorations |= kDecorResize;
	}
	if (wanted.minimize) {
		functions |= kFunctionMinimize;
		decorations |= kDecorMinimize;
	}
	if (wanted.zoom) {
		functions |= kFunctionMaximize;
		decorations |= kDecorMaximize;
	}
	if (wanted.close)
		functions |= kFunctionClose;
	// The first field says which of the others count. A window with title and close alone gets
	// functions 4 + 32 = 36 and decorations 8 + 16 = 24.
	long hints[5] = {kHintFunctions | kHintDecorations, functions, decorations, 0, 0};
	Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
	XChangeProperty(display, native, motif, motif, 32, PropModeReplace,
	                reinterpret_cast<unsigned char*>(hints), 5);
	XFlush(display);
}

X11Desktop::Notice X11Desktop::Interpret(const SDL_SysWMmsg* message,
                                         unsigned long* destroyed) const
{
	if (message == nullptr || message->subsystem != SDL_SYSWM_X11)
		return Notice::Other;
	const XEvent& event = message->msg.x11.event;
	if (event.type == DestroyNotify) {
		*destroyed = event.xdestroywindow.window;
		return Notice::WindowDestroyed;
	}
	// Extensions get their event numbers at run time, so the type is the base plus the notice's
	// offset and cannot be a case label.
	if (fFixesEventBase >= 0 && event.type == fFixesEventBase + XFixesSelectionNotify) {
		const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
		if (notify.selection == fClipboardAtom)
			return Notice::ClipboardOwnerChanged;
	}
	return Notice::Other;
}

void X11Desktop::ConfirmUnmap(SDL_Window* window)
{
	::Window native = XWindowOf(window);
	if (native == 0)
		return;
	// If SDL does not wait after all, the notice names a window it no longer knows: ignored.
	XEvent event = {};
	event.type = UnmapNotify;
	event.xunmap.display = DisplayOf(fDisplay);
	event.xunmap.event = native;
	event.xunmap.window = native;
	// The event goes to the head of Xlib's local queue without a trip to the server, so the next
	// read of the queue finds it.
	XPutBackEvent(DisplayOf(fDisplay), &event);
}

bool X11Desktop::ContentOrigin(SDL_Window* window, int* x, int* y)
{
	Display* display = DisplayOf(fDisplay);
	::Window native = XWindowOf(window);
	if (native == 0)
		return false;
	// Moves still in Xlib's buffer must reach the server first, or the answer would be the
	// position before them.
	XSync(display, False);
	::Window child = 0;
	return XTranslateCoordinates(display, native, DefaultRootWindow(display), 0, 0, x, y, &child) !=
	       0;
}

unsigned long X11Desktop::XWindow(SDL_Window* window)
{
	return XWindowOf(window);
}

void X11Desktop::Activate(SDL_Window* window)
{
	Display* display = DisplayOf(fDisplay);
	::Window native = XWindowOf(window);
	if (native == 0)
		return;
	XEvent event = {};
	event.xclient.type = ClientMessage;
	event.xclient.window = native;
	event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
	event.xclient.format = 32;
	event.xclient.data.l[0] = 2; // from a pager: no focus-stealing check applies
	event.xclient.data.l[1] = CurrentTime;
	::Window root = DefaultRootWindow(display);
	// The request goes to the root window, where the window manager listens with these masks; the
	// window itself would not act on it.
	XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
	XFlush(display);
}

std::string X11Desktop::Resources() const
{
	// The string belongs to Xlib and must not be freed; the caller receives a copy.
	const char* resources = XResourceManagerString(DisplayOf(fDisplay));
	return resources != nullptr ? resources : "";
}
