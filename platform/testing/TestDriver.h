#pragma once

// The in-process test driver: it feeds pointer and key input into the display server's input
// path at screen points, finds windows and views, waits until every looper and the server have
// nothing left to do, and reads the pixels that are on screen.

#include <chrono>
#include <string>
#include <vector>

#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Point.h>
#include <Rect.h>

class BView;
class BWindow;

class TestDriver {
public:
	// Chooses the headless display; call before the application is constructed.
	static void UseHeadlessDisplay();
	// The headless display's device pixels per unit (1 … 4) for the servers started from now
	// on; 0 leaves it to KIVREL_SCALE. Call before the application is constructed.
	static void UseDisplayScale(int32 scale);
	// The running display's scale; 1 when none runs.
	static int32 DisplayScale();

	// Each input waits until everything has settled again; false when that took too long.
	static bool MoveMouse(BPoint screenPoint, uint32 buttons = 0);
	static bool PressMouse(BPoint screenPoint, uint32 button = B_PRIMARY_MOUSE_BUTTON);
	static bool ReleaseMouse(BPoint screenPoint, uint32 button = B_PRIMARY_MOUSE_BUTTON);
	static bool Click(BPoint screenPoint);
	// A press at `from`, moves in a few steps, and the release at `to`.
	static bool Drag(BPoint from, BPoint to, int32 steps = 4);
	// The wheel turned over a screen point, in notches (fractions for a trackpad); positive
	// dy scrolls down, positive dx right.
	static bool TurnWheel(BPoint screenPoint, float dx, float dy, uint32 modifiers = 0);
	// A key press and release: `bytes` is what the key types (B_ENTER, "7", …), `key` its code
	// where one matters (B_F10_KEY with the byte B_FUNCTION_KEY).
	static bool TypeKey(const char* bytes, uint32 modifiers = 0, int32 key = 0);
	static bool TypeText(const char* text);
	// The window manager's gestures: close box, minimise and zoom buttons.
	static bool PressCloseBox(BWindow* window);
	static bool PressMinimize(BWindow* window);
	static bool PressZoom(BWindow* window);
	// A file of another program dropped on the window, as from a file manager.
	static bool DropFile(BWindow* window, const std::string& path);

	// A point of a window's content, or of a view, on the screen.
	static BPoint OnScreen(BWindow* window, BPoint windowPoint);
	static BPoint OnScreen(BView* view, BPoint viewPoint);

	static BWindow* FindWindow(const char* title);
	static BView* FindView(BWindow* window, const char* name);

	// Every looper idle (no message waiting or being handled), no window halfway through
	// quitting, and the server idle too, seen twice in a row; false when the time ran out.
	static bool WaitUntilIdle(std::chrono::milliseconds limit = std::chrono::seconds(5));

	// What the screen shows at a point of the window's content (the first device pixel of the
	// point's unit at a scale above 1).
	static rgb_color PixelAt(BWindow* window, BPoint windowPoint);
	static rgb_color ScreenPixelAt(BPoint screenPoint);
	// The window's content as the screen shows it, in device pixels (0xAARRGGBB).
	static bool ReadWindowPixels(BWindow* window, std::vector<uint32>* pixels, int32* width,
	                             int32* height);
	// Screenshots are in device pixels.
	static bool SaveWindowPNG(BWindow* window, const std::string& path);
	static bool SaveScreenPNG(const std::string& path);
};
