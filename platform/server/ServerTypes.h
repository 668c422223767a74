#pragma once

// The vocabulary shared by the display server and the windows it serves. Nothing here comes
// from the kits: the server speaks in its own points, rectangles and plain events, and each
// window turns them into its own messages (ServerConnection.h converts the geometry). Backends
// never see this header; they speak BackendTypes.h.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "server/BackendTypes.h"

// The server's own points and rectangles: the little of geometry it needs. The kits convert to
// and from theirs in ServerConnection.h, the backends' types are converted below.
struct ServerPoint {
	float x = 0;
	float y = 0;

	constexpr ServerPoint() = default;
	constexpr ServerPoint(float x, float y) : x(x), y(y) {}

	ServerPoint operator+(ServerPoint other) const { return {x + other.x, y + other.y}; }
	ServerPoint operator-(ServerPoint other) const { return {x - other.x, y - other.y}; }
	ServerPoint& operator+=(ServerPoint other)
	{
		x += other.x;
		y += other.y;
		return *this;
	}
	bool operator==(const ServerPoint& other) const = default;
};

// Edges inclusive, as the kits' rectangles: the default one is invalid (right < left).
struct ServerRect {
	float left = 0;
	float top = 0;
	float right = -1;
	float bottom = -1;

	constexpr ServerRect() = default;
	constexpr ServerRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b)
	{
	}

	ServerPoint LeftTop() const { return {left, top}; }
	float Width() const { return right - left; }
	float Height() const { return bottom - top; }
	int32 IntegerWidth() const { return static_cast<int32>(std::ceil(right - left)); }
	int32 IntegerHeight() const { return static_cast<int32>(std::ceil(bottom - top)); }
	bool IsValid() const { return left <= right && top <= bottom; }
	bool Contains(ServerPoint point) const
	{
		return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
	}
	bool Intersects(ServerRect rect) const
	{
		return IsValid() && rect.IsValid() && rect.left <= right && rect.right >= left &&
		       rect.top <= bottom && rect.bottom >= top;
	}
	ServerRect& InsetBy(float dx, float dy)
	{
		left += dx;
		top += dy;
		right -= dx;
		bottom -= dy;
		return *this;
	}
	ServerRect& OffsetBy(float dx, float dy)
	{
		left += dx;
		top += dy;
		right += dx;
		bottom += dy;
		return *this;
	}
	ServerRect& OffsetBy(ServerPoint delta) { return OffsetBy(delta.x, delta.y); }
	ServerRect& OffsetTo(float x, float y) { return OffsetBy(x - left, y - top); }
	ServerRect& OffsetTo(ServerPoint point) { return OffsetTo(point.x, point.y); }
	ServerRect InsetByCopy(float dx, float dy) const { return ServerRect(*this).InsetBy(dx, dy); }
	ServerRect OffsetByCopy(float dx, float dy) const { return ServerRect(*this).OffsetBy(dx, dy); }
	ServerRect OffsetByCopy(ServerPoint delta) const { return ServerRect(*this).OffsetBy(delta); }
	ServerRect OffsetToCopy(float x, float y) const { return ServerRect(*this).OffsetTo(x, y); }
	ServerRect OffsetToCopy(ServerPoint point) const { return ServerRect(*this).OffsetTo(point); }
	ServerRect operator&(ServerRect other) const
	{
		return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
		        std::min(bottom, other.bottom)};
	}
	ServerRect operator|(ServerRect other) const
	{
		return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
		        std::max(bottom, other.bottom)};
	}
	bool operator==(const ServerRect& other) const = default;
};

// The backends' vocabulary and the server's meet here.
inline BackendPoint ToBackend(ServerPoint point)
{
	return {point.x, point.y};
}

inline ServerPoint FromBackend(BackendPoint point)
{
	return {point.x, point.y};
}

inline BackendRect ToBackend(ServerRect rect)
{
	return {rect.left, rect.top, rect.right, rect.bottom};
}

inline ServerRect FromBackend(BackendRect rect)
{
	return {rect.left, rect.top, rect.right, rect.bottom};
}

// Window looks, feels and flags, numbered as the kits number theirs, so the kits pass them
// unchanged; ServerConnection.cpp checks at compile time that both sides agree.
enum : uint32 {
	kServerTitledLook = 1,
	kServerModalLook = 3,
	kServerNoBorderLook = 19,
	kServerBorderedLook = 20,
};

enum : uint32 {
	kServerNormalFeel = 0,
	kServerModalAppFeel = 1,
	kServerModalSubsetFeel = 2,
	kServerModalAllFeel = 3,
	kServerFloatingAppFeel = 4,
	kServerFloatingSubsetFeel = 5,
	kServerFloatingAllFeel = 6,
};

enum : uint32 {
	kServerNotMovable = 0x00000001,
	kServerNotResizable = 0x00000002,
	kServerWillAcceptFirstClick = 0x00000010,
	kServerNotClosable = 0x00000020,
	kServerNotZoomable = 0x00000040,
	kServerAvoidFocus = 0x00002000,
	kServerNotMinimizable = 0x00004000,
};

// What the program asks a window to be.
struct ServerWindowSettings {
	std::string title;
	ServerRect frame; // content rectangle in screen coordinates, edges inclusive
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
	ServerPoint where; // window content coordinates
	ServerPoint screenPoint;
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
	ServerPoint origin; // new left-top of the content, for Moved
	float width = 0;    // new bounds size, for Resized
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
