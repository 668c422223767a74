#pragma once

// The display server as tests see it: synthetic input where the backend's enters, idleness,
// and the pixels on its screen. Only the test driver and tests include this; the kits reach the
// server through ServerConnection alone, so nothing in production can lean on these hooks.

#include <vector>

#include "server/ServerBackend.h"
#include "server/ServerTypes.h"

class ServerProbe {
public:
	// The running server's probe, or null.
	static ServerProbe* Get();

	// Any thread: feeds an event into the input path, exactly where the backend's events enter.
	virtual void Inject(const BackendEvent& event) = 0;
	// No queued work and no event being handled.
	virtual bool IsIdle() = 0;
	// Grows with every event handled and every job run: an idle check that sees it move knows
	// that work went by between its looks.
	virtual uint64 FinishedWork() const = 0;
	virtual bool IsDragging() = 0;
	// What the window shows on screen (its content with the drag outline over it), in device
	// pixels: the content's size times the backend's scale.
	virtual bool ReadWindowPixels(server_window_id id, std::vector<uint32>* pixels, int32* width,
	                              int32* height) = 0;
	// One pixel of the screen, 0xAARRGGBB; the desktop's colour where no window is.
	virtual uint32 ReadScreenPixel(ServerPoint screenPoint) = 0;
	// The whole screen as the windows cover it, in device pixels.
	virtual void ReadScreen(std::vector<uint32>* pixels, int32* width, int32* height) = 0;
	// The backend the server runs on, for a test that knows which one it chose.
	virtual ServerBackend* Backend() = 0;

protected:
	virtual ~ServerProbe() = default;
};
