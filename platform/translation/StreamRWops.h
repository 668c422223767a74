#pragma once

#include <SDL_rwops.h>

class BPositionIO;

// An SDL stream that reads through a BPositionIO without owning it; closing it frees only the
// SDL side. Writing is refused. Offsets from the end are computed from the stream's size, so
// streams whose own Seek ignores such offsets still work.
SDL_RWops* OpenStreamRWops(BPositionIO* stream);
