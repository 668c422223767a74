#pragma once

// The vocabulary shared by the display server and the windows it serves. Nothing here depends
// on the messaging kit: the server speaks in plain events, and each window turns them into its
// own messages. Backends never see this header; they speak BackendTypes.h.

#include <memory>
#include <string>

#include <InterfaceDefs.h>
#include <Point.h> // before Rect.h: Point.h completes itself with Rect.h
#include <Rect.h>

#include "server/BackendTypes.h"

// The backends' vocabulary and the kits' meet here.
inline BackendPoint ToBackend(BPoint point)
{
	return {point.x, point.y};
}

inline BPoint FromBackend(BackendPoint point)
{
	return BPoint(point.x, point.y);
}

inline BackendRect ToBackend(BRect rect)
{
	return {rect.left, rect.top, rect.right, rect.bottom};
}

inline BRect FromBackend(BackendRect rect)
{
	return BRect(rect.left, rect.top, rect.right, rect.bottom);
}

// The backends' buttons, modifiers and key bytes are the kits' values, so they pass unchanged.
constexpr bool Same(int64 backend, int64 kit)
{
	return backend == kit;
}

static_assert(Same(kBackendPrimaryButton, B_PRIMARY_MOUSE_BUTTON) &&
              Same(kBackendSecondaryButton, B_SECONDARY_MOUSE_BUTTON) &&
              Same(kBackendTertiaryButton, B_TERTIARY_MOUSE_BUTTON));
static_assert(Same(kBackendShiftKey, B_SHIFT_KEY) && Same(kBackendCommandKey, B_COMMAND_KEY) &&
              Same(kBackendControlKey, B_CONTROL_KEY) && Same(kBackendCapsLock, B_CAPS_LOCK) &&
              Same(kBackendNumLock, B_NUM_LOCK) && Same(kBackendOptionKey, B_OPTION_KEY));
static_assert(Same(kBackendHome, B_HOME) && Same(kBackendEnd, B_END) &&
              Same(kBackendInsert, B_INSERT) && Same(kBackendBackspace, B_BACKSPACE) &&
              Same(kBackendTab, B_TAB) && Same(kBackendEnter, B_ENTER) &&
              Same(kBackendPageUp, B_PAGE_UP) && Same(kBackendPageDown, B_PAGE_DOWN) &&
              Same(kBackendFunctionKey, B_FUNCTION_KEY) && Same(kBackendEscape, B_ESCAPE) &&
              Same(kBackendLeftArrow, B_LEFT_ARROW) && Same(kBackendRightArrow, B_RIGHT_ARROW) &&
              Same(kBackendUpArrow, B_UP_ARROW) && Same(kBackendDownArrow, B_DOWN_ARROW) &&
              Same(kBackendDelete, B_DELETE) && Same(kBackendF1Key, B_F1_KEY));

// What the program asks a window to be.
struct ServerWindowSettings {
	std::string title;
	BRect frame; // content rectangle in screen coordinates, edges inclusive
	uint32 look = 0;
	uint32 feel = 0;
	uint32 flags = 0;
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
	FileDropped,
};

struct ServerEvent {
	ServerEventKind kind = ServerEventKind::MouseMoved;
	BPoint where; // window content coordinates
	BPoint screenPoint;
	uint32 buttons = 0;
	uint32 modifiers = 0;
	int32 clicks = 1;
	bool pointerInside = true; // false for the last move before the pointer left the window
	float wheelX = 0;          // MouseWheel: as in ServerInput
	float wheelY = 0;
	std::string bytes;
	int32 key = 0;
	int32 rawChar = 0;
	bool active = false;
	BPoint origin;   // new left-top of the content, for Moved
	float width = 0; // new bounds size, for Resized
	float height = 0;
	bool minimize = true;   // Minimize: true to minimise, false for a restore
	bool byProgram = false; // Moved, Resized: the program's own change, already applied
	std::shared_ptr<const void> payload; // Dropped: what the drag carried
	std::string file;                    // FileDropped: the file's path
};

// The window side of the server: implemented by every window. Called on the server thread with
// the server's lock held, so it must only queue the event and return.
class ServerWindowClient {
public:
	virtual ~ServerWindowClient() = default;
	virtual void HandleServerEvent(const ServerEvent& event) = 0;
};
