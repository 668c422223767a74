#pragma once

// SDL's events in the backend's vocabulary, as pure functions: everything they need besides the
// event comes in a context, so a table of hand-made SDL events can test them. What depends on
// the native windows (finding our window, correcting the window manager's first placement)
// stays in the backend.

#include <SDL.h>

#include <vector>

#include "server/ServerBackend.h"

struct SdlEventContext {
	server_window_id window = 0;     // our window that the event names; 0 when it is none of ours
	uint32 heldButtons = 0;          // the buttons held before the event, as translated before
	uint16 keyModifiers = KMOD_NONE; // SDL's modifier state when the event is handled
	// The last key pressed was the numeric keypad's decimal key: the text that follows it is the
	// layout's decimal sign (',' on a German keypad), which a number takes as its point.
	bool afterKeypadDecimal = false;
};

// The numeric keypad's decimal key, whatever sign the layout gives it.
bool IsKeypadDecimalKey(const SDL_Keysym& key);

// The SDL window id that an event names, or 0.
uint32 SdlWindowIdOf(const SDL_Event& sdl);
uint32 ModifiersFromSdl(uint16 keyModifiers);
// False when the event means nothing to the server: plain text keys (they come as text input),
// buttons and windows the platform does not know, a wheel that did not turn.
bool TranslateSdlEvent(const SDL_Event& sdl, const SdlEventContext& context, BackendEvent* event);
// A 16 × 16 cursor's bits (two bytes a row, the first pixel in the high bit) for a cursor
// `scale` times as large, as SDL_CreateCursor takes them: each bit a block of bits.
std::vector<uint8> ScaledCursorBits(const uint8* bits, int32 scale);
