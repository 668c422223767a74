// SDL's events as the display server hears them: buttons, the wheel (precise, flipped,
// sideways), keys and their modifiers, text input, window events and dropped files, from
// hand-made SDL events.
#include <InterfaceDefs.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "server/backend/sdl/SdlEventTranslation.h"

namespace {

// Any number but 0 would do: In(0) stands for an event that belongs to none of our windows.
constexpr server_window_id kOurs = 7;

// A move carries the mask of held buttons itself, in SDL's bits, so the expected buttons come from
// `state` and not from the context.
SDL_Event Motion(int32 x, int32 y, uint32 state)
{
	SDL_Event sdl = {};
	sdl.type = SDL_MOUSEMOTION;
	sdl.motion.x = x;
	sdl.motion.y = y;
	sdl.motion.state = state;
	return sdl;
}

// SDL names only the button that changed. The others held come from the context, and the
// translation has to join the two. The fixed point (40, 30) is what the table expects back.
SDL_Event Button(uint32 type, uint8 button, uint8 clicks = 1)
{
	SDL_Event sdl = {};
	sdl.type = type;
	sdl.button.button = button;
	sdl.button.clicks = clicks;
	sdl.button.x = 40;
	sdl.button.y = 30;
	return sdl;
}

// SDL gives each turn twice, as whole notches and as a fraction. The rows show the precise value
// winning (1.5 over 1) and the whole one standing in when the precise ones are zero (-3 gives 3).
// Vertically the sign turns over, as SDL counts away from the user as positive and the server
// counts down; sideways it stays. A flipped direction changes nothing more: 2 still gives -2.
SDL_Event Wheel(int32 x, int32 y, float preciseX, float preciseY,
                uint32 direction = SDL_MOUSEWHEEL_NORMAL)
{
	SDL_Event sdl = {};
	sdl.type = SDL_MOUSEWHEEL;
	sdl.wheel.x = x;
	sdl.wheel.y = y;
	sdl.wheel.preciseX = preciseX;
	sdl.wheel.preciseY = preciseY;
	sdl.wheel.direction = direction;
	sdl.wheel.mouseX = 12;
	sdl.wheel.mouseY = 34;
	return sdl;
}

// Modifiers travel in the key event itself, unlike those of buttons, wheel and text, which come
// from the context. The scancode is that of A for every key made here, so the table's rows differ
// by `sym` alone.
SDL_Event Key(uint32 type, SDL_Keycode sym, uint16 mod = KMOD_NONE)
{
	SDL_Event sdl = {};
	sdl.type = type;
	sdl.key.keysym.sym = sym;
	sdl.key.keysym.scancode = SDL_SCANCODE_A;
	sdl.key.keysym.mod = mod;
	return sdl;
}

// The event starts zeroed and the copy leaves the last byte alone, so the text is terminated even
// when a longer one is cut.
SDL_Event Text(const char* text)
{
	SDL_Event sdl = {};
	sdl.type = SDL_TEXTINPUT;
	std::strncpy(sdl.text.text, text, sizeof(sdl.text.text) - 1);
	return sdl;
}

// What data1 and data2 mean depends on the event: a position for a move, a width and height for a
// new size, nothing for the rest of the table.
SDL_Event WindowEvent(uint8 what, int32 data1 = 0, int32 data2 = 0)
{
	SDL_Event sdl = {};
	sdl.type = SDL_WINDOWEVENT;
	sdl.window.event = what;
	sdl.window.data1 = data1;
	sdl.window.data2 = data2;
	return sdl;
}

// SDL hands the path over in a string of its own; these stay for the whole run.
char kDroppedPath[] = "/home/user/Matrix \u2014 Tabelle.csv";

// SDL declares the path as a plain char*, which is why kDroppedPath is a writable array. Several
// events share it and it isn't from the heap, so it must be neither freed nor changed by what
// reads the event.
SDL_Event Drop(char* file)
{
	SDL_Event sdl = {};
	sdl.type = SDL_DROPFILE;
	sdl.drop.file = file;
	return sdl;
}

// What a translated event must show; fields left empty are not looked at.
struct Expected {
	// Rows fill these by designated initializers, which must follow the order of declaration. A
	// new field needs its own check in the test body, or a row that sets it proves nothing.
	std::optional<BackendEvent::Kind> kind = std::nullopt;
	std::optional<ServerInputKind> input = std::nullopt;
	std::optional<BackendPoint> point = std::nullopt;
	std::optional<uint32> buttons = std::nullopt;
	std::optional<uint32> button = std::nullopt;
	std::optional<int32> clicks = std::nullopt;
	std::optional<uint32> modifiers = std::nullopt;
	std::optional<std::string> bytes = std::nullopt;
	std::optional<int32> key = std::nullopt;
	std::optional<float> wheelX = std::nullopt;
	std::optional<float> wheelY = std::nullopt;
	std::optional<BackendPoint> position = std::nullopt;
	std::optional<int32> width = std::nullopt;
	std::optional<int32> height = std::nullopt;
	std::optional<std::string> file = std::nullopt;
};

// One row of the table. `what` also becomes the test's name through NameOf, so two rows must
// differ in their letters or digits and not just in punctuation. With `translated` false,
// `expected` is not read.
struct Case {
	const char* what;
	SDL_Event sdl;
	SdlEventContext context;
	bool translated;
	Expected expected;
};

// What the translation can't learn from the SDL event alone. Held buttons are in the server's
// bits, as they were before the event, while the modifiers are still SDL's KMOD bits.
SdlEventContext In(server_window_id window = kOurs, uint32 held = 0, uint16 mod = KMOD_NONE)
{
	SdlEventContext context;
	context.window = window;
	context.heldButtons = held;
	context.keyModifiers = mod;
	return context;
}

// The state for a text event that follows a press of the keypad's decimal key. The text alone
// can't show this, as a comma from the main keys looks the same.
SdlEventContext AfterKeypadDecimal()
{
	SdlEventContext context = In(kOurs, 0, KMOD_NUM);
	context.afterKeypadDecimal = true;
	return context;
}

// Special keys arrive as a one-byte string. The closing zero is needed because the rows turn these
// arrays into std::string.
const char kEnter[] = {B_ENTER, 0};
// Function keys all share this byte, so their rows also check `key`, which tells F1 from F10.
const char kFunction[] = {B_FUNCTION_KEY, 0};
const char kEscape[] = {B_ESCAPE, 0};
const char kLeft[] = {B_LEFT_ARROW, 0};

using K = BackendEvent;
using I = ServerInputKind;

// Each row runs as a test of its own. Buttons are expected as they stand after the event: a press
// adds its button to those held, a release takes it away. A typed character must be reported once,
// though SDL sends both a key and a text event: a plain letter's key press is dropped in favour of
// its text, and with Ctrl or Alt the key press counts and the text is dropped. Releases have no
// text, so a plain letter's release comes through as a key. Pointer, wheel, window and drop events
// without a window of ours are refused, yet a key is still translated.
const Case kCases[] = {
    // Pointer.
    {"a move with the left and middle buttons held",
     Motion(5, 6, SDL_BUTTON_LMASK | SDL_BUTTON_MMASK),
     In(),
     true,
     {.kind = K::Input,
      .input = I::PointerMoved,
      .point = BackendPoint{5, 6},
      .buttons = B_PRIMARY_MOUSE_BUTTON | B_TERTIARY_MOUSE_BUTTON}},
    {"a move over none of our windows", Motion(5, 6, 0), In(0), false, {}},
    {"the left button pressed",
     Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT),
     In(),
     true,
     {.kind = K::Input,
      .input = I::PointerPressed,
      .point = BackendPoint{40, 30},
      .buttons = B_PRIMARY_MOUSE_BUTTON,
      .button = B_PRIMARY_MOUSE_BUTTON,
      .clicks = 1}},
    {"the right button pressed twice, the left one held",
     Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2),
     In(kOurs, B_PRIMARY_MOUSE_BUTTON),
     true,
     {.kind = K::Input,
      .input = I::PointerPressed,
      .buttons = B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON,
      .button = B_SECONDARY_MOUSE_BUTTON,
      .clicks = 2}},
    {"the middle button released, the left one still held",
     Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE),
     In(kOurs, B_PRIMARY_MOUSE_BUTTON | B_TERTIARY_MOUSE_BUTTON),
     true,
     {.kind = K::Input,
      .input = I::PointerReleased,
      .buttons = B_PRIMARY_MOUSE_BUTTON,
      .button = B_TERTIARY_MOUSE_BUTTON}},
    {"a side button means nothing", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1), In(), false, {}},
    {"a press with Shift held takes the keyboard's modifiers",
     Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT),
     In(kOurs, 0, KMOD_LSHIFT),
     true,
     {.kind = K::Input, .input = I::PointerPressed, .modifiers = B_SHIFT_KEY}},
    // Wheel.
    {"a notch towards the user scrolls down",
     Wheel(0, -1, 0, -1),
     In(),
     true,
     {.kind = K::Input,
      .input = I::WheelTurned,
      .point = BackendPoint{12, 34},
      .wheelX = 0.0f,
      .wheelY = 1.0f}},
    {"a notch away from the user scrolls up",
     Wheel(0, 1, 0, 1),
     In(),
     true,
     {.kind = K::Input, .input = I::WheelTurned, .wheelX = 0.0f, .wheelY = -1.0f}},
    {"a trackpad's fraction",
     Wheel(0, 0, 0, -0.25f),
     In(),
     true,
     {.kind = K::Input, .input = I::WheelTurned, .wheelX = 0.0f, .wheelY = 0.25f}},
    {"sideways to the right",
     Wheel(1, 0, 1.5f, 0),
     In(),
     true,
     {.kind = K::Input, .input = I::WheelTurned, .wheelX = 1.5f, .wheelY = 0.0f}},
    {"flipped (natural scrolling): the values already say the user's direction",
     Wheel(0, 2, 0, 2, SDL_MOUSEWHEEL_FLIPPED),
     In(),
     true,
     {.kind = K::Input, .input = I::WheelTurned, .wheelX = 0.0f, .wheelY = -2.0f}},
    {"no precise values: the whole ones",
     Wheel(0, -3, 0, 0),
     In(),
     true,
     {.kind = K::Input, .input = I::WheelTurned, .wheelX = 0.0f, .wheelY = 3.0f}},
    {"a wheel that did not turn", Wheel(0, 0, 0, 0), In(), false, {}},
    {"a wheel with Shift and a button held",
     Wheel(0, -1, 0, -1),
     In(kOurs, B_PRIMARY_MOUSE_BUTTON, KMOD_RSHIFT),
     true,
     {.kind = K::Input,
      .input = I::WheelTurned,
      .buttons = B_PRIMARY_MOUSE_BUTTON,
      .modifiers = B_SHIFT_KEY}},
    {"a wheel over none of our windows", Wheel(0, -1, 0, -1), In(0), false, {}},
    // Keys.
    {"Return",
     Key(SDL_KEYDOWN, SDLK_RETURN),
     In(),
     true,
     {.kind = K::Input, .input = I::KeyPressed, .modifiers = 0u, .bytes = kEnter}},
    {"the keypad's Enter",
     Key(SDL_KEYDOWN, SDLK_KP_ENTER),
     In(),
     true,
     {.kind = K::Input, .input = I::KeyPressed, .bytes = kEnter}},
    {"Escape released",
     Key(SDL_KEYUP, SDLK_ESCAPE),
     In(),
     true,
     {.kind = K::Input, .input = I::KeyReleased, .bytes = kEscape}},
    {"the left arrow with Shift",
     Key(SDL_KEYDOWN, SDLK_LEFT, KMOD_LSHIFT),
     In(),
     true,
     {.kind = K::Input, .input = I::KeyPressed, .modifiers = B_SHIFT_KEY, .bytes = kLeft}},
    {"F10",
     Key(SDL_KEYDOWN, SDLK_F10),
     In(),
     true,
     {.kind = K::Input, .input = I::KeyPressed, .bytes = kFunction, .key = B_F10_KEY}},
    {"F1",
     Key(SDL_KEYDOWN, SDLK_F1),
     In(),
     true,
     {.kind = K::Input, .input = I::KeyPressed, .bytes = kFunction, .key = B_F1_KEY}},
    {"a plain letter comes as text instead", Key(SDL_KEYDOWN, SDLK_a), In(), false, {}},
    {"a plain letter's release",
     Key(SDL_KEYUP, SDLK_a),
     In(),
     true,
     {.kind = K::Input, .input = I::KeyReleased, .modifiers = 0u, .bytes = "a"}},
    {"Ctrl+C is a chord",
     Key(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL),
     In(),
     true,
     {.kind = K::Input, .input = I::KeyPressed, .modifiers = B_CONTROL_KEY, .bytes = "c"}},
    {"Alt is the command key",
     Key(SDL_KEYDOWN, SDLK_q, KMOD_LALT | KMOD_LSHIFT),
     In(),
     true,
     {.kind = K::Input,
      .input = I::KeyPressed,
      .modifiers = B_COMMAND_KEY | B_SHIFT_KEY,
      .bytes = "q"}},
    {"the logo key is the option key, locks are told",
     Key(SDL_KEYUP, SDLK_x, KMOD_LGUI | KMOD_CAPS | KMOD_NUM),
     In(),
     true,
     {.kind = K::Input,
      .input = I::KeyReleased,
      .modifiers = B_OPTION_KEY | B_CAPS_LOCK | B_NUM_LOCK,
      .bytes = "x"}},
    {"a key in no window of ours still counts",
     Key(SDL_KEYDOWN, SDLK_ESCAPE),
     In(0),
     true,
     {.kind = K::Input, .input = I::KeyPressed, .bytes = kEscape}},
    {"a key SDL has no character for", Key(SDL_KEYDOWN, SDLK_CAPSLOCK), In(), false, {}},
    // Text input.
    {"typed text, UTF-8",
     Text("\xc3\xa4"),
     In(),
     true,
     {.kind = K::Input, .input = I::KeyPressed, .bytes = "\xc3\xa4"}},
    {"typed text with Shift",
     Text("A"),
     In(kOurs, 0, KMOD_LSHIFT),
     true,
     {.kind = K::Input, .input = I::KeyPressed, .modifiers = B_SHIFT_KEY, .bytes = "A"}},
    {"text with Alt held came as the chord already", Text("q"), In(kOurs, 0, KMOD_LALT), false, {}},
    {"text with Ctrl held came as the chord already",
     Text("c"),
     In(kOurs, 0, KMOD_RCTRL),
     false,
     {}},
    {"no text", Text(""), In(), false, {}},
    {"the keypad's decimal key types a point, whatever sign its layout gives it",
     Text(","),
     AfterKeypadDecimal(),
     true,
     {.kind = K::Input, .input = I::KeyPressed, .bytes = "."}},
    {"a comma from the main keys stays a comma",
     Text(","),
     In(),
     true,
     {.kind = K::Input, .input = I::KeyPressed, .bytes = ","}},
    // Window events.
    {"the close box", WindowEvent(SDL_WINDOWEVENT_CLOSE), In(), true, {.kind = K::CloseRequested}},
    {"minimised", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), In(), true, {.kind = K::Minimized}},
    {"maximised", WindowEvent(SDL_WINDOWEVENT_MAXIMIZED), In(), true, {.kind = K::Zoomed}},
    {"restored", WindowEvent(SDL_WINDOWEVENT_RESTORED), In(), true, {.kind = K::Restored}},
    {"moved",
     WindowEvent(SDL_WINDOWEVENT_MOVED, 120, 80),
     In(),
     true,
     {.kind = K::Moved, .position = BackendPoint{120, 80}}},
    {"resized",
     WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 500, 400),
     In(),
     true,
     {.kind = K::Resized, .width = 500, .height = 400}},
    {"focus gained",
     WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
     In(),
     true,
     {.kind = K::FocusGained}},
    {"exposed", WindowEvent(SDL_WINDOWEVENT_EXPOSED), In(), true, {.kind = K::Exposed}},
    {"the pointer entering means nothing", WindowEvent(SDL_WINDOWEVENT_ENTER), In(), false, {}},
    {"an event of a window not ours", WindowEvent(SDL_WINDOWEVENT_CLOSE), In(0), false, {}},
    // A file manager's drop.
    {"a file dropped on the window",
     Drop(kDroppedPath),
     In(),
     true,
     {.kind = K::FileDropped, .file = kDroppedPath}},
    {"a file dropped on a window not ours", Drop(kDroppedPath), In(0), false, {}},
};

class SdlEventTranslation : public testing::TestWithParam<Case> {};

// Translates the row's event and compares the fields the row names, plus the window and the raw
// character that follow from them.
TEST_P(SdlEventTranslation, BecomesTheBackendsEvent)
{
	const Case& c = GetParam();
	BackendEvent event;
	// The return value decides whether the event was filled in, so a wrong answer ends the test
	// before any field is read.
	ASSERT_EQ(TranslateSdlEvent(c.sdl, c.context, &event), c.translated);
	if (!c.translated)
		return;
	const Expected& e = c.expected;
	const ServerInput& input = event.input;
	// Uses EXPECT, so one run lists every field that is wrong; the field's name in the message
	// tells them apart.
	auto check = [](const auto& wanted, const auto& actual, const char* field) {
		if (wanted.has_value()) {
			EXPECT_EQ(actual, *wanted) << field;
		}
	};
	check(e.kind, event.kind, "kind");
	check(e.input, input.kind, "input kind");
	if (e.kind.has_value()) {
		// The window must come from the context. The hand-made SDL events leave their own windowID
		// at zero, so taking it from there would fail for kOurs.
		EXPECT_EQ(event.window, c.context.window);
	}
	if (e.input.has_value()) {
		// Input events carry the window a second time, inside the input part, and both must agree.
		// For the key pressed outside our windows both are 0.
		EXPECT_EQ(input.window, c.context.window);
	}
	check(e.point, input.point, "point");
	check(e.buttons, input.buttons, "buttons");
	check(e.button, input.button, "button");
	check(e.clicks, input.clicks, "clicks");
	check(e.modifiers, input.modifiers, "modifiers");
	check(e.bytes, input.bytes, "bytes");
	if (e.bytes.has_value()) {
		// The raw character is the first byte of the text, taken as unsigned: for "\xc3\xa4" it is
		// 0xc3, 195, where a signed char would compare as -61.
		EXPECT_EQ(input.rawChar, static_cast<uint8>((*e.bytes)[0]));
	}
	check(e.key, input.key, "key");
	check(e.wheelX, input.wheelX, "wheel x");
	check(e.wheelY, input.wheelY, "wheel y");
	check(e.position, event.position, "position");
	check(e.width, event.width, "width");
	check(e.height, event.height, "height");
	check(e.file, event.file, "file");
}

// Test names may hold only letters, digits and underscores, so the description is joined in camel
// case: each other character is dropped and raises the next letter. "Ctrl+C is a chord" becomes
// CtrlCIsAChord, and "the keypad's Enter" becomes TheKeypadSEnter.
std::string NameOf(const testing::TestParamInfo<Case>& info)
{
	std::string name;
	bool upper = true;
	for (const char* c = info.param.what; *c != '\0'; c++) {
		// The cast is needed because isalnum and toupper are undefined for negative values, which
		// a plain char may hold beyond ASCII.
		if (std::isalnum(static_cast<unsigned char>(*c))) {
			name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
			upper = false;
		} else {
			upper = true;
		}
	}
	return name;
}

INSTANTIATE_TEST_SUITE_P(Events, SdlEventTranslation, testing::ValuesIn(kCases), NameOf);

// Each kind of SDL event keeps its windowID in its own member of the union, so every kind handled
// here gets a different number to show that the right member is read.
TEST(SdlEventTranslationWindows, EachEventNamesItsWindow)
{
	struct Named {
		SDL_Event sdl;
		uint32* field;
	};
	SDL_Event motion = Motion(0, 0, 0), press = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT),
	          wheel = Wheel(0, 1, 0, 1), key = Key(SDL_KEYDOWN, SDLK_a), text = Text("a"),
	          window = WindowEvent(SDL_WINDOWEVENT_CLOSE), drop = Drop(kDroppedPath);
	motion.motion.windowID = 1;
	press.button.windowID = 2;
	wheel.wheel.windowID = 3;
	key.key.windowID = 4;
	text.text.windowID = 5;
	window.window.windowID = 6;
	drop.drop.windowID = 7;
	// The IDs above run from 1 to 7 in the order of the list below, so a counter is enough. An
	// event added to one must take the same place in the other.
	uint32 expected = 1;
	for (const SDL_Event& sdl : {motion, press, wheel, key, text, window, drop})
		EXPECT_EQ(SdlWindowIdOf(sdl), expected++);
	// Quitting belongs to no window, so its ID is 0.
	SDL_Event quit = {};
	quit.type = SDL_QUIT;
	EXPECT_EQ(SdlWindowIdOf(quit), 0u);
	BackendEvent event;
	// The context names a window of ours, so it is the event's type that gets it refused and not a
	// lack of a window.
	EXPECT_FALSE(TranslateSdlEvent(quit, In(), &event)) << "the program ends by its own windows";
}

} // namespace

// The key is told by its scancode, its place on the keyboard, while `sym` follows the layout. The
// first two keys share the place and differ in sign; the third is a comma too, but from the main
// keys.
TEST(SdlEventTranslationKeypad, TheDecimalKeyIsKnownByItsPlaceWhateverItsSign)
{
	SDL_Keysym point = {};
	point.scancode = SDL_SCANCODE_KP_PERIOD;
	point.sym = SDLK_KP_PERIOD;
	// The same key under a layout that puts a comma on it.
	SDL_Keysym separator = {};
	separator.scancode = SDL_SCANCODE_KP_PERIOD;
	separator.sym = SDLK_KP_COMMA;
	SDL_Keysym comma = {};
	comma.scancode = SDL_SCANCODE_COMMA;
	comma.sym = SDLK_COMMA;
	EXPECT_TRUE(IsKeypadDecimalKey(point));
	EXPECT_TRUE(IsKeypadDecimalKey(separator));
	EXPECT_FALSE(IsKeypadDecimalKey(comma));
}
