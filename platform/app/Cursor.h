#pragma once

// A mouse cursor made from the platform's 16 × 16 one-bit cursor data:
//   byte 0: 16 (edge length), byte 1: 1 (bits per pixel), bytes 2 and 3: hot spot row, column,
//   bytes 4–35: colour bits, bytes 36–67: mask bits (two bytes a row, top row first, most
//   significant bit leftmost). Colour and mask set draw black, mask alone white, neither nothing.

#include <memory>

#include <SupportDefs.h>

struct ServerCursor;

enum BCursorID {
	B_CURSOR_ID_SYSTEM_DEFAULT = 1,
};

class BCursor {
public:
	// Data that is not a 16 × 16 one-bit cursor gives the system's cursor (InitCheck says so).
	explicit BCursor(const void* cursorData);
	explicit BCursor(BCursorID id);
	BCursor(const BCursor& other);
	BCursor& operator=(const BCursor& other);
	~BCursor();

	status_t InitCheck() const { return fStatus; }

	// Platform-internal: the shape the display server shows; null for the system's cursor.
	std::shared_ptr<const ServerCursor> Shape() const { return fShape; }

private:
	std::shared_ptr<const ServerCursor> fShape;
	status_t fStatus = B_OK;
};

extern const BCursor* B_CURSOR_SYSTEM_DEFAULT;
// The data of the system's own cursor, for BApplication::SetCursor(const void*).
extern const uint8 B_HAND_CURSOR[68];
