#pragma once

// The arithmetic of the Wayland backend that needs no compositor: where a pop-up sits on its
// parent, how clicks count, which scale the windows draw at.

#include <string>
#include <vector>

#include "server/ServerBackend.h"

// An xdg_positioner's request, in the parent surface's logical coordinates: the pop-up's
// top-left corner at (x, y), width × height, anchored at a one-unit rectangle there.
struct PopupPlacement {
	int32 x = 0;
	int32 y = 0;
	int32 width = 1;
	int32 height = 1;

	bool operator==(const PopupPlacement& other) const = default;
};

// Where a pop-up (its frame in screen coordinates) opens on a parent whose notional screen
// origin is `parentOrigin`.
PopupPlacement PlacePopup(BackendRect popupFrame, BackendPoint parentOrigin);
// The pop-up's frame in screen coordinates once the compositor put it at (x, y) on its parent,
// perhaps slid or flipped to stay on the output.
BackendRect PlacedPopupFrame(BackendRect popupFrame, BackendPoint parentOrigin, int32 x, int32 y);

// Logical whole units across an inclusive-edged frame, at least one.
int32 LogicalExtent(float inclusiveSpan);

// Counts presses of one button at nearly one place in quick succession, as SDL does.
class ClickCounter {
public:
	static constexpr uint32 kIntervalMs = 500;
	static constexpr float kRadius = 32;

	// The press's count: 1 for a single click, 2 for a double click, …
	int32 Press(uint32 button, BackendPoint point, uint32 timeMs);

private:
	uint32 fButton = 0;
	BackendPoint fPoint;
	uint32 fTimeMs = 0;
	int32 fClicks = 0;
};

// A one-bit cursor as ARGB pixels, (16 × scale) square, each bit a square of scale × scale:
// colour and mask black, mask alone white, neither clear.
std::vector<uint32> CursorPixels(const ServerCursor& shape, int32 scale);

// The local files of a text/uri-list as a drag hands them over: one address a line, comments
// (#) and addresses of other hosts or schemes left out, percent escapes decoded.
std::vector<std::string> DroppedPaths(const std::string& uriList);
