#pragma once

// Keys as xkbcommon reports them, in the backends' vocabulary: the same control bytes, F-key
// codes, chords and text that the SDL path produces, as pure functions of a keymap's state so
// that a keymap built from names can test them.

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <string>

#include "server/ServerBackend.h"

struct WaylandKey {
	xkb_keysym_t symbol = XKB_KEY_NoSymbol;     // with the modifiers and locks applied
	xkb_keysym_t baseSymbol = XKB_KEY_NoSymbol; // the key's first level, as printed on it
	std::string text;                           // what xkbcommon says the key types
	uint32 code = 0;                            // the evdev key code
	uint32 modifiers = 0;                       // kBackend… modifier bits
	bool pressed = true;
};

// The modifiers and locks active in `state`, as kBackend… bits.
uint32 ModifiersFromXkb(xkb_state* state);
// Reads one key (an evdev code) in the state it is pressed or released in.
WaylandKey ReadWaylandKey(xkb_state* state, uint32 evdevCode, bool pressed);
// Dead keys and compose sequences: false while a sequence is under way or was cancelled (the
// key says nothing then); a finished one puts its character in `key`. Releases pass unchanged.
bool ComposeWaylandKey(xkb_compose_state* compose, WaylandKey* key);
// The compose table of the user's locale (LC_ALL, LC_CTYPE, LANG), or null.
xkb_compose_table* ComposeTableForLocale(xkb_context* context);
// The control byte of a keysym that is not text (kBackendFunctionKey for F1 … F12), else 0.
char ControlByteForKeysym(xkb_keysym_t symbol);
// False when the key means nothing to the server: a modifier alone, a dead key, a release of
// a text key with no plain character.
bool TranslateWaylandKey(const WaylandKey& key, ServerInput* input);
