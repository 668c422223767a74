#include "server/DisplayServer.h"

#include <algorithm>

// What the display reports (input, the window manager's gestures, focus, exposes) and where a
// new window is placed: the server's side of the desktop around its windows.

void DisplayServer::Cascade(ServerWindow* window)
{
	// Main windows that open at one place are set off from each other, as a desktop does, so
	// that a new one never hides exactly behind or over the last.
	if (window->settings.feel != kServerNormalFeel || window->BorderWidth() != 0 ||
	    !window->AcceptsFocus()) {
		return;
	}
	constexpr float kStep = 24;
	ServerRect frame = window->settings.frame;
	auto taken = [&](ServerPoint leftTop) {
		for (const auto& entry : fWindows) {
			ServerWindow* other = entry.second.get();
			if (other != window && other->Visible() && other->Frame().LeftTop() == leftTop)
				return true;
		}
		return false;
	};
	int32 steps = 0;
	while (taken(frame.LeftTop()) && steps++ < 64) {
		frame.OffsetBy(kStep, kStep);
		if (frame.right > fScreenFrame.right || frame.bottom > fScreenFrame.bottom)
			frame.OffsetTo(fScreenFrame.left + kStep * (steps % 8), fScreenFrame.top + kStep);
	}
	if (frame == window->settings.frame)
		return;
	window->settings.frame = frame;
	ServerRect outer = window->OuterFrame();
	EnqueueFor(window->Id(), [this, id = window->Id(), outer] {
		fBackend->SetWindowFrame(id, ToBackend(outer));
	});
	ServerEvent event;
	event.kind = ServerEventKind::Moved;
	event.origin = frame.LeftTop();
	Deliver(window, event);
}

void DisplayServer::HandleBackendEvent(const BackendEvent& event)
{
	std::lock_guard<std::mutex> guard(fLock);
	if (event.kind == BackendEvent::Input) {
		fRouter.Route(event.input);
		return;
	}
	if (event.kind == BackendEvent::ClipboardChanged) {
		// The text is read when a window asks for it (ClipboardText). Reading every other
		// program's every copy here, with the lock held, stalled all windows for as long as a
		// large text took to arrive, and competed with the programs that did ask for it.
		return;
	}
	ServerWindow* window = Find(event.window);
	if (window == nullptr)
		return;
	ServerEvent message;
	uint32 flags = window->settings.flags;
	switch (event.kind) {
	case BackendEvent::CloseRequested: {
		// A window that a modal one blocks takes no close gesture, as it takes no click.
		ServerWindow* modal = fStack.BlockingModal();
		bool blocked = modal != nullptr && modal != window && !window->IsModal();
		if ((flags & kServerNotClosable) || blocked)
			break;
		message.kind = ServerEventKind::QuitRequested;
		Deliver(window, message);
		break;
	}
	case BackendEvent::Minimized:
		// The echo of the window's own Minimize().
		if (window->minimized)
			break;
		// The display minimised the window already; whether it stays so is the window's
		// decision, so it comes back until the window asks for it again.
		EnqueueFor(window->Id(),
		           [this, id = window->Id()] { fBackend->MinimizeWindow(id, false); });
		// A modal window offers no minimise: some window managers show the button anyway.
		if ((flags & kServerNotMinimizable) || window->IsModal())
			break;
		message.kind = ServerEventKind::Minimize;
		Deliver(window, message);
		break;
	case BackendEvent::Zoomed: {
		ServerRect outer = window->OuterFrame();
		EnqueueFor(window->Id(), [this, id = window->Id(), outer] {
			fBackend->MinimizeWindow(id, false);
			fBackend->SetWindowFrame(id, ToBackend(outer));
		});
		if ((flags & kServerNotZoomable) || window->IsModal())
			break;
		window->zoomFrame = FromBackend(fBackend->ZoomFrame(window->Id()));
		message.kind = ServerEventKind::Zoom;
		Deliver(window, message);
		break;
	}
	case BackendEvent::Destroyed:
		// Nothing is left to show the window in: it is closed, whatever its flags say.
		message.kind = ServerEventKind::QuitRequested;
		Deliver(window, message);
		break;
	case BackendEvent::Restored:
		if (window->minimized) {
			window->minimized = false;
			Activate(window);
			Restack();
		}
		break;
	case BackendEvent::Moved:
		if (window->shown)
			HandleUserMove(window, FromBackend(event.position));
		break;
	case BackendEvent::Resized:
		HandleUserResize(window, event.width, event.height);
		break;
	case BackendEvent::FocusGained: {
		// The display focused this window already: telling it again would start a round
		// of focus echoes. Only a modal window that blocks it takes the focus back.
		ServerWindow* modal = fStack.BlockingModal();
		if (modal != nullptr && modal != window)
			Activate(modal, BackendFocus::Always);
		else if (window->AcceptsFocus())
			Activate(window, BackendFocus::Never);
		Restack();
		break;
	}
	case BackendEvent::Exposed:
		window->MarkDirty(ServerRect(0, 0, 1e6, 1e6));
		QueueFlush(window);
		break;
	case BackendEvent::FileDropped: {
		// A window that a modal one blocks takes no drop, as it takes no click.
		ServerWindow* modal = fStack.BlockingModal();
		if (modal != nullptr && modal != window && !window->IsModal())
			break;
		message.kind = ServerEventKind::FileDropped;
		message.file = event.file;
		Deliver(window, message);
		break;
	}
	default:
		break;
	}
}

void DisplayServer::HandleUserMove(ServerWindow* window, ServerPoint outerLeftTop)
{
	auto& pending = window->programMoves;
	auto echo = std::find(pending.begin(), pending.end(), outerLeftTop);
	if (echo != pending.end()) {
		pending.erase(pending.begin(), echo + 1);
		return;
	}
	pending.clear();
	ServerRect outer = window->OuterFrame();
	if (outer.LeftTop() == outerLeftTop)
		return;
	if (window->settings.flags & kServerNotMovable) {
		window->programMoves.push_back(outer.LeftTop());
		EnqueueFor(window->Id(), [this, id = window->Id(), outer] {
			fBackend->SetWindowFrame(id, ToBackend(outer));
		});
		return;
	}
	window->settings.frame.OffsetBy(outerLeftTop - outer.LeftTop());
	ServerEvent event;
	event.kind = ServerEventKind::Moved;
	event.origin = window->Frame().LeftTop();
	Deliver(window, event);
}

void DisplayServer::HandleUserResize(ServerWindow* window, int32 width, int32 height)
{
	auto& pending = window->programSizes;
	auto echo = std::find(pending.begin(), pending.end(), std::make_pair(width, height));
	if (echo != pending.end()) {
		pending.erase(pending.begin(), echo + 1);
		return;
	}
	pending.clear();
	int32 border = 2 * window->BorderWidth();
	ServerRect& frame = window->settings.frame;
	float newWidth = std::max(0, width - border - 1);
	float newHeight = std::max(0, height - border - 1);
	if (frame.Width() == newWidth && frame.Height() == newHeight)
		return;
	frame.right = frame.left + newWidth;
	frame.bottom = frame.top + newHeight;
	QueueFlush(window);
	ServerEvent event;
	event.kind = ServerEventKind::Resized;
	event.width = newWidth;
	event.height = newHeight;
	Deliver(window, event);
}
