#pragma once

// The narrow interface between the display server and a real or virtual display. Every call
// except Wake() is made on the server thread; all policy (stacking, focus, modality, capture,
// drag and drop, cursors per window) lives in the server, so backends stay interchangeable.

#include <string>
#include <vector>

#include "server/BackendTypes.h"

struct BackendWindow {
	std::string title;
	BackendRect frame; // the native window's drawable area in screen coordinates
	bool decorated = true;
	bool resizable = true;
	bool acceptsFocus = true;
	// What the window manager's frame offers: a modal window has no minimise or zoom, and
	// the buttons follow the window's flags.
	bool closable = true;
	bool minimizable = true;
	bool zoomable = true;
	// A modal window is a dialog to the window manager, kept above the window it serves.
	bool dialog = false;
};

struct BackendEvent {
	enum Kind {
		None,
		Input,
		CloseRequested,
		Minimized,
		Restored,
		Zoomed,
		Moved,   // the user (or the window manager) moved the native window; position = left-top
		Resized, // the drawable area is now width × height pixels
		FocusGained,
		Exposed,
		// Another client destroyed the native window: the window is closed.
		Destroyed,
		// Another program took the clipboard (no window).
		ClipboardChanged,
		FileDropped, // a file of another program dropped on the window; its path in `file`
	};
	Kind kind = None;
	server_window_id window = 0;
	ServerInput input;
	BackendPoint position;
	int32 width = 0;
	int32 height = 0;
	std::string file;
};

class ServerBackend {
public:
	virtual ~ServerBackend() = default;

	// Connects to the display; on failure says in *whatIsMissing what could not be reached.
	virtual bool Open(std::string* whatIsMissing) = 0;
	virtual void Close() = 0;
	virtual BackendRect ScreenFrame() const = 0;
	// The content rectangle a zoomed window takes: the screen less the desktop's panels (the
	// work area) and less the window manager's frame around this window.
	virtual BackendRect ZoomFrame(server_window_id) { return ScreenFrame(); }
	// Device pixels per logical unit (1 … 4), fixed once Open succeeded. Frames, points and the
	// screen frame that cross this interface are logical units; Present's pixels are device
	// pixels (the window's logical size times the scale) and so is its dirty rectangle.
	virtual int32 Scale() const { return 1; }

	virtual void CreateWindow(server_window_id id, const BackendWindow& window) = 0;
	virtual void DestroyWindow(server_window_id id) = 0;
	virtual void SetWindowFrame(server_window_id id, BackendRect frame) = 0;
	virtual void SetWindowTitle(server_window_id id, const std::string& title) = 0;
	virtual void SetWindowStyle(server_window_id id, const BackendWindow& style) = 0;
	// Keeps a modal window above the window it serves (0: it serves none) in the display's own
	// stacking; called before the window is shown.
	virtual void SetOwner(server_window_id, server_window_id) {}
	virtual void ShowWindow(server_window_id id, bool show) = 0;
	virtual void MinimizeWindow(server_window_id id, bool minimize) = 0;
	// Front first; the last entry is the one at the back.
	virtual void Restack(const std::vector<server_window_id>& frontToBack) = 0;
	virtual void FocusWindow(server_window_id id) = 0;
	virtual void Present(server_window_id id, const uint32* pixels, int32 width, int32 height,
	                     int32 pixelsPerRow, BackendRect dirty) = 0;
	// Null shows the system's arrow.
	virtual void SetCursor(const ServerCursor* cursor) = 0;

	// Waits up to timeoutMs for the next event; false when none came.
	virtual bool WaitEvent(BackendEvent* event, int32 timeoutMs) = 0;
	// The desktop's clipboard text; a backend without one keeps nothing and the server
	// remembers the last text copied.
	virtual void SetClipboardText(const std::string&) {}
	virtual bool GetClipboardText(std::string*) { return false; }
	// Any thread: makes a WaitEvent in progress return soon.
	virtual void Wake() = 0;
};
