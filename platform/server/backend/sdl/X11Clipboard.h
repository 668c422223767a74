#pragma once

// The X clipboard's text as an owner sends it in parts (the INCR transfer), which SDL does not
// read: what spreadsheets and editors do for a text larger than one request, about a megabyte.
// A connection of its own, so that SDL's event loop never sees the transfer's events.

#include <string>

namespace X11Clipboard {

// The window that owns the CLIPBOARD selection now, or 0 for none.
unsigned long Owner();

// The text of the CLIPBOARD selection, in parts or at once; false when there is no owner, the
// owner has no text, or the transfer did not end within `timeoutMs`. Never for a selection of
// this thread's own display connection, which could not answer while it waits.
bool ReadText(int timeoutMs, std::string* text);

} // namespace X11Clipboard
