#pragma once

// The screen the windows are on: the display's own size, or the 1024 × 768 virtual screen
// when the program runs headless.

#include <GraphicsDefs.h>
#include <Point.h>
#include <Rect.h>

class BWindow;

struct screen_id {
	int32 id;
};

constexpr screen_id B_MAIN_SCREEN_ID = {0};

class BScreen {
public:
	explicit BScreen(screen_id id = B_MAIN_SCREEN_ID);
	explicit BScreen(BWindow* window);

	bool IsValid() const { return true; }
	// Edges inclusive: (0, 0, 1023, 767) on the virtual screen.
	BRect Frame() const;
	color_space ColorSpace() const { return B_RGB32; }
};
