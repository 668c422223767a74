/*
 * Turns 68 bytes of cursor data into a shared shape for the display server; a null shape stands
 * for the system's cursor.
 */
#include <Cursor.h>

#include <cstring>

#include "server/ServerConnection.h"

// A marker rather than a shape: SetCursor with these bytes means the system's own cursor.
const uint8 B_HAND_CURSOR[68] = {0, 0, 0, 0};

namespace {

const BCursor sSystemDefault(B_CURSOR_ID_SYSTEM_DEFAULT);

} // namespace

const BCursor* B_CURSOR_SYSTEM_DEFAULT = &sSystemDefault;

BCursor::BCursor(const void* cursorData)
{
	const uint8* bytes = static_cast<const uint8*>(cursorData);
	// Matched by address, before any byte is read; fStatus stays B_OK for both.
	if (bytes == nullptr || bytes == B_HAND_CURSOR)
		return;
	if (bytes[0] != 16 || bytes[1] != 1 || bytes[2] > 15 || bytes[3] > 15) {
		fStatus = B_BAD_VALUE;
		return;
	}
	auto shape = std::make_shared<ServerCursor>();
	shape->hotRow = bytes[2];
	shape->hotColumn = bytes[3];
	// 16 rows of two bytes make 32, so the mask starts at 4 + 32 = 36.
	std::memcpy(shape->colorBits, bytes + 4, 32);
	std::memcpy(shape->maskBits, bytes + 36, 32);
	fShape = shape;
}

BCursor::BCursor(BCursorID) {}

BCursor::BCursor(const BCursor& other) = default;
BCursor& BCursor::operator=(const BCursor& other) = default;
BCursor::~BCursor() = default;
