#pragma once

// The backends' own small vocabulary: window ids, points and rectangles, cursors, raw input.
// Nothing here comes from the interface kit, so a backend never includes the kits' headers; the
// server converts to and from its own types (ServerTypes.h) where it talks to both.

#include <SupportDefs.h>

#include <cmath>
#include <string>

typedef int32 server_window_id;

struct BackendPoint {
	float x = 0;
	float y = 0;

	bool operator==(const BackendPoint& other) const = default;
};

// Edges inclusive: a rectangle of one pixel has right == left.
struct BackendRect {
	float left = 0;
	float top = 0;
	float right = -1;
	float bottom = -1;

	float Width() const { return right - left; }
	float Height() const { return bottom - top; }
	// Whole pixels across, less one, as the edges are inclusive.
	int32 IntegerWidth() const { return static_cast<int32>(std::ceil(right - left)); }
	int32 IntegerHeight() const { return static_cast<int32>(std::ceil(bottom - top)); }
	BackendPoint LeftTop() const { return {left, top}; }
	void OffsetTo(BackendPoint leftTop)
	{
		right += leftTop.x - left;
		bottom += leftTop.y - top;
		left = leftTop.x;
		top = leftTop.y;
	}
	bool operator==(const BackendRect& other) const = default;
};

// Pointer buttons, modifier keys and the bytes of keys that are not text, as backends report
// them. The values are those the kits use, so the server passes them on unchanged;
// ServerConnection.cpp checks at compile time that both sides agree.
enum : uint32 {
	kBackendPrimaryButton = 0x01,
	kBackendSecondaryButton = 0x02,
	kBackendTertiaryButton = 0x04,
};

enum : uint32 {
	kBackendShiftKey = 0x01,
	kBackendCommandKey = 0x02,
	kBackendControlKey = 0x04,
	kBackendCapsLock = 0x08,
	kBackendNumLock = 0x20,
	kBackendOptionKey = 0x40,
};

enum : char {
	kBackendHome = 0x01,
	kBackendEnd = 0x04,
	kBackendInsert = 0x05,
	kBackendBackspace = 0x08,
	kBackendTab = 0x09,
	kBackendEnter = 0x0a,
	kBackendPageUp = 0x0b,
	kBackendPageDown = 0x0c,
	kBackendFunctionKey = 0x10,
	kBackendEscape = 0x1b,
	kBackendLeftArrow = 0x1c,
	kBackendRightArrow = 0x1d,
	kBackendUpArrow = 0x1e,
	kBackendDownArrow = 0x1f,
	kBackendDelete = 0x7f,
};

// The key code of F1; F2 … F12 follow it. Their byte is kBackendFunctionKey.
constexpr int32 kBackendF1Key = 0x02;

// A 16 × 16 one-bit cursor: a set colour bit is black, a set mask bit makes the pixel opaque
// (mask only: white); rows of two bytes, most significant bit leftmost.
struct ServerCursor {
	uint8 colorBits[32] = {};
	uint8 maskBits[32] = {};
	int32 hotRow = 0;
	int32 hotColumn = 0;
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
	BackendPoint point;
	uint32 buttons = 0; // buttons held after the event
	uint32 button = 0;  // the button that changed, for presses and releases
	uint32 modifiers = 0;
	int32 clicks = 1;
	std::string bytes; // UTF-8 text of a key
	int32 key = 0;     // the backend's key code
	int32 rawChar = 0; // the key's character without modifiers
	// WheelTurned: notches, fractions of one from a trackpad; positive x scrolls right, positive
	// y scrolls down (towards the end of the content).
	float wheelX = 0;
	float wheelY = 0;
};
