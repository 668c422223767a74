#pragma once

// The vocabulary shared by the display server, its backends and the windows it serves. Nothing
// here depends on the messaging kit: the server speaks in plain events, and each window turns
// them into its own messages.

#include <memory>
#include <string>

#include <Point.h>  // before Rect.h: Point.h completes itself with Rect.h
#include <Rect.h>

typedef int32 server_window_id;

// A 16 × 16 one-bit cursor: a set colour bit is black, a set mask bit makes the pixel opaque
// (mask only: white); rows of two bytes, most significant bit leftmost.
struct ServerCursor {
	uint8 colorBits[32] = {};
	uint8 maskBits[32] = {};
	int32 hotRow = 0;
	int32 hotColumn = 0;
};

// What the program asks a window to be.
struct ServerWindowSettings {
	std::string title;
	BRect frame;  // content rectangle in screen coordinates, edges inclusive
	uint32 look = 0;
	uint32 feel = 0;
	uint32 flags = 0;
};

// Raw input as a backend or the test driver produces it.
enum class ServerInputKind {
	PointerMoved,
	PointerPressed,
	PointerReleased,
	WheelTurned,
	KeyPressed,
	KeyReleased,
};

struct ServerInput {
	ServerInputKind kind = ServerInputKind::PointerMoved;
	// The window the backend saw the event in, with the point in its native window; 0 when the
	// server is to find the window under the screen point itself.
	server_window_id window = 0;
	BPoint point;
	uint32 buttons = 0;  // buttons held after the event
	uint32 button = 0;   // the button that changed, for presses and releases
	uint32 modifiers = 0;
	int32 clicks = 1;
	std::string bytes;  // UTF-8 text of a key
	int32 key = 0;      // the backend's key code
	int32 rawChar = 0;  // the key's character without modifiers
	// WheelTurned: notches, fractions of one from a trackpad; positive x scrolls right, positive
	// y scrolls down (towards the end of the content).
	float wheelX = 0;
	float wheelY = 0;
};

// What the server tells a window.
enum class ServerEventKind {
	MouseDown,
	MouseUp,
	MouseMoved,
	MouseWheel,
	KeyDown,
	KeyUp,
	Activated,
	Moved,
	Resized,
	QuitRequested,
	Minimize,
	Zoom,
	Dropped,
};

struct ServerEvent {
	ServerEventKind kind = ServerEventKind::MouseMoved;
	BPoint where;        // window content coordinates
	BPoint screenPoint;
	uint32 buttons = 0;
	uint32 modifiers = 0;
	int32 clicks = 1;
	bool pointerInside = true;  // false for the last move before the pointer left the window
	float wheelX = 0;  // MouseWheel: as in ServerInput
	float wheelY = 0;
	std::string bytes;
	int32 key = 0;
	int32 rawChar = 0;
	bool active = false;
	BPoint origin;        // new left-top of the content, for Moved
	float width = 0;      // new bounds size, for Resized
	float height = 0;
	bool minimize = true;  // Minimize: true to minimise, false for a restore
	bool byProgram = false;  // Moved, Resized: the program's own change, already applied
	std::shared_ptr<const void> payload;  // Dropped: what the drag carried
};

// The window side of the server: implemented by every window. Called on the server thread with
// the server's lock held, so it must only queue the event and return.
class ServerWindowClient {
public:
	virtual ~ServerWindowClient() = default;
	virtual void HandleServerEvent(const ServerEvent& event) = 0;
};
