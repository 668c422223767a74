/*
 * Turns one SDL event at a time into the backend's own event and keeps no state between calls.
 * TranslateSdlEvent starts from a blank BackendEvent, passes the detail to the helper for that
 * event type and returns false when there is nothing to deliver. What a single event cannot tell
 * (our window, held buttons, modifiers, a preceding keypad decimal key) comes in through
 * SdlEventContext. A printable key pressed without Ctrl or Alt is reported by the text path and a
 * chord by the key path; the two conditions must stay complementary, or characters are lost or
 * doubled.
 */
#include "server/backend/sdl/SdlEventTranslation.h"

namespace {

BackendPoint PointAt(int32 x, int32 y)
{
	return {static_cast<float>(x), static_cast<float>(y)};
}

uint32 ButtonsFrom(uint32 state)
{
	uint32 buttons = 0;
	if (state & SDL_BUTTON_LMASK)
		buttons |= kBackendPrimaryButton;
	if (state & SDL_BUTTON_RMASK)
		buttons |= kBackendSecondaryButton;
	if (state & SDL_BUTTON_MMASK)
		buttons |= kBackendTertiaryButton;
	return buttons;
}

// SDL names the button of a press by an index, not by a mask as in the motion state. Buttons
// beyond the three known ones, such as the side buttons, give 0, and TranslateButton drops the
// event for it.
uint32 ButtonFrom(uint8 button)
{
	switch (button) {
	case SDL_BUTTON_LEFT:
		return kBackendPrimaryButton;
	case SDL_BUTTON_RIGHT:
		return kBackendSecondaryButton;
	case SDL_BUTTON_MIDDLE:
		return kBackendTertiaryButton;
	default:
		return 0;
	}
}

// The byte a key produces when it is not plain text; 0 for text keys, which SDL reports as
// text input.
char ControlByteFor(SDL_Keycode key)
{
	switch (key) {
	case SDLK_RETURN:
	case SDLK_KP_ENTER:
		return kBackendEnter;
	case SDLK_BACKSPACE:
		return kBackendBackspace;
	case SDLK_TAB:
		return kBackendTab;
	case SDLK_ESCAPE:
		return kBackendEscape;
	case SDLK_DELETE:
		return kBackendDelete;
	case SDLK_LEFT:
		return kBackendLeftArrow;
	case SDLK_RIGHT:
		return kBackendRightArrow;
	case SDLK_UP:
		return kBackendUpArrow;
	case SDLK_DOWN:
		return kBackendDownArrow;
	case SDLK_HOME:
		return kBackendHome;
	case SDLK_END:
		return kBackendEnd;
	case SDLK_PAGEUP:
		return kBackendPageUp;
	case SDLK_PAGEDOWN:
		return kBackendPageDown;
	case SDLK_INSERT:
		return kBackendInsert;
	default:
		// The twelve function keys share one byte here; TranslateKey tells them apart through
		// input->key.
		return key >= SDLK_F1 && key <= SDLK_F12 ? kBackendFunctionKey : 0;
	}
}

bool TranslateWindowEvent(const SDL_WindowEvent& sdl, BackendEvent* event)
{
	switch (sdl.event) {
	case SDL_WINDOWEVENT_CLOSE:
		event->kind = BackendEvent::CloseRequested;
		return true;
	case SDL_WINDOWEVENT_MINIMIZED:
		event->kind = BackendEvent::Minimized;
		return true;
	case SDL_WINDOWEVENT_MAXIMIZED:
		event->kind = BackendEvent::Zoomed;
		return true;
	case SDL_WINDOWEVENT_RESTORED:
		event->kind = BackendEvent::Restored;
		return true;
	case SDL_WINDOWEVENT_MOVED:
		event->kind = BackendEvent::Moved;
		event->position = PointAt(sdl.data1, sdl.data2);
		return true;
	// SDL sends this for a size change from either side, the program's or the window manager's,
	// while SDL_WINDOWEVENT_RESIZED covers just outside changes. Handling both would report one
	// resize twice.
	case SDL_WINDOWEVENT_SIZE_CHANGED:
		event->kind = BackendEvent::Resized;
		event->width = sdl.data1;
		event->height = sdl.data2;
		return true;
	case SDL_WINDOWEVENT_FOCUS_GAINED:
		event->kind = BackendEvent::FocusGained;
		return true;
	case SDL_WINDOWEVENT_EXPOSED:
		event->kind = BackendEvent::Exposed;
		return true;
	default:
		return false;
	}
}

bool TranslateKey(const SDL_KeyboardEvent& sdl, uint32 modifiers, ServerInput* input)
{
	bool pressed = sdl.type == SDL_KEYDOWN;
	char byte = ControlByteFor(sdl.keysym.sym);
	bool chord = (modifiers & (kBackendControlKey | kBackendCommandKey)) != 0;
	// Key codes below 128 are ASCII. Ctrl+C has no control byte, so the chord takes 'c' (99) from
	// the key code. A release takes it too, because text input reports presses alone. The code
	// ignores Shift: releasing Shift+A gives 'a'.
	if (byte == 0 && sdl.keysym.sym > 0 && sdl.keysym.sym < 128 && (chord || !pressed))
		byte = static_cast<char>(sdl.keysym.sym);
	if (byte == 0)
		return false; // plain text comes as SDL_TEXTINPUT
	input->kind = pressed ? ServerInputKind::KeyPressed : ServerInputKind::KeyReleased;
	input->bytes = std::string(1, byte);
	// SDL numbers F1 to F12 consecutively, so F5 gives kBackendF1Key + 4. Other keys carry their
	// physical scancode.
	input->key = byte == kBackendFunctionKey ? kBackendF1Key + (sdl.keysym.sym - SDLK_F1)
	                                         : static_cast<int32>(sdl.keysym.scancode);
	input->rawChar = static_cast<uint8>(byte);
	input->modifiers = modifiers;
	return true;
}

bool TranslateButton(const SDL_MouseButtonEvent& sdl, uint32 heldBefore, ServerInput* input)
{
	bool down = sdl.type == SDL_MOUSEBUTTONDOWN;
	input->kind = down ? ServerInputKind::PointerPressed : ServerInputKind::PointerReleased;
	input->point = PointAt(sdl.x, sdl.y);
	input->button = ButtonFrom(sdl.button);
	// The mask is the state after the event: with the primary button held, pressing the secondary
	// one gives both, and releasing it leaves the primary.
	input->buttons = down ? heldBefore | input->button : heldBefore & ~input->button;
	input->clicks = sdl.clicks;
	return input->button != 0;
}

bool TranslateWheel(const SDL_MouseWheelEvent& sdl, uint32 heldButtons, ServerInput* input)
{
	// SDL counts up for a turn away from the user; the platform's deltas grow towards the end
	// of the content. A flipped (natural) direction is the user's choice, already applied to
	// the values, so it is kept.
	float x = sdl.preciseX;
	float y = sdl.preciseY;
	// The precise values stay zero where SDL fills in whole steps alone, so the integer fields
	// stand in.
	if (x == 0 && y == 0) {
		x = static_cast<float>(sdl.x);
		y = static_cast<float>(sdl.y);
	}
	input->kind = ServerInputKind::WheelTurned;
	input->point = PointAt(sdl.mouseX, sdl.mouseY);
	input->wheelX = x;
	input->wheelY = -y;
	input->buttons = heldButtons;
	return x != 0 || y != 0;
}

} // namespace

uint32 SdlWindowIdOf(const SDL_Event& sdl)
{
	switch (sdl.type) {
	case SDL_MOUSEMOTION:
		return sdl.motion.windowID;
	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP:
		return sdl.button.windowID;
	case SDL_MOUSEWHEEL:
		return sdl.wheel.windowID;
	case SDL_KEYDOWN:
	case SDL_KEYUP:
		return sdl.key.windowID;
	case SDL_TEXTINPUT:
		return sdl.text.windowID;
	case SDL_WINDOWEVENT:
		return sdl.window.windowID;
	case SDL_DROPFILE:
		return sdl.drop.windowID;
	default:
		return 0;
	}
}

bool IsKeypadDecimalKey(const SDL_Keysym& key)
{
	// The scancode finds the physical key whatever sign the layout prints; the key symbol also
	// finds a key that was remapped to it.
	switch (key.scancode) {
	case SDL_SCANCODE_KP_PERIOD:
	case SDL_SCANCODE_KP_COMMA:
	case SDL_SCANCODE_KP_DECIMAL:
		return true;
	default:
		return key.sym == SDLK_KP_PERIOD || key.sym == SDLK_KP_COMMA || key.sym == SDLK_KP_DECIMAL;
	}
}

uint32 ModifiersFromSdl(uint16 keyModifiers)
{
	uint32 modifiers = 0;
	if (keyModifiers & KMOD_SHIFT)
		modifiers |= kBackendShiftKey;
	if (keyModifiers & KMOD_CTRL)
		modifiers |= kBackendControlKey;
	if (keyModifiers & KMOD_ALT)
		modifiers |= kBackendCommandKey;
	if (keyModifiers & KMOD_GUI)
		modifiers |= kBackendOptionKey;
	if (keyModifiers & KMOD_CAPS)
		modifiers |= kBackendCapsLock;
	if (keyModifiers & KMOD_NUM)
		modifiers |= kBackendNumLock;
	return modifiers;
}

bool TranslateSdlEvent(const SDL_Event& sdl, const SdlEventContext& context, BackendEvent* event)
{
	*event = BackendEvent();
	// Pointer and window events belong to one of our windows; keys go to the active one,
	// whichever the server has.
	bool ours = context.window != 0;
	event->window = context.window;
	ServerInput& input = event->input;
	input.window = context.window;
	// Keys carry their own modifiers; pointer events take the keyboard's state.
	input.modifiers = ModifiersFromSdl(context.keyModifiers);
	event->kind = BackendEvent::Input;
	switch (sdl.type) {
	case SDL_MOUSEMOTION:
		input.kind = ServerInputKind::PointerMoved;
		input.point = PointAt(sdl.motion.x, sdl.motion.y);
		input.buttons = ButtonsFrom(sdl.motion.state);
		return ours;
	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP:
		// The translation runs first, but an event for a window that is not ours is still refused.
		return TranslateButton(sdl.button, context.heldButtons, &input) && ours;
	case SDL_MOUSEWHEEL:
		return TranslateWheel(sdl.wheel, context.heldButtons, &input) && ours;
	case SDL_KEYDOWN:
	case SDL_KEYUP:
		return TranslateKey(sdl.key, ModifiersFromSdl(sdl.key.keysym.mod), &input);
	case SDL_TEXTINPUT:
		// With Alt or Ctrl held the key event already carried the character, as a chord.
		if (context.keyModifiers & (KMOD_CTRL | KMOD_ALT))
			return false;
		input.kind = ServerInputKind::KeyPressed;
		input.bytes = sdl.text.text;
		if (context.afterKeypadDecimal && !input.bytes.empty())
			input.bytes = ".";
		// For UTF-8 text this is the first byte: "é" (0xC3 0xA9) gives 0xC3. On an empty string,
		// index 0 reads the terminating zero, so the check may follow.
		input.rawChar = static_cast<uint8>(input.bytes[0]);
		return !input.bytes.empty();
	case SDL_WINDOWEVENT:
		// Window and drop events carry no input, so the window and modifiers set above are cleared
		// again.
		event->input = ServerInput();
		return TranslateWindowEvent(sdl.window, event) && ours;
	case SDL_DROPFILE:
		event->input = ServerInput();
		event->kind = BackendEvent::FileDropped;
		event->file = sdl.drop.file != nullptr ? sdl.drop.file : "";
		return ours && !event->file.empty();
	default:
		return false;
	}
}

std::vector<uint8> ScaledCursorBits(const uint8* bits, int32 scale)
{
	// The side is a multiple of 16, so a row fills whole bytes: scale 2 gives 32 pixels, 4 bytes a
	// row and 128 bytes. The scale must be at least 1, as it divides below.
	int32 side = 16 * scale;
	int32 bytesPerRow = side / 8;
	std::vector<uint8> scaled(static_cast<size_t>(bytesPerRow) * side, 0);
	for (int32 y = 0; y < side; y++) {
		for (int32 x = 0; x < side; x++) {
			int32 fromX = x / scale, fromY = y / scale;
			// At scale 2 the target pixel (5, 3) comes from (2, 1): byte 2 of the source, shifted
			// right by 5. If set, it sets mask 0x04 in byte 12 of the result.
			if ((bits[fromY * 2 + fromX / 8] >> (7 - fromX % 8)) & 1)
				scaled[static_cast<size_t>(y) * bytesPerRow + x / 8] |= uint8(0x80 >> (x % 8));
		}
	}
	return scaled;
}
