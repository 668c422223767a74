#pragma once

// The server's record of one window: where it is, how it behaves, and the pixels it last
// presented. The server guards every record with its lock; `composed` alone is written only by
// the server thread, which reads it without the lock while handing it to the backend.

#include <deque>
#include <utility>
#include <vector>

#include "server/ServerTypes.h"

class ServerWindow {
public:
	// `scale`: device pixels per unit of the display, for the pixels the window keeps.
	ServerWindow(server_window_id id, ServerWindowClient* client,
	             const ServerWindowSettings& settings, int32 scale = 1);

	server_window_id Id() const { return fId; }
	ServerWindowClient* Client() const { return fClient; }

	ServerWindowSettings settings;
	bool shown = false;
	bool minimized = false;
	bool everShown = false;
	std::vector<server_window_id> subset;
	server_window_id owner = 0; // the window it is kept above, 0 for none
	ServerRect zoomFrame;       // the content a zoom gesture gives it, learnt at the gesture
	std::shared_ptr<const ServerCursor> viewCursor;
	// Frames the program asked for whose echo from the backend is still to come.
	std::deque<ServerPoint> programMoves;
	std::deque<std::pair<int32, int32>> programSizes;

	bool Visible() const { return shown && !minimized; }
	bool IsModal() const;
	bool IsFloating() const;
	bool AcceptsFocus() const;
	// 0 for normal windows, 1 for floating, 2 for modal ones: the layer it is stacked in.
	int32 Layer() const;
	// The drawn border around the content: one pixel for the bordered look.
	int32 BorderWidth() const;
	// The content rectangle and the native window's rectangle, in screen coordinates.
	ServerRect Frame() const { return settings.frame; }
	ServerRect OuterFrame() const;
	// Whether the screen point lies on one of the native window's pixels: a pixel reaches to
	// the next one, so a point between pixels (a scaled display's) belongs to the pixel before.
	bool Covers(ServerPoint screenPoint) const;
	int32 ContentWidth() const;
	int32 ContentHeight() const;
	int32 Scale() const { return fScale; }

	// Takes the given part (content pixels) of a window's framebuffer, which is the content's
	// size times the scale.
	void StorePixels(const uint32* pixels, int32 width, int32 height, int32 pixelsPerRow,
	                 ServerRect dirty);
	// Marks a part of the native window (its own coordinates, in units) for the next composition.
	void MarkDirty(ServerRect nativeRect);
	// Brings `composed` up to date: content, border, and the drag outline (screen coordinates,
	// invalid for none). Returns the part that changed, in the native window's pixels.
	ServerRect Compose(ServerRect dragOutline);
	bool presentQueued = false;

	// The native window's pixels: its units times the scale.
	std::vector<uint32> composed;
	int32 composedWidth = 0;
	int32 composedHeight = 0;

private:
	void ResizeContent();
	void MarkDirtyPixels(ServerRect pixels);

	server_window_id fId;
	ServerWindowClient* fClient;
	int32 fScale = 1;
	std::vector<uint32> fContent;
	int32 fContentWidth = 0;
	int32 fContentHeight = 0;
	ServerRect fDirty; // native pixels
};
