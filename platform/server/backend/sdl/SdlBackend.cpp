#include "server/backend/sdl/SdlBackend.h"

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

class SdlBackend : public ServerBackend {
public:
	bool Open(std::string* whatIsMissing) override;
	void Close() override;
	BackendRect ScreenFrame() const override { return fScreen; }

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
		bool shown = false;
		// Shown and not yet placed: the window manager's first placement of a framed window
		// puts its frame where the content was asked to be, and is corrected once, however
		// late it is reported.
		bool placing = false;
	};

	Window* Find(server_window_id id);
	void Decorate(Window& window, const BackendWindow& style);
	void Raise(Window& window);
	server_window_id IdOf(uint32 sdlWindowId);
	void PlaceWindow(Window& window);
	bool FollowWindowEvent(const BackendEvent& event);
	bool NextEvent(SDL_Event* sdl, int32 timeoutMs);

	BackendRect fScreen;
	uint32 fWakeEvent = 0;
	std::map<server_window_id, Window> fWindows;
	server_window_id fFront = 0;
	SDL_Cursor* fCursor = nullptr;
	ServerCursor fCursorShape;
	bool fHasCursorShape = false;
	uint32 fButtons = 0; // tracked from the button events themselves, never polled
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
	if (!hasX11 && !hasWayland) {
		*whatIsMissing = "no display: cannot open a window (X11 or Wayland) — is DISPLAY or "
		                 "WAYLAND_DISPLAY set?";
		return false;
	}
	SDL_SetHint(SDL_HINT_VIDEODRIVER, hasWayland ? (hasX11 ? "wayland,x11" : "wayland") : "x11");
	SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
	SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
	SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
	SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
	SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
	if (SDL_Init(SDL_INIT_VIDEO) != 0) {
		std::string where = hasX11 ? std::string("X11 display ") + x11 : "";
		if (hasWayland)
			where += std::string(hasX11 ? " or " : "") + "Wayland display " + wayland;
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
	SDL_StartTextInput();
	return true;
}

void SdlBackend::Close()
{
	for (auto& entry : fWindows)
		SDL_DestroyWindow(entry.second.native);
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
	auto found = fWindows.find(id);
	return found == fWindows.end() ? nullptr : &found->second;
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
	    SDL_CreateWindow(TitleForSdl(settings.title).c_str(), Pixel(frame.left), Pixel(frame.top),
	                     frame.IntegerWidth() + 1, frame.IntegerHeight() + 1, flags);
	if (native == nullptr)
		return;
	PutUtf8Title(native, settings.title);
	Window& window = fWindows[id];
	window.native = native;
	window.frame = frame;
	window.decorated = settings.decorated;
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
	if (fX11 != nullptr)
		fX11->SetDialogFor(window->native, served != nullptr ? served->native : nullptr);
	else if (served != nullptr)
		SDL_SetWindowModalFor(window->native, served->native);
}

void SdlBackend::DestroyWindow(server_window_id id)
{
	Window* window = Find(id);
	if (window == nullptr)
		return;
	SDL_DestroyWindow(window->native);
	fWindows.erase(id);
	if (fFront == id)
		fFront = 0;
}

void SdlBackend::PlaceWindow(Window& window)
{
	SDL_SetWindowPosition(window.native, Pixel(window.frame.left), Pixel(window.frame.top));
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
		SDL_SetWindowSize(window->native, frame.IntegerWidth() + 1, frame.IntegerHeight() + 1);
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
	window->decorated = style.decorated;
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
		created = SDL_CreateCursor(cursor->colorBits, cursor->maskBits, 16, 16, cursor->hotColumn,
		                           cursor->hotRow);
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
	SdlEventContext context;
	context.window = IdOf(SdlWindowIdOf(sdl));
	context.heldButtons = fButtons;
	context.keyModifiers = static_cast<uint16>(SDL_GetModState());
	bool translated = TranslateSdlEvent(sdl, context, event);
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

std::unique_ptr<ServerBackend> CreateSdlBackend()
{
	return std::make_unique<SdlBackend>();
}
