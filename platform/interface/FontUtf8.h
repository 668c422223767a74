#pragma once

// Reads UTF-8 one code point at a time without ever reading past the end; a malformed sequence
// gives U+FFFD and moves on by one byte.

#include <SupportDefs.h>

namespace font_utf8 {

constexpr uint32 kReplacement = 0xfffd;

inline uint32 Next(const char*& cursor, const char* end)
{
	auto byte = [](const char* p) { return static_cast<uint8>(*p); };
	uint8 first = byte(cursor);
	if (first < 0x80) {
		cursor++;
		return first;
	}
	int32 extra;
	uint32 value;
	uint32 smallest;
	if ((first & 0xe0) == 0xc0) {
		extra = 1, value = first & 0x1f, smallest = 0x80;
	} else if ((first & 0xf0) == 0xe0) {
		extra = 2, value = first & 0x0f, smallest = 0x800;
	} else if ((first & 0xf8) == 0xf0) {
		extra = 3, value = first & 0x07, smallest = 0x10000;
	} else {
		cursor++;
		return kReplacement;
	}
	if (end - cursor <= extra) {
		cursor++;
		return kReplacement;
	}
	for (int32 i = 1; i <= extra; i++) {
		uint8 next = byte(cursor + i);
		if ((next & 0xc0) != 0x80) {
			cursor++;
			return kReplacement;
		}
		value = (value << 6) | (next & 0x3f);
	}
	if (value < smallest || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) {
		cursor++;
		return kReplacement;
	}
	cursor += extra + 1;
	return value;
}

// The end of the text: `length` bytes on, or the first NUL before that.
inline const char* EndOf(const char* text, int32 length)
{
	const char* end = text;
	while (end - text < length && *end != '\0')
		end++;
	return end;
}

} // namespace font_utf8
