// Keys on Wayland as xkbcommon reports them become the same bytes the SDL path produces: control
// bytes, F-key codes, chords, text; the keypad's decimal key enters '.' under any layout.
#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <memory>
#include <string>

#include "server/backend/wayland/WaylandKeys.h"

namespace {

// A keymap made from names, as a compositor would hand it over, and its state.
class Keyboard {
public:
	// A layout that cannot be compiled leaves the keymap and the state null instead of failing
	// here, so a test asserts Ready() before it uses the other methods.
	explicit Keyboard(const char* layout)
	{
		fContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
		xkb_rule_names names = {"evdev", "pc105", layout, "", ""};
		fKeymap = xkb_keymap_new_from_names(fContext, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
		if (fKeymap != nullptr)
			fState = xkb_state_new(fKeymap);
	}
	~Keyboard()
	{
		// Both pointers may still be null when the keymap did not compile.
		if (fState != nullptr)
			xkb_state_unref(fState);
		if (fKeymap != nullptr)
			xkb_keymap_unref(fKeymap);
		xkb_context_unref(fContext);
	}
	bool Ready() const { return fState != nullptr; }

	// Holds or locks modifiers by their names, as a compositor's modifiers event does.
	void Set(std::initializer_list<const char*> held, std::initializer_list<const char*> locked)
	{
		// A modifier's index in the keymap is its bit position in the mask, so the names passed in
		// must be ones the keymap knows.
		xkb_mod_mask_t heldMask = 0, lockedMask = 0;
		for (const char* name : held)
			heldMask |= 1u << xkb_keymap_mod_get_index(fKeymap, name);
		for (const char* name : locked)
			lockedMask |= 1u << xkb_keymap_mod_get_index(fKeymap, name);
		// The masks replace the earlier ones rather than adding to them: a call with two empty
		// lists releases and unlocks everything. The zeros are the latched modifiers and the three
		// layout indices.
		xkb_state_update_mask(fState, heldMask, 0, lockedMask, 0, 0, 0);
	}

	// Gives the key before translation, so that a test can inspect it, change its symbol or run it
	// through a compose state first.
	WaylandKey Read(uint32 evdevCode) { return ReadWaylandKey(fState, evdevCode, true); }
	// The context is only lent; the destructor still releases it.
	xkb_context* Context() const { return fContext; }

	// The server's view of one key, or nullopt when it means nothing.
	std::optional<ServerInput> Press(uint32 evdevCode, bool pressed = true)
	{
		ServerInput input;
		// The translation's result decides whether there is an input at all; when it is false,
		// whatever was written to the local input is dropped.
		if (!TranslateWaylandKey(ReadWaylandKey(fState, evdevCode, pressed), &input))
			return std::nullopt;
		return input;
	}

private:
	xkb_context* fContext = nullptr;
	xkb_keymap* fKeymap = nullptr;
	xkb_state* fState = nullptr;
};

// One press and what the server should get for it; the raw character is not listed, as it is
// checked against the first of the bytes.
struct KeyCase {
	const char* what;
	uint32 code;
	std::string bytes;
	int32 key; // -1: the evdev code itself
};

TEST(WaylandKeys, KeysThatAreNotTextGiveTheirControlBytesAndFKeysTheirCodes)
{
	// NumLock is never locked in this test, which is why the keypad's 4 is expected to act as Left
	// and its decimal key as Delete.
	Keyboard keyboard("us");
	ASSERT_TRUE(keyboard.Ready());
	const KeyCase cases[] = {
	    {"Enter", KEY_ENTER, "\n", -1},
	    {"the keypad's Enter", KEY_KPENTER, "\n", -1},
	    {"Backspace", KEY_BACKSPACE, "\b", -1},
	    {"Tab", KEY_TAB, "\t", -1},
	    {"Escape", KEY_ESC, "\x1b", -1},
	    {"Delete", KEY_DELETE, "\x7f", -1},
	    {"Left", KEY_LEFT, "\x1c", -1},
	    {"Right", KEY_RIGHT, "\x1d", -1},
	    {"Up", KEY_UP, "\x1e", -1},
	    {"Down", KEY_DOWN, "\x1f", -1},
	    {"Home", KEY_HOME, "\x01", -1},
	    {"End", KEY_END, "\x04", -1},
	    {"Page Up", KEY_PAGEUP, "\x0b", -1},
	    {"Page Down", KEY_PAGEDOWN, "\x0c", -1},
	    {"Insert", KEY_INSERT, "\x05", -1},
	    {"F1", KEY_F1, "\x10", kBackendF1Key},
	    {"F10", KEY_F10, "\x10", kBackendF1Key + 9},
	    {"F12", KEY_F12, "\x10", kBackendF1Key + 11},
	    {"the keypad's 4 without NumLock", KEY_KP4, "\x1c", -1},
	    {"the keypad's decimal key without NumLock", KEY_KPDOT, "\x7f", -1},
	};
	for (const KeyCase& test : cases) {
		std::optional<ServerInput> input = keyboard.Press(test.code);
		// Stops before an empty optional is dereferenced below.
		ASSERT_TRUE(input.has_value()) << test.what;
		EXPECT_EQ(input->kind, ServerInputKind::KeyPressed) << test.what;
		EXPECT_EQ(input->bytes, test.bytes) << test.what;
		// The F-keys share the byte 0x10, so only this code tells them apart. It counts on from
		// F1, F12 being F1 + 11, although the evdev codes themselves jump between F10 and F11.
		EXPECT_EQ(input->key, test.key < 0 ? static_cast<int32>(test.code) : test.key) << test.what;
		EXPECT_EQ(input->rawChar, static_cast<uint8>(test.bytes[0])) << test.what;
	}
	// With Shift held the keymap reports a different symbol for Tab, yet the byte must stay a tab;
	// Shift is seen in the modifiers alone.
	keyboard.Set({XKB_MOD_NAME_SHIFT}, {});
	std::optional<ServerInput> backTab = keyboard.Press(KEY_TAB);
	ASSERT_TRUE(backTab.has_value());
	EXPECT_EQ(backTab->bytes, "\t");
	EXPECT_EQ(backTab->modifiers, kBackendShiftKey);
}

TEST(WaylandKeys, TextKeysTypeTheirCharactersAndChordsTheirPlainOnes)
{
	Keyboard keyboard("us");
	ASSERT_TRUE(keyboard.Ready());
	EXPECT_EQ(keyboard.Press(KEY_A)->bytes, "a");
	EXPECT_EQ(keyboard.Press(KEY_5)->bytes, "5");
	// The modifier acts through the keymap's levels, so Shift changes letters and signs alike: the
	// minus key gives an underscore.
	keyboard.Set({XKB_MOD_NAME_SHIFT}, {});
	EXPECT_EQ(keyboard.Press(KEY_A)->bytes, "A");
	EXPECT_EQ(keyboard.Press(KEY_MINUS)->bytes, "_");
	// Control's own mapping of the key is no text: the chord carries the key's character.
	keyboard.Set({XKB_MOD_NAME_CTRL}, {});
	// xkbcommon's own text for Ctrl+C is the control byte 0x03; the server must get "c" with the
	// control modifier beside it.
	std::optional<ServerInput> copy = keyboard.Press(KEY_C);
	ASSERT_TRUE(copy.has_value());
	EXPECT_EQ(copy->bytes, "c");
	EXPECT_EQ(copy->modifiers, kBackendControlKey);
	keyboard.Set({XKB_MOD_NAME_ALT}, {});
	// Alt is what the server knows as its command key.
	EXPECT_EQ(keyboard.Press(KEY_M)->modifiers, kBackendCommandKey);
	// A modifier alone says nothing; a released text key its plain character.
	keyboard.Set({}, {});
	EXPECT_FALSE(keyboard.Press(KEY_LEFTSHIFT).has_value());
	// The modifiers were cleared just before, so the plain character here is the lower-case
	// letter.
	std::optional<ServerInput> released = keyboard.Press(KEY_A, false);
	ASSERT_TRUE(released.has_value());
	EXPECT_EQ(released->kind, ServerInputKind::KeyReleased);
	EXPECT_EQ(released->bytes, "a");
}

TEST(WaylandKeys, TheKeypadTypesDigitsWithNumLockAndItsDecimalKeyAPointInEveryLayout)
{
	// The French layout has its top-row digits on the shifted level, and the German keypad types a
	// comma; neither may show in the keypad's bytes.
	for (const char* layout : {"us", "de", "fr"}) {
		Keyboard keyboard(layout);
		ASSERT_TRUE(keyboard.Ready()) << layout;
		// NumLock is locked, not held, as it is after the key has been pressed and let go.
		keyboard.Set({}, {XKB_MOD_NAME_NUM});
		const std::pair<uint32, const char*> keys[] = {
		    {KEY_KP0, "0"},   {KEY_KP1, "1"},     {KEY_KP5, "5"},    {KEY_KP9, "9"},
		    {KEY_KPDOT, "."}, {KEY_KPMINUS, "-"}, {KEY_KPPLUS, "+"}, {KEY_KPENTER, "\n"},
		};
		for (const auto& [code, bytes] : keys) {
			std::optional<ServerInput> input = keyboard.Press(code);
			ASSERT_TRUE(input.has_value()) << layout << " " << bytes;
			EXPECT_EQ(input->bytes, bytes) << layout;
			// Tests the one bit only, so other modifier bits would not fail it.
			EXPECT_NE(input->modifiers & kBackendNumLock, 0u) << layout;
		}
	}
}

TEST(WaylandKeys, TheGermanDecimalKeyIsASeparatorThatTypesACommaAndStillEntersAPoint)
{
	Keyboard keyboard("de");
	ASSERT_TRUE(keyboard.Ready());
	keyboard.Set({}, {XKB_MOD_NAME_NUM});
	WaylandKey german = keyboard.Read(KEY_KPDOT);
	// These two checks secure the premise: if the keymap did not give a separator and a comma, the
	// loop below would prove less than it claims.
	EXPECT_EQ(german.symbol, static_cast<xkb_keysym_t>(XKB_KEY_KP_Separator));
	EXPECT_EQ(german.text, ",");
	// The text stays "," for both symbols, so the point can only come from recognising the symbol,
	// not from passing the text on.
	for (xkb_keysym_t symbol : {XKB_KEY_KP_Decimal, XKB_KEY_KP_Separator}) {
		WaylandKey key = german;
		key.symbol = symbol;
		ServerInput input;
		ASSERT_TRUE(TranslateWaylandKey(key, &input));
		EXPECT_EQ(input.bytes, ".");
		EXPECT_EQ(input.rawChar, '.');
	}
}

TEST(WaylandKeys, ADeadKeyAndALetterTypeTheComposedCharacterAndTheDeadKeyAloneNothing)
{
	Keyboard keyboard("de");
	ASSERT_TRUE(keyboard.Ready());
	// The locale is named outright so that the sequences do not depend on the environment the test
	// runs in.
	xkb_compose_table* table = xkb_compose_table_new_from_locale(keyboard.Context(), "en_US.UTF-8",
	                                                             XKB_COMPOSE_COMPILE_NO_FLAGS);
	ASSERT_NE(table, nullptr);
	// The compose state remembers an unfinished sequence from one key to the next, so the order of
	// the calls below matters.
	xkb_compose_state* compose = xkb_compose_state_new(table, XKB_COMPOSE_STATE_NO_FLAGS);
	// The German layout's key right of ß is the dead acute accent.
	WaylandKey accent = keyboard.Read(KEY_EQUAL);
	ASSERT_EQ(accent.symbol, static_cast<xkb_keysym_t>(XKB_KEY_dead_acute));
	// False means that the key was taken into a sequence and must not be translated.
	EXPECT_FALSE(ComposeWaylandKey(compose, &accent));
	WaylandKey letter = keyboard.Read(KEY_E);
	// The letter ends the sequence and is changed in place: its text becomes the composed
	// character, which the translation then passes on as U+00E9 in UTF-8, the bytes C3 A9.
	ASSERT_TRUE(ComposeWaylandKey(compose, &letter));
	ServerInput input;
	ASSERT_TRUE(TranslateWaylandKey(letter, &input));
	EXPECT_EQ(input.bytes, "\xc3\xa9"); // é
	// Without a sequence keys pass as they are, and a dead key's release says nothing.
	WaylandKey plain = keyboard.Read(KEY_E);
	// The same letter again shows that the finished sequence left nothing behind.
	ASSERT_TRUE(ComposeWaylandKey(compose, &plain));
	EXPECT_EQ(plain.text, "e");
	WaylandKey accentUp = keyboard.Read(KEY_EQUAL);
	accentUp.pressed = false;
	// Pressed, this key gave false above; released, it gives true, so a release does not begin a
	// sequence. It is the translation that then finds nothing to send.
	EXPECT_TRUE(ComposeWaylandKey(compose, &accentUp));
	EXPECT_FALSE(TranslateWaylandKey(accentUp, &input));
	// The test owns the compose state and table and releases both here, while the keyboard whose
	// context made the table is still alive.
	xkb_compose_state_unref(compose);
	xkb_compose_table_unref(table);
}

} // namespace
