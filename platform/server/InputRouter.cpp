/*
 * Turns raw display input into window events. Route sends keys straight to Key; other input first
 * updates the pointer position, then goes to Press, Release, Wheel or Move, and ends in
 * UpdateCursor. A press that a window takes captures the pointer until Release sees no button
 * held. StartDrag opens a session that Move advances and Drop ends. Between calls windows are
 * remembered by id and looked up again, so one that has gone is found as null.
 */
#include "server/InputRouter.h"

#include "server/DisplayServer.h"

void InputRouter::Route(const ServerInput& input)
{
	if (input.kind == ServerInputKind::KeyPressed || input.kind == ServerInputKind::KeyReleased) {
		Key(input);
		return;
	}
	// A backend knows the native window the event happened in; injected input names a point on
	// the screen and the stack decides.
	ServerWindow* seen = fServer.Find(input.window);
	ServerPoint point = FromBackend(input.point);
	// The event's point is relative to the native window's outer corner: a window at (100, 50) and
	// a point (10, 5) give (110, 55).
	fPointer = seen != nullptr ? seen->OuterFrame().LeftTop() + point : point;
	// Wheel input leaves the held buttons alone; Wheel reports the remembered ones instead.
	if (input.kind != ServerInputKind::WheelTurned)
		fButtons = input.buttons;
	ServerWindow* under = fServer.Stack().WindowAt(fPointer);
	// The window the display names wins over the stack's answer, but only while it is visible and
	// really covers the point.
	if (seen != nullptr && seen->Visible() && seen->Covers(fPointer))
		under = seen;
	switch (input.kind) {
	case ServerInputKind::PointerPressed:
		Press(input, under);
		break;
	case ServerInputKind::PointerReleased:
		Release(input);
		break;
	case ServerInputKind::WheelTurned:
		Wheel(input, under);
		break;
	default:
		Move(input, under);
		break;
	}
	UpdateCursor();
}

// A second modal window is not blocked by the first, and null counts as not blocked, so callers
// still check for null themselves.
bool InputRouter::IsBlocked(ServerWindow* window)
{
	ServerWindow* modal = fServer.Stack().BlockingModal();
	return modal != nullptr && window != nullptr && window != modal && !window->IsModal();
}

ServerEvent InputRouter::PointerEvent(ServerEventKind kind, ServerWindow* window,
                                      const ServerInput& input)
{
	ServerEvent event;
	event.kind = kind;
	event.screenPoint = fPointer;
	// Relative to the content frame, so it can be negative over a border or while a captured
	// pointer is outside.
	event.where = fPointer - window->Frame().LeftTop();
	event.buttons = input.buttons;
	event.modifiers = input.modifiers;
	event.clicks = input.clicks;
	event.pointerInside = window->Covers(fPointer);
	return event;
}

void InputRouter::Press(const ServerInput& input, ServerWindow* target)
{
	if (fDrag.active)
		return;
	if (ServerWindow* captured = fServer.Find(fCapture)) {
		// Another button while one is held: the press belongs to the window holding the pointer.
		fServer.Deliver(captured, PointerEvent(ServerEventKind::MouseDown, captured, input));
		return;
	}
	if (target == nullptr)
		return;
	if (IsBlocked(target)) {
		// The display raised the blocked window at the click: the modal one comes back on top.
		ServerWindow* modal = fServer.Stack().BlockingModal();
		// Focus is forced because the modal window may already be the active one, in which case a
		// change-only call would tell the display nothing.
		fServer.ActivateForInput(modal, true);
		fServer.Restack();
		fSwallowRelease = true;
		return;
	}
	// Read before the activation below, which would make every clicked window look active already.
	bool wasActive = fServer.ActiveWindow() == target->Id();
	bool takesClick = wasActive || !target->AcceptsFocus() ||
	                  (target->settings.flags & kServerWillAcceptFirstClick) != 0;
	if (target->AcceptsFocus())
		fServer.ActivateForInput(target, false);
	else
		fServer.Stack().Raise(target);
	fServer.Restack();
	// The click only activated the window: no MouseDown is sent and no capture starts.
	if (!takesClick) {
		fSwallowRelease = true;
		return;
	}
	fCapture = target->Id();
	fServer.Deliver(target, PointerEvent(ServerEventKind::MouseDown, target, input));
}

void InputRouter::Release(const ServerInput& input)
{
	ServerWindow* captured = fServer.Find(fCapture);
	if (captured != nullptr)
		fServer.Deliver(captured, PointerEvent(ServerEventKind::MouseUp, captured, input));
	// With buttons going 3, 1, 0, the capturing window gets two MouseUp events and loses the
	// capture only at the second.
	if (input.buttons != 0)
		return;
	fCapture = 0;
	fSwallowRelease = false;
	if (fDrag.active)
		Drop();
}

void InputRouter::Move(const ServerInput& input, ServerWindow* target)
{
	if (fDrag.active)
		MoveOutline(
		    fDrag.outline.OffsetToCopy(fPointer.x + fDrag.offset.x, fPointer.y + fDrag.offset.y));
	ServerWindow* captured = fServer.Find(fCapture);
	ServerWindow* receiver = captured != nullptr ? captured : target;
	// This holds for the capturing window too: once a modal window blocks it, it gets no more
	// moves.
	if (IsBlocked(receiver))
		receiver = nullptr;
	ServerWindow* previous = fServer.Find(fPointerWindow);
	if (previous != nullptr && previous != receiver) {
		// The window the pointer left hears of it once, so its views can see the exit.
		ServerEvent event = PointerEvent(ServerEventKind::MouseMoved, previous, input);
		// Set by hand, since the old window may still cover the point beneath another one.
		event.pointerInside = false;
		fServer.Deliver(previous, event);
	}
	fPointerWindow = receiver != nullptr ? receiver->Id() : 0;
	if (receiver != nullptr)
		fServer.Deliver(receiver, PointerEvent(ServerEventKind::MouseMoved, receiver, input));
}

void InputRouter::Wheel(const ServerInput& input, ServerWindow* target)
{
	// The wheel scrolls what is under the pointer, active or not, as desktops do; a window that
	// a modal one blocks stays still, and a drag keeps its outline.
	if (fDrag.active || target == nullptr || IsBlocked(target))
		return;
	ServerEvent event = PointerEvent(ServerEventKind::MouseWheel, target, input);
	event.buttons = fButtons;
	event.wheelX = input.wheelX;
	event.wheelY = input.wheelY;
	fServer.Deliver(target, event);
}

void InputRouter::Key(const ServerInput& input)
{
	ServerWindow* target = fServer.Find(fServer.ActiveWindow());
	if (IsBlocked(target))
		target = fServer.Stack().BlockingModal();
	ServerWindow* grab = fServer.Find(fServer.KeyboardGrab());
	// A visible grab overrides both the active and the modal window; a hidden one is ignored.
	if (grab != nullptr && grab->Visible())
		target = grab;
	if (target == nullptr)
		return;
	ServerEvent event;
	event.kind = input.kind == ServerInputKind::KeyPressed ? ServerEventKind::KeyDown
	                                                       : ServerEventKind::KeyUp;
	event.bytes = input.bytes;
	event.key = input.key;
	event.rawChar = input.rawChar;
	event.modifiers = input.modifiers;
	event.screenPoint = fPointer;
	event.where = fPointer - target->Frame().LeftTop();
	event.buttons = fButtons;
	fServer.Deliver(target, event);
}

void InputRouter::StartDrag(server_window_id source, ServerRect outline,
                            std::shared_ptr<const void> payload)
{
	if (fServer.Find(source) == nullptr || fDrag.active)
		return;
	fDrag.active = true;
	fDrag.payload = std::move(payload);
	// Keeps the grip constant: an outline at (90, 40) taken at (100, 50) gives (-10, -10), so a
	// pointer at (200, 80) puts it at (190, 70).
	fDrag.offset = outline.LeftTop() - fPointer;
	fDrag.outline = ServerRect();
	MoveOutline(outline);
	// The buttons may have come up before the request reached the server: drop at once.
	if (fButtons == 0)
		Drop();
}

// Repaints both the area the outline leaves and the one it enters, in every window they touch; an
// invalid rectangle adds nothing, which is how a drag starts and ends.
void InputRouter::MoveOutline(ServerRect outline)
{
	ServerRect old = fDrag.outline;
	fDrag.outline = outline;
	fServer.ForEachWindow([this, old, outline](ServerWindow* window) {
		ServerRect outer = window->OuterFrame();
		for (ServerRect area : {old, outline}) {
			if (area.IsValid() && outer.Intersects(area)) {
				window->MarkDirty(area.OffsetByCopy(-outer.left, -outer.top));
				fServer.QueueFlush(window);
			}
		}
	});
}

void InputRouter::Drop()
{
	std::shared_ptr<const void> payload = std::move(fDrag.payload);
	// Must come before the session is reset, because it needs the old outline to know what to
	// repaint.
	MoveOutline(ServerRect());
	fDrag = DragSession();
	ServerWindow* target = fServer.Stack().WindowAt(fPointer);
	if (target == nullptr || IsBlocked(target))
		return;
	ServerEvent event;
	event.kind = ServerEventKind::Dropped;
	event.screenPoint = fPointer;
	event.where = fPointer - target->Frame().LeftTop();
	event.payload = std::move(payload);
	fServer.Deliver(target, event);
}

void InputRouter::SetAppCursor(std::shared_ptr<const ServerCursor> cursor)
{
	fAppCursor = std::move(cursor);
	UpdateCursor();
}

void InputRouter::UpdateCursor()
{
	std::shared_ptr<const ServerCursor> wanted = fAppCursor;
	ServerWindow* under = fServer.Find(fPointerWindow);
	if (under != nullptr && under->viewCursor != nullptr)
		wanted = under->viewCursor;
	// Cursors are compared by pointer, not by content. The flag lets the first call through even
	// when the wanted cursor is null, like the initial fShownCursor.
	if (fCursorShown && wanted == fShownCursor)
		return;
	fCursorShown = true;
	fShownCursor = wanted;
	fServer.ShowCursor(wanted);
}

// The cursor on screen stays as it is until the next UpdateCursor.
void InputRouter::Forget(server_window_id id)
{
	if (fCapture == id)
		fCapture = 0;
	if (fPointerWindow == id)
		fPointerWindow = 0;
}
