#pragma once

// What a window draws into: its framebuffer of the content area, the painter that rasterises
// into it, and the part drawn since the server was last shown it. Only the window and its views
// see this, so the painter stays out of every file that merely uses windows.

#include <vector>

#include <Painter.h>
#include <Rect.h>

class WindowSurface {
public:
	// width × height units, all of `background` (0xAARRGGBB); each unit is scale × scale pixels
	// of the display the window is shown on.
	void Resize(int32 width, int32 height, uint32 background);
	int32 Scale() const { return fScale; }
	bool IsEmpty() const { return fPixels.empty(); }
	FramebufferPainter& Painter() { return fPainter; }
	const std::vector<uint32>& Pixels() const { return fPixels; }

	// `area` (inside the surface, in units) was drawn and is to be shown.
	void Drew(BRect area);
	// Shows what was drawn since the last time in the server's window `serverId`.
	void Present(int32 serverId);

private:
	std::vector<uint32> fPixels;
	int32 fWidth = 0;
	int32 fHeight = 0;
	int32 fScale = 1;
	FramebufferPainter fPainter;
	BRect fDrawn;
};
