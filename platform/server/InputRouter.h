#pragma once

// The server's input policy: which window a pointer or key event goes to (capture from press to
// release, modal windows blocking the others, first clicks), the drag session of a dragged
// message, and which cursor is shown. Every call runs with the server's lock held.

#include <memory>

#include "server/ServerTypes.h"

#include "server/InputRouterHost.h"

class ServerWindow;

class InputRouter {
public:
	explicit InputRouter(InputRouterHost& server) : fServer(server) {}

	void Route(const ServerInput& input);
	void StartDrag(server_window_id source, ServerRect outline,
	               std::shared_ptr<const void> payload);
	void SetAppCursor(std::shared_ptr<const ServerCursor> cursor);
	void UpdateCursor();
	// A window went away: it can no longer hold the capture or a drag.
	void Forget(server_window_id id);

	ServerPoint Pointer() const { return fPointer; }
	uint32 Buttons() const { return fButtons; }
	bool Dragging() const { return fDrag.active; }
	// The outline being dragged, in screen coordinates; invalid when there is none.
	ServerRect DragOutline() const { return fDrag.active ? fDrag.outline : ServerRect(); }

private:
	void Press(const ServerInput& input, ServerWindow* target);
	void Release(const ServerInput& input);
	void Move(const ServerInput& input, ServerWindow* target);
	void Wheel(const ServerInput& input, ServerWindow* target);
	void Key(const ServerInput& input);
	void Drop();
	void MoveOutline(ServerRect outline);
	bool IsBlocked(ServerWindow* window);
	ServerEvent PointerEvent(ServerEventKind kind, ServerWindow* window, const ServerInput& input);

	InputRouterHost& fServer;
	ServerPoint fPointer;
	uint32 fButtons = 0;
	server_window_id fCapture = 0;
	server_window_id fPointerWindow = 0;
	bool fSwallowRelease = false;

	struct DragSession {
		bool active = false;
		ServerRect outline;
		ServerPoint offset; // the outline's left-top minus the pointer
		std::shared_ptr<const void> payload;
	};
	DragSession fDrag;

	std::shared_ptr<const ServerCursor> fAppCursor;
	std::shared_ptr<const ServerCursor> fShownCursor;
	bool fCursorShown = false;
};
