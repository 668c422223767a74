#include "server/backend/sdl/SdlBackend.h"

#include "server/backend/DisplayScale.h"
#include "server/backend/sdl/SdlEventTranslation.h"
#include "server/backend/sdl/X11Clipboard.h"
#include "server/backend/sdl/X11Desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

// A large text in parts takes a while; the server waits for it, never for ever.
constexpr int kLargeClipboardPatienceMs = 3000;

// SDL hands a title to X11 through the process's locale: under "C" a title with any non-ASCII
// character (an em dash, a file name with an umlaut) loses _NET_WM_NAME, which window managers
// show. So the UTF-8 title is put there, and in WM_NAME when it is not plain ASCII, directly.
void PutUtf8Title(SDL_Window* native, const std::string& title)
{
#if defined(SDL_VIDEO_DRIVER_X11)
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (!SDL_GetWindowWMInfo(native, &info) || info.subsystem != SDL_SYSWM_X11)
		return;
	Display* display = info.info.x11.display;
	::Window window = info.info.x11.window;
	Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
	auto bytes = reinterpret_cast<const unsigned char*>(title.data());
	int length = static_cast<int>(title.size());
	XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8,
	                PropModeReplace, bytes, length);
	bool ascii = std::all_of(title.begin(), title.end(),
	                         [](char c) { return static_cast<unsigned char>(c) < 0x80; });
	if (!ascii)
		XChangeProperty(display, window, XA_WM_NAME, utf8, 8, PropModeReplace, bytes, length);
	XFlush(display);
#else
	(void)native;
	(void)title;
#endif
}

// SDL's own X11 title path converts through the locale too, and a title it cannot convert whole
// it neither sets nor frees. On X11 it is handed plain ASCII, and PutUtf8Title writes the real
// title; other video drivers take UTF-8 as it is.
std::string TitleForSdl(const std::string& title)
{
	const char* driver = SDL_GetCurrentVideoDriver();
	if (driver == nullptr || std::strcmp(driver, "x11") != 0)
		return title;
	std::string ascii = title;
	for (char& c : ascii) {
		if (static_cast<unsigned char>(c) >= 0x80)
			c = '?';
	}
	return ascii;
}

int32 Pixel(float coordinate)
{
	return static_cast<int32>(std::floor(coordinate + 0.5f));
}

// The unit a device pixel lies in.
float UnitOf(float pixel, int32 scale)
{
	return scale == 1 ? pixel : std::floor(pixel / scale);
}

class SdlBackend : public ServerBackend {
public:
	explicit SdlBackend(std::string videoDriver) : fVideoDriver(std::move(videoDriver)) {}

	bool Open(std::string* whatIsMissing) override;
	void Close() override;
	BackendRect ScreenFrame() const override { return fScreen; }
	int32 Scale() const override { return fScale; }
	BackendRect ZoomFrame(server_window_id id) override;

	void CreateWindow(server_window_id id, const BackendWindow& window) override;
	void DestroyWindow(server_window_id id) override;
	void SetWindowFrame(server_window_id id, BackendRect frame) override;
	void SetWindowTitle(server_window_id id, const std::string& title) override;
	void SetWindowStyle(server_window_id id, const BackendWindow& style) override;
	void SetOwner(server_window_id id, server_window_id owner) override;
	void ShowWindow(server_window_id id, bool show) override;
	void MinimizeWindow(server_window_id id, bool minimize) override;
	void Restack(const std::vector<server_window_id>& frontToBack) override;
	void FocusWindow(server_window_id id) override;
	void Present(server_window_id id, const uint32* pixels, int32 width, int32 height,
	             int32 pixelsPerRow, BackendRect dirty) override;
	void SetCursor(const ServerCursor* cursor) override;
	void SetClipboardText(const std::string& text) override;
	bool GetClipboardText(std::string* text) override;

	bool WaitEvent(BackendEvent* event, int32 timeoutMs) override;
	void Wake() override;

private:
	struct Window {
		SDL_Window* native = nullptr;
		BackendRect frame; // what we asked for, drawable area in screen coordinates
		bool decorated = true;
		bool dialog = false; // modal: a dialog to the window manager, not only kept above
		bool shown = false;
		bool everShown = false;
		// Made as a pop-up (a menu, a tool tip): override-redirect on X11, never focused.
		bool popup = false;
		// Shown and not yet placed: the window manager's first placement of a framed window
		// puts its frame where the content was asked to be, and is corrected once, however
		// late it is reported.
		bool placing = false;
		// Another X client destroyed it: nothing is drawn into it any more.
		bool destroyedOutside = false;
		// The window manager's frame as it was last seen while the window was not maximised:
		// a maximised window's frame may be thinner. Top, left, bottom, right.
		int borders[4] = {};
		bool bordersKnown = false;
	};

	Window* Find(server_window_id id);
	void Discard(Window& window);
	void Decorate(Window& window, const BackendWindow& style);
	void Raise(Window& window);
	server_window_id IdOf(uint32 sdlWindowId);
	void PlaceWindow(Window& window);
	bool FollowWindowEvent(const BackendEvent& event);
	bool FollowX11Event(const SDL_SysWMmsg* message, BackendEvent* event);
	void LearnBorders(Window& window);
	bool StaysAt(Window& window, BackendPoint position);
	bool NextEvent(SDL_Event* sdl, int32 timeoutMs);
	void ToUnits(BackendEvent* event) const;
	int32 Device(float units) const { return Pixel(units) * fScale; }
	int32 DeviceSize(const BackendRect& frame, bool across) const
	{
		return ((across ? frame.IntegerWidth() : frame.IntegerHeight()) + 1) * fScale;
	}

	std::string fVideoDriver;
	BackendRect fScreen;
	int32 fScale = 1;
	uint32 fWakeEvent = 0;
	std::map<server_window_id, Window> fWindows;
	server_window_id fFront = 0;
	SDL_Cursor* fCursor = nullptr;
	ServerCursor fCursorShape;
	bool fHasCursorShape = false;
	uint32 fButtons = 0; // tracked from the button events themselves, never polled
	bool fAfterKeypadDecimal = false;
	// A hidden window for as long as the backend lives: it names the X connection.
	SDL_Window* fAnchor = nullptr;
	std::unique_ptr<X11Desktop> fX11;
	// The window through which SDL owns the X clipboard since our last copy; 0 before.
	unsigned long fClipboardOwner = 0;
};

bool SdlBackend::Open(std::string* whatIsMissing)
{
	// Only the display systems the session names are tried, so that a missing one is reported
	// here, once, instead of by a library probing for it.
	const char* x11 = std::getenv("DISPLAY");
	const char* wayland = std::getenv("WAYLAND_DISPLAY");
	bool hasX11 = x11 != nullptr && *x11 != '\0';
	bool hasWayland = wayland != nullptr && *wayland != '\0';
	if (fVideoDriver == "x11" && !hasX11) {
		*whatIsMissing = hasWayland ? "no X11 display: DISPLAY is not set"
		                            : "no display: cannot open a window (X11 or Wayland) — is "
		                              "DISPLAY or WAYLAND_DISPLAY set?";
		return false;
	}
	// Over SDL_VIDEODRIVER too: the path was chosen from it already.
	if (!fVideoDriver.empty())
		SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, fVideoDriver.c_str(), SDL_HINT_OVERRIDE);
	if (fVideoDriver != "wayland")
		SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
	SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
	SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
	SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
	SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
	if (SDL_Init(SDL_INIT_VIDEO) != 0) {
		std::string where = fVideoDriver == "x11" ? std::string("X11 display ") + x11
		                                          : "SDL's video driver " + fVideoDriver;
		*whatIsMissing =
		    "no display: cannot open a window on " + where + " (" + SDL_GetError() + ")";
		return false;
	}
	SDL_Rect bounds;
	if (SDL_GetDisplayBounds(0, &bounds) == 0)
		fScreen = BackendRect{static_cast<float>(bounds.x), static_cast<float>(bounds.y),
		                      static_cast<float>(bounds.x + bounds.w - 1),
		                      static_cast<float>(bounds.y + bounds.h - 1)};
	else
		fScreen = BackendRect{0, 0, 1023, 767};
	fWakeEvent = SDL_RegisterEvents(1);
	fAnchor = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
	fX11 = X11Desktop::Attach(fAnchor);
	// Elsewhere SDL's surfaces are at the display's logical size and the compositor scales them;
	// only the user's own choice applies there.
	int32 chosen = display_scale::Override();
	fScale = fX11 != nullptr ? display_scale::ForX11(fX11->Resources()) : (chosen ? chosen : 1);
	// The screen in units: the pixels that make up whole units.
	float left = UnitOf(fScreen.left, fScale), top = UnitOf(fScreen.top, fScale);
	fScreen = BackendRect{left, top, left + (fScreen.IntegerWidth() + 1) / fScale - 1,
	                      top + (fScreen.IntegerHeight() + 1) / fScale - 1};
	// The X events SDL does not handle itself: a window destroyed by another client, the
	// clipboard's owner changing.
	if (fX11 != nullptr)
		SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
	SDL_StartTextInput();
	return true;
}

void SdlBackend::Close()
{
	for (auto& entry : fWindows)
		Discard(entry.second);
	fWindows.clear();
	if (fCursor != nullptr)
		SDL_FreeCursor(fCursor);
	fCursor = nullptr;
	fX11.reset();
	if (fAnchor != nullptr)
		SDL_DestroyWindow(fAnchor);
	fAnchor = nullptr;
	SDL_Quit();
}

SdlBackend::Window* SdlBackend::Find(server_window_id id)
{
	// A window destroyed by another client takes no more requests: SDL would wait for its
	// answers in vain.
	auto found = fWindows.find(id);
	return found == fWindows.end() || found->second.destroyedOutside ? nullptr : &found->second;
}

void SdlBackend::Discard(Window& window)
{
	// SDL hides a window before destroying it and waits for the X server to confirm the unmap,
	// which never comes for a window that is gone already.
	if (window.destroyedOutside && fX11 != nullptr)
		fX11->ConfirmUnmap(window.native);
	SDL_DestroyWindow(window.native);
}

server_window_id SdlBackend::IdOf(uint32 sdlWindowId)
{
	SDL_Window* native = SDL_GetWindowFromID(sdlWindowId);
	for (auto& entry : fWindows) {
		if (entry.second.native == native)
			return entry.first;
	}
	return 0;
}

void SdlBackend::CreateWindow(server_window_id id, const BackendWindow& settings)
{
	uint32 flags = SDL_WINDOW_HIDDEN;
	if (!settings.decorated)
		flags |= SDL_WINDOW_BORDERLESS;
	if (settings.resizable && settings.decorated)
		flags |= SDL_WINDOW_RESIZABLE;
	if (!settings.acceptsFocus)
		flags |= SDL_WINDOW_TOOLTIP | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
	BackendRect frame = settings.frame;
	SDL_Window* native =
	    SDL_CreateWindow(TitleForSdl(settings.title).c_str(), Device(frame.left), Device(frame.top),
	                     DeviceSize(frame, true), DeviceSize(frame, false), flags);
	if (native == nullptr)
		return;
	PutUtf8Title(native, settings.title);
	Window& window = fWindows[id];
	window.native = native;
	window.frame = frame;
	window.decorated = settings.decorated;
	window.popup = !settings.acceptsFocus;
	window.dialog = settings.dialog;
	Decorate(window, settings);
}

void SdlBackend::Decorate(Window& window, const BackendWindow& style)
{
	if (fX11 == nullptr || !style.acceptsFocus)
		return;
	X11Desktop::Decorations wanted;
	wanted.title = wanted.border = style.decorated;
	wanted.close = style.closable && style.decorated;
	wanted.minimize = style.minimizable && style.decorated;
	wanted.zoom = style.zoomable && style.decorated;
	wanted.resize = style.resizable && style.decorated;
	fX11->SetDecorations(window.native, wanted);
}

void SdlBackend::Raise(Window& window)
{
	// SDL's own request may be refused by the window manager as focus stealing; a pager's
	// request is not.
	if (fX11 != nullptr) {
		SDL_RaiseWindow(window.native);
		fX11->Activate(window.native);
	} else {
		SDL_RaiseWindow(window.native);
	}
}

void SdlBackend::SetOwner(server_window_id id, server_window_id owner)
{
	Window* window = Find(id);
	if (window == nullptr)
		return;
	Window* served = Find(owner);
	if (fX11 != nullptr && !window->dialog && served != nullptr)
		fX11->SetTransientFor(window->native, served->native);
	else if (fX11 != nullptr)
		fX11->SetDialogFor(window->native, served != nullptr ? served->native : nullptr);
	else if (served != nullptr)
		SDL_SetWindowModalFor(window->native, served->native);
}

void SdlBackend::DestroyWindow(server_window_id id)
{
	auto found = fWindows.find(id);
	if (found == fWindows.end())
		return;
	Discard(found->second);
	fWindows.erase(found);
	if (fFront == id)
		fFront = 0;
}

void SdlBackend::PlaceWindow(Window& window)
{
	SDL_SetWindowPosition(window.native, Device(window.frame.left), Device(window.frame.top));
}

void SdlBackend::SetWindowFrame(server_window_id id, BackendRect frame)
{
	Window* window = Find(id);
	if (window == nullptr)
		return;
	bool resized =
	    frame.Width() != window->frame.Width() || frame.Height() != window->frame.Height();
	bool moved = frame.LeftTop() != window->frame.LeftTop();
	window->frame = frame;
	if (resized)
		SDL_SetWindowSize(window->native, DeviceSize(frame, true), DeviceSize(frame, false));
	if (moved)
		PlaceWindow(*window);
}

void SdlBackend::SetWindowTitle(server_window_id id, const std::string& title)
{
	if (Window* window = Find(id)) {
		SDL_SetWindowTitle(window->native, TitleForSdl(title).c_str());
		PutUtf8Title(window->native, title);
	}
}

void SdlBackend::SetWindowStyle(server_window_id id, const BackendWindow& style)
{
	Window* window = Find(id);
	if (window == nullptr)
		return;
	// Whether a window is a pop-up is fixed when the native window is made; a window that
	// becomes one before it is first shown (a tool tip given its feel after it was made) is
	// made anew, or the window manager would frame it and give it the focus.
	if (!window->everShown && window->popup != !style.acceptsFocus) {
		SDL_DestroyWindow(window->native);
		fWindows.erase(id);
		CreateWindow(id, style);
		return;
	}
	window->decorated = style.decorated;
	window->dialog = style.dialog;
	SDL_SetWindowBordered(window->native, style.decorated ? SDL_TRUE : SDL_FALSE);
	SDL_SetWindowResizable(window->native,
	                       style.resizable && style.decorated ? SDL_TRUE : SDL_FALSE);
	// After SDL's calls, which write the same hints with less detail.
	Decorate(*window, style);
}

void SdlBackend::ShowWindow(server_window_id id, bool show)
{
	Window* window = Find(id);
	if (window == nullptr || window->shown == show)
		return;
	window->shown = show;
	window->everShown = window->everShown || show;
	if (show) {
		// No position request now: SDL waits for a move that cannot come yet, and the window
		// manager's own placement is corrected when it is reported.
		SDL_ShowWindow(window->native);
		window->placing = window->decorated;
	} else {
		SDL_HideWindow(window->native);
	}
}

void SdlBackend::MinimizeWindow(server_window_id id, bool minimize)
{
	Window* window = Find(id);
	if (window == nullptr)
		return;
	if (minimize)
		SDL_MinimizeWindow(window->native);
	else
		SDL_RestoreWindow(window->native);
}

void SdlBackend::Restack(const std::vector<server_window_id>& frontToBack)
{
	// Raising takes the focus too, so only a change of the front window is passed on; the
	// window manager keeps the rest of its own order.
	server_window_id front = frontToBack.empty() ? 0 : frontToBack.front();
	if (front == fFront)
		return;
	fFront = front;
	if (Window* window = Find(front))
		Raise(*window);
}

void SdlBackend::FocusWindow(server_window_id id)
{
	if (Window* window = Find(id)) {
		Raise(*window);
		fFront = id;
	}
}

void SdlBackend::Present(server_window_id id, const uint32* pixels, int32 width, int32 height,
                         int32 pixelsPerRow, BackendRect dirty)
{
	Window* window = Find(id);
	if (window == nullptr)
		return;
	// The surface is fetched anew every time: a resize replaces it.
	SDL_Surface* surface = SDL_GetWindowSurface(window->native);
	if (surface == nullptr)
		return;
	int32 left = std::max(0, Pixel(dirty.left));
	int32 top = std::max(0, Pixel(dirty.top));
	int32 right = std::min({Pixel(dirty.right), width - 1, surface->w - 1});
	int32 bottom = std::min({Pixel(dirty.bottom), height - 1, surface->h - 1});
	if (right < left || bottom < top)
		return;
	SDL_LockSurface(surface);
	const uint32* source = pixels + static_cast<size_t>(top) * pixelsPerRow + left;
	uint8* target = static_cast<uint8*>(surface->pixels) +
	                static_cast<size_t>(top) * surface->pitch +
	                left * surface->format->BytesPerPixel;
	SDL_ConvertPixels(right - left + 1, bottom - top + 1, SDL_PIXELFORMAT_ARGB8888, source,
	                  pixelsPerRow * 4, surface->format->format, target, surface->pitch);
	SDL_UnlockSurface(surface);
	SDL_Rect rect = {left, top, right - left + 1, bottom - top + 1};
	SDL_UpdateWindowSurfaceRects(window->native, &rect, 1);
}

void SdlBackend::SetClipboardText(const std::string& text)
{
	SDL_SetClipboardText(text.c_str());
	// SDL's claim must have reached the display before another connection asks for the owner.
	if (fX11 != nullptr) {
		fX11->Sync();
		fClipboardOwner = X11Clipboard::Owner();
	}
}

// The desktop has a clipboard: when it holds no text, or the text cannot be had, that is empty
// text, never the text last known. SDL gives nothing for a text that another X program sends in
// parts, as it does one larger than a megabyte; so another program's text is read here, and only
// our own is left to SDL, which answers for it on this thread.
bool SdlBackend::GetClipboardText(std::string* text)
{
	if (fX11 != nullptr) {
		unsigned long owner = X11Clipboard::Owner();
		if (owner == 0) {
			text->clear();
			return true;
		}
		if (owner != fClipboardOwner) {
			if (!X11Clipboard::ReadText(kLargeClipboardPatienceMs, text))
				text->clear();
			return true;
		}
	}
	char* copied = SDL_GetClipboardText();
	*text = copied != nullptr ? copied : "";
	SDL_free(copied);
	return true;
}

void SdlBackend::SetCursor(const ServerCursor* cursor)
{
	if (cursor != nullptr && fHasCursorShape &&
	    std::memcmp(cursor, &fCursorShape, sizeof(ServerCursor)) == 0) {
		return;
	}
	SDL_Cursor* created = nullptr;
	if (cursor != nullptr) {
		// SDL's convention matches the platform's: data and mask set is black, mask alone white.
		std::vector<uint8> color = ScaledCursorBits(cursor->colorBits, fScale);
		std::vector<uint8> mask = ScaledCursorBits(cursor->maskBits, fScale);
		int32 half = fScale / 2;
		created =
		    SDL_CreateCursor(color.data(), mask.data(), 16 * fScale, 16 * fScale,
		                     cursor->hotColumn * fScale + half, cursor->hotRow * fScale + half);
		fCursorShape = *cursor;
		fHasCursorShape = created != nullptr;
	} else {
		created = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
		fHasCursorShape = false;
	}
	if (created == nullptr)
		return;
	SDL_SetCursor(created);
	if (fCursor != nullptr)
		SDL_FreeCursor(fCursor);
	fCursor = created;
}

// What a window event means for the native window we keep: its frame, and the correction of
// the window manager's first placement, which swallows the move it answers.
bool SdlBackend::FollowWindowEvent(const BackendEvent& event)
{
	Window* window = Find(event.window);
	if (window == nullptr)
		return false;
	if (event.kind != BackendEvent::Zoomed)
		LearnBorders(*window);
	switch (event.kind) {
	case BackendEvent::Moved:
		// A window manager hands a hidden window back at its frame's corner, not its
		// content's: that is no move, or every hide and show would shift the window.
		if (!window->shown)
			return false;
		if (window->placing) {
			window->placing = false;
			if (event.position != window->frame.LeftTop()) {
				PlaceWindow(*window);
				// A window manager that keeps its windows where it puts them (sway, tiling or
				// floating, through Xwayland) refuses the correction: the window is then where
				// it was reported, or every menu would open off its title by the frame.
				if (!StaysAt(*window, event.position))
					return false;
			}
		}
		window->frame.OffsetTo(event.position);
		return true;
	case BackendEvent::Resized:
		window->frame.right = window->frame.left + event.width - 1;
		window->frame.bottom = window->frame.top + event.height - 1;
		return true;
	case BackendEvent::FocusGained:
		// The window manager raised it with the focus: no need to raise it again.
		fFront = event.window;
		return true;
	default:
		return true;
	}
}

BackendRect SdlBackend::ZoomFrame(server_window_id id)
{
	Window* window = Find(id);
	int display = window != nullptr ? SDL_GetWindowDisplayIndex(window->native) : 0;
	SDL_Rect usable;
	// On X11 the usable bounds are the window manager's _NET_WORKAREA.
	if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0)
		return fScreen;
	int top = 0, left = 0, bottom = 0, right = 0;
	if (window != nullptr && window->decorated) {
		LearnBorders(*window);
		top = window->borders[0];
		left = window->borders[1];
		bottom = window->borders[2];
		right = window->borders[3];
	}
	BackendRect device{static_cast<float>(usable.x + left), static_cast<float>(usable.y + top),
	                   static_cast<float>(usable.x + usable.w - 1 - right),
	                   static_cast<float>(usable.y + usable.h - 1 - bottom)};
	if (fScale == 1)
		return device;
	// The whole units inside the device pixels, so that no unit reaches past the work area.
	float scale = static_cast<float>(fScale);
	return BackendRect{std::ceil(device.left / scale), std::ceil(device.top / scale),
	                   std::floor((device.right + 1) / scale) - 1,
	                   std::floor((device.bottom + 1) / scale) - 1};
}

// Whether the window's content is still at this point (in units) after a move was asked of it.
bool SdlBackend::StaysAt(Window& window, BackendPoint position)
{
	int x = 0, y = 0;
	if (fX11 == nullptr || !fX11->ContentOrigin(window.native, &x, &y))
		return false;
	return UnitOf(static_cast<float>(x), fScale) == position.x &&
	       UnitOf(static_cast<float>(y), fScale) == position.y;
}

void SdlBackend::LearnBorders(Window& window)
{
	if (window.bordersKnown && (SDL_GetWindowFlags(window.native) & SDL_WINDOW_MAXIMIZED) != 0)
		return;
	int* b = window.borders;
	window.bordersKnown =
	    SDL_GetWindowBordersSize(window.native, &b[0], &b[1], &b[2], &b[3]) == 0 ||
	    window.bordersKnown;
}

bool SdlBackend::FollowX11Event(const SDL_SysWMmsg* message, BackendEvent* event)
{
	unsigned long destroyed = 0;
	switch (fX11->Interpret(message, &destroyed)) {
	case X11Desktop::Notice::WindowDestroyed:
		// Our own destroyed windows have left fWindows already.
		for (auto& [id, window] : fWindows) {
			if (!window.destroyedOutside && X11Desktop::XWindow(window.native) == destroyed) {
				window.destroyedOutside = true;
				event->kind = BackendEvent::Destroyed;
				event->window = id;
				return true;
			}
		}
		return false;
	case X11Desktop::Notice::ClipboardOwnerChanged:
		event->kind = BackendEvent::ClipboardChanged;
		return true;
	default:
		return false;
	}
}

bool SdlBackend::NextEvent(SDL_Event* sdl, int32 timeoutMs)
{
	if (fX11 == nullptr)
		return SDL_WaitEventTimeout(sdl, timeoutMs) != 0;
	// On X11 the server waits on the connection and its own wake-up: SDL's wake-up is an
	// XSendEvent to one of the windows, which may be gone by the time it arrives.
	SDL_PumpEvents();
	if (SDL_PeepEvents(sdl, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
		return true;
	fX11->Wait(timeoutMs);
	SDL_PumpEvents();
	return SDL_PeepEvents(sdl, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

bool SdlBackend::WaitEvent(BackendEvent* event, int32 timeoutMs)
{
	SDL_Event sdl;
	if (!NextEvent(&sdl, timeoutMs))
		return false;
	if (sdl.type == SDL_SYSWMEVENT)
		return fX11 != nullptr && FollowX11Event(sdl.syswm.msg, event);
	SdlEventContext context;
	context.window = IdOf(SdlWindowIdOf(sdl));
	context.heldButtons = fButtons;
	context.keyModifiers = static_cast<uint16>(SDL_GetModState());
	context.afterKeypadDecimal = fAfterKeypadDecimal;
	if (sdl.type == SDL_KEYDOWN)
		fAfterKeypadDecimal = IsKeypadDecimalKey(sdl.key.keysym);
	else if (sdl.type == SDL_TEXTINPUT)
		fAfterKeypadDecimal = false;
	bool translated = TranslateSdlEvent(sdl, context, event);
	ToUnits(event);
	// The dropped path is ours to free, whether or not it was taken.
	if (sdl.type == SDL_DROPFILE || sdl.type == SDL_DROPTEXT)
		SDL_free(sdl.drop.file);
	// Held buttons follow every press and release, in our windows or not.
	if (sdl.type == SDL_MOUSEBUTTONDOWN || sdl.type == SDL_MOUSEBUTTONUP)
		fButtons = event->input.buttons;
	if (!translated)
		return false;
	return sdl.type != SDL_WINDOWEVENT || FollowWindowEvent(*event);
}

// SDL speaks device pixels; the server units. A point lies in the unit that holds its pixel,
// and a size in pixels covers the units it reaches into.
void SdlBackend::ToUnits(BackendEvent* event) const
{
	if (fScale == 1)
		return;
	event->input.point.x = UnitOf(event->input.point.x, fScale);
	event->input.point.y = UnitOf(event->input.point.y, fScale);
	event->position.x = UnitOf(event->position.x, fScale);
	event->position.y = UnitOf(event->position.y, fScale);
	event->width = (event->width + fScale - 1) / fScale;
	event->height = (event->height + fScale - 1) / fScale;
}

void SdlBackend::Wake()
{
	if (fX11 != nullptr) {
		fX11->Wake();
		return;
	}
	SDL_Event wake = {};
	wake.type = fWakeEvent;
	SDL_PushEvent(&wake);
}

} // namespace

std::unique_ptr<ServerBackend> CreateSdlBackend(const std::string& videoDriver)
{
	return std::make_unique<SdlBackend>(videoDriver);
}
