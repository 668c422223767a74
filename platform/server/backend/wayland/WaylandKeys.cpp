/*
 * Turns key events into server input in three steps that build on each other. ReadWaylandKey takes
 * a snapshot of the key from the xkb state, ComposeWaylandKey may swap its symbol and text for a
 * composed character or hold it back, and TranslateWaylandKey fills the ServerInput from the
 * result. The xkb state must already reflect the modifiers in force, because it is only read here;
 * the compose state is advanced by each press fed to it.
 */
#include "server/backend/wayland/WaylandKeys.h"

#include <cstdlib>

namespace {

// evdev codes are xkb key codes less 8.
constexpr uint32 kXkbCodeOffset = 8;

bool IsActive(xkb_state* state, const char* modifier)
{
	// The call gives -1 for a modifier the keymap does not have, so only a value above zero counts
	// as active.
	return xkb_state_mod_name_is_active(state, modifier, XKB_STATE_MODS_EFFECTIVE) > 0;
}

// The keypad's decimal key enters the decimal point whatever the layout: a German layout makes
// it KP_Separator and types a comma, which a number field does not take.
bool IsKeypadDecimal(xkb_keysym_t symbol)
{
	return symbol == XKB_KEY_KP_Decimal || symbol == XKB_KEY_KP_Separator;
}

} // namespace

uint32 ModifiersFromXkb(xkb_state* state)
{
	uint32 modifiers = 0;
	if (IsActive(state, XKB_MOD_NAME_SHIFT))
		modifiers |= kBackendShiftKey;
	if (IsActive(state, XKB_MOD_NAME_CTRL))
		modifiers |= kBackendControlKey;
	if (IsActive(state, XKB_MOD_NAME_ALT))
		modifiers |= kBackendCommandKey;
	if (IsActive(state, XKB_MOD_NAME_LOGO))
		modifiers |= kBackendOptionKey;
	if (IsActive(state, XKB_MOD_NAME_CAPS))
		modifiers |= kBackendCapsLock;
	if (IsActive(state, XKB_MOD_NAME_NUM))
		modifiers |= kBackendNumLock;
	return modifiers;
}

WaylandKey ReadWaylandKey(xkb_state* state, uint32 evdevCode, bool pressed)
{
	WaylandKey key;
	xkb_keycode_t code = evdevCode + kXkbCodeOffset;
	key.code = evdevCode;
	key.pressed = pressed;
	key.modifiers = ModifiersFromXkb(state);
	key.symbol = xkb_state_key_get_one_sym(state, code);
	xkb_keymap* keymap = xkb_state_get_keymap(state);
	const xkb_keysym_t* symbols = nullptr;
	xkb_layout_index_t layout = xkb_state_key_get_layout(state, code);
	// Level 0 of the layout in force ignores Shift and the locks: Shift with the A key gives the
	// symbol A but the base symbol a. A key without symbols keeps XKB_KEY_NoSymbol.
	if (layout != XKB_LAYOUT_INVALID &&
	    xkb_keymap_key_get_syms_by_level(keymap, code, layout, 0, &symbols) > 0)
		key.baseSymbol = symbols[0];
	char text[64] = {};
	int length = xkb_state_key_get_utf8(state, code, text, sizeof text);
	// The length returned is the one needed, even when the buffer was too small, so text that did
	// not fit is left empty rather than cut.
	if (length > 0 && static_cast<size_t>(length) < sizeof text)
		key.text.assign(text, static_cast<size_t>(length));
	return key;
}

bool ComposeWaylandKey(xkb_compose_state* compose, WaylandKey* key)
{
	if (compose == nullptr || !key->pressed)
		return true;
	// Modifier keysyms are ignored by the feed and leave a sequence as it was, so Shift can be
	// pressed between a dead key and its letter. Returning here also avoids acting on the status
	// of an earlier key.
	if (xkb_compose_state_feed(compose, key->symbol) != XKB_COMPOSE_FEED_ACCEPTED)
		return true;
	switch (xkb_compose_state_get_status(compose)) {
	case XKB_COMPOSE_COMPOSING:
		return false;
	case XKB_COMPOSE_CANCELLED:
		// The key that breaks a sequence is swallowed with it; the reset lets the next press start
		// afresh.
		xkb_compose_state_reset(compose);
		return false;
	case XKB_COMPOSE_COMPOSED: {
		char text[64] = {};
		int length = xkb_compose_state_get_utf8(compose, text, sizeof text);
		// Symbol and text are both replaced, so that translation sees the composed character;
		// baseSymbol stays that of the last key pressed. Both must be read before the reset, which
		// discards the result.
		key->symbol = xkb_compose_state_get_one_sym(compose);
		key->text.assign(text, length > 0 ? static_cast<size_t>(length) : 0);
		xkb_compose_state_reset(compose);
		return true;
	}
	default:
		return true;
	}
}

xkb_compose_table* ComposeTableForLocale(xkb_context* context)
{
	const char* locale = nullptr;
	for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
		const char* value = std::getenv(name);
		// A variable set to nothing counts as unset, and the next one is tried.
		if (value != nullptr && *value != '\0') {
			locale = value;
			break;
		}
	}
	return xkb_compose_table_new_from_locale(context, locale != nullptr ? locale : "C",
	                                         XKB_COMPOSE_COMPILE_NO_FLAGS);
}

char ControlByteForKeysym(xkb_keysym_t symbol)
{
	switch (symbol) {
	case XKB_KEY_Return:
	case XKB_KEY_KP_Enter:
	case XKB_KEY_ISO_Enter:
		return kBackendEnter;
	case XKB_KEY_BackSpace:
		return kBackendBackspace;
	case XKB_KEY_Tab:
	case XKB_KEY_ISO_Left_Tab: // Tab with Shift
	case XKB_KEY_KP_Tab:
		return kBackendTab;
	case XKB_KEY_Escape:
		return kBackendEscape;
	case XKB_KEY_Delete:
	case XKB_KEY_KP_Delete:
		return kBackendDelete;
	case XKB_KEY_Left:
	case XKB_KEY_KP_Left:
		return kBackendLeftArrow;
	case XKB_KEY_Right:
	case XKB_KEY_KP_Right:
		return kBackendRightArrow;
	case XKB_KEY_Up:
	case XKB_KEY_KP_Up:
		return kBackendUpArrow;
	case XKB_KEY_Down:
	case XKB_KEY_KP_Down:
		return kBackendDownArrow;
	case XKB_KEY_Home:
	case XKB_KEY_KP_Home:
		return kBackendHome;
	case XKB_KEY_End:
	case XKB_KEY_KP_End:
		return kBackendEnd;
	case XKB_KEY_Prior:
	case XKB_KEY_KP_Prior:
		return kBackendPageUp;
	case XKB_KEY_Next:
	case XKB_KEY_KP_Next:
		return kBackendPageDown;
	case XKB_KEY_Insert:
	case XKB_KEY_KP_Insert:
		return kBackendInsert;
	default:
		// The keysyms F1 to F12 are consecutive, which this range test and the subtraction in
		// TranslateWaylandKey rely on.
		return symbol >= XKB_KEY_F1 && symbol <= XKB_KEY_F12 ? kBackendFunctionKey : 0;
	}
}

bool TranslateWaylandKey(const WaylandKey& key, ServerInput* input)
{
	// These two fields are written even when the key turns out to mean nothing, so the input is
	// complete only if the result is true.
	input->kind = key.pressed ? ServerInputKind::KeyPressed : ServerInputKind::KeyReleased;
	input->modifiers = key.modifiers;
	char byte = ControlByteForKeysym(key.symbol);
	if (byte != 0) {
		input->bytes = std::string(1, byte);
		// All function keys share one byte, so the key field tells them apart: F3 gives
		// kBackendF1Key + 2.
		input->key = byte == kBackendFunctionKey
		                 ? kBackendF1Key + static_cast<int32>(key.symbol - XKB_KEY_F1)
		                 : static_cast<int32>(key.code);
		input->rawChar = static_cast<uint8>(byte);
		return true;
	}
	input->key = static_cast<int32>(key.code);
	if (IsKeypadDecimal(key.symbol)) {
		input->bytes = std::string(1, '.');
		input->rawChar = '.';
		return true;
	}
	// With Control or Alt held a key is a chord: its plain character, as printed on it.
	bool chord = (key.modifiers & (kBackendControlKey | kBackendCommandKey)) != 0;
	uint32 plain = xkb_keysym_to_utf32(key.baseSymbol);
	// Releases take this path too, as the text is used for presses alone. Control with C therefore
	// sends c and not byte 3, and a base character outside ASCII is dropped.
	if (chord || !key.pressed) {
		if (plain == 0 || plain >= 128)
			return false;
		input->bytes = std::string(1, static_cast<char>(plain));
		input->rawChar = static_cast<int32>(plain);
		return true;
	}
	// Text: control characters (a modifier alone, or Control's own mapping) are no text.
	if (key.text.empty() || static_cast<unsigned char>(key.text[0]) < 0x20 || key.text == "\x7f")
		return false;
	input->bytes = key.text;
	// Only the first UTF-8 byte goes here: for é, stored as C3 A9, it is 0xC3, while bytes holds
	// both.
	input->rawChar = static_cast<uint8>(key.text[0]);
	return true;
}
