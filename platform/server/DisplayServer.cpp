/*
 * Runs a program's one server thread and keeps the window state the program's other threads share
 * with it. Callers change windows under fLock and queue the matching backend call; the server
 * thread takes backend events and drains that queue in order, so apart from Wake the backend is
 * called there alone. Pixels go from Present into the window, and Flush composes them on the
 * server thread and hands them on. Helpers that take no lock themselves, such as Find, Activate,
 * QueueFlush and Restack, expect fLock to be held.
 */
#include "server/DisplayServer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>

#include "server/BackendRegistry.h"

namespace {

// Serialises Start and Stop. The pointer is atomic besides, so that Get can read it without
// waiting for a start or stop in progress.
std::mutex sInstanceLock;
std::atomic<DisplayServer*> sInstance{nullptr};

// How long the server thread sleeps when nothing happens; every request wakes it at once.
constexpr int32 kIdleWaitMs = 250;

// How long a request for the desktop's clipboard waits for the server thread; beyond the time
// the display itself gives a program that owns the text to answer.
constexpr std::chrono::seconds kClipboardPatience{5};

// What the headless screen shows where no window is.
constexpr uint32 kDesktopColor = 0xff336699;

// Reads the settings as they are now, so callers store a new look, feel or flag set before calling
// it. The frame is the outer one, border included, while settings.frame is the content alone.
BackendWindow NativeWindowFor(const ServerWindow& window)
{
	BackendWindow native;
	native.title = window.settings.title;
	native.frame = ToBackend(window.OuterFrame());
	uint32 look = window.settings.look;
	native.decorated = look != kServerBorderedLook && look != kServerNoBorderLook;
	native.resizable = (window.settings.flags & kServerNotResizable) == 0;
	native.acceptsFocus = window.AcceptsFocus();
	uint32 flags = window.settings.flags;
	bool modal = window.IsModal();
	native.dialog = modal;
	native.closable = (flags & kServerNotClosable) == 0;
	native.minimizable = !modal && (flags & kServerNotMinimizable) == 0;
	// Zooming changes the size, so a window marked kServerNotResizable cannot zoom even without
	// kServerNotZoomable. A modal window can neither zoom nor minimize, whatever its flags.
	native.zoomable = !modal && native.resizable && (flags & kServerNotZoomable) == 0;
	return native;
}

} // namespace

std::vector<DisplayPath> DisplayServer::PathsToTry()
{
	std::string selected = BackendRegistry::Selected();
	// Only "sdl" leaves the display to the environment; any other selected name becomes the single
	// path, with no fallback.
	if (selected != "sdl")
		return {DisplayPath{selected, "", selected}};
	DisplayPathChoice choice =
	    ChooseDisplayPaths([](const char* name) { return std::getenv(name); });
	if (!choice.warning.empty())
		std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, choice.warning.c_str());
	// No display named at all: SDL's X11 path says so in its own words.
	if (choice.paths.empty())
		choice.paths.push_back(DisplayPath{"sdl", "x11", "X11"});
	return choice.paths;
}

bool DisplayServer::Start(std::string* whatIsMissing)
{
	std::lock_guard<std::mutex> guard(sInstanceLock);
	// A second start is a success and leaves the running server as it is.
	if (sInstance != nullptr)
		return true;
	std::vector<DisplayPath> paths = PathsToTry();
	auto* server = new DisplayServer(nullptr);
	// The backend is opened on the server thread, which owns it from then on. A path that
	// fails says so in one line and the next is tried.
	std::promise<bool> opened;
	std::string missing;
	// The lambda borrows locals of Start, which stay alive because Start blocks on the promise.
	// Once the promise is fulfilled the thread may use only `server` and its own `ok`.
	server->fThread = std::thread([server, &opened, &missing, &paths] {
		bool ok = false;
		for (size_t i = 0; i < paths.size() && !ok; i++) {
			server->fBackend = BackendRegistry::CreateFor(paths[i]);
			// Cleared for each attempt, so what Start finally reports is the last path's reason
			// and not a mixture. With a Wayland and an X11 path, a Wayland failure goes to stderr
			// and only the X11 reason reaches the caller.
			missing.clear();
			ok = server->fBackend != nullptr && server->fBackend->Open(&missing);
			if (!ok && i + 1 < paths.size()) {
				std::fprintf(stderr, "%s: cannot use the %s (%s); trying %s\n",
				             program_invocation_short_name, paths[i].display.c_str(),
				             missing.c_str(), paths[i + 1].display.c_str());
			}
			if (!ok)
				server->fBackend.reset();
			if (!ok && i + 1 == paths.size() && paths[i].backend == "wayland")
				missing = "no display: cannot open a window on the " + paths[i].display + " (" +
				          missing + ")";
		}
		if (ok) {
			// Written before the promise is fulfilled, so whoever gets the server from Start's
			// success already sees the real frame and scale. A backend scale of 0 becomes 1, and
			// one of 6 becomes 4.
			server->fScreenFrame = FromBackend(server->fBackend->ScreenFrame());
			server->fScale = std::clamp(server->fBackend->Scale(), 1, 4);
		}
		opened.set_value(ok);
		if (ok)
			server->Run();
	});
	if (!opened.get_future().get()) {
		// Joining first leaves no joinable thread, so the destructor skips its shutdown branch,
		// which would call Wake on a null backend.
		server->fThread.join();
		server->fBackend.reset();
		delete server;
		if (whatIsMissing != nullptr)
			*whatIsMissing = missing;
		return false;
	}
	// Published only after the backend has opened, so Get never gives a server that is still
	// starting.
	sInstance = server;
	return true;
}

void DisplayServer::Stop()
{
	std::lock_guard<std::mutex> guard(sInstanceLock);
	// Taken out before the deletion, so Get already returns null while the server thread winds
	// down.
	DisplayServer* server = sInstance.exchange(nullptr);
	delete server;
}

DisplayServer* DisplayServer::Get()
{
	return sInstance;
}

// The running server seen through its ServerProbe side, or null when none runs.
ServerProbe* ServerProbe::Get()
{
	return DisplayServer::Get();
}

DisplayServer::DisplayServer(std::unique_ptr<ServerBackend> backend)
    : fBackend(std::move(backend)), fRouter(*this)
{
}

DisplayServer::~DisplayServer()
{
	if (fThread.joinable()) {
		// Set before the wake-up, so that the woken loop finds it; in the other order the loop
		// could go back to sleep for up to kIdleWaitMs.
		fQuitting = true;
		fBackend->Wake();
		fThread.join();
	}
}

void DisplayServer::Run()
{
	// One backend event at most, then the whole queue, on every turn. The timeout only bounds the
	// sleep, as Enqueue wakes the backend for new work.
	while (!fQuitting) {
		BackendEvent event;
		if (fBackend->WaitEvent(&event, kIdleWaitMs)) {
			// An event counts as pending work while it is handled, so IsIdle stays false until its
			// effects, including anything it queued, are done.
			fPendingWork++;
			HandleBackendEvent(event);
			fFinishedWork++;
			fPendingWork--;
		}
		RunQueuedWork();
	}
	// Work queued before the quit still runs: it may destroy a native window, hold a removed
	// window's pixels or fulfil a promise someone waits for.
	RunQueuedWork();
	{
		std::lock_guard<std::mutex> guard(fLock);
		// Windows the program never removed are destroyed here, while the backend is still open
		// and on the thread that owns it.
		for (auto& entry : fWindows)
			fBackend->DestroyWindow(entry.first);
		fWindows.clear();
	}
	fBackend->Close();
}

void DisplayServer::Enqueue(std::function<void()> work)
{
	// Counted before it is queued. Counting afterwards would let IsIdle report true with work
	// waiting, or let the server thread finish the work and take the count below zero.
	fPendingWork++;
	{
		std::lock_guard<std::mutex> guard(fWorkLock);
		fWork.push_back(std::move(work));
	}
	fBackend->Wake();
}

// Queues work that is dropped if the window is gone by the time its turn comes.
void DisplayServer::EnqueueFor(server_window_id id, std::function<void()> work)
{
	Enqueue([this, id, work = std::move(work)] {
		{
			// The lock covers the check alone, so the backend is not called under it. A removal
			// just after the check does no harm: it queues DestroyWindow behind this work, so the
			// native window still exists here.
			std::lock_guard<std::mutex> guard(fLock);
			if (Find(id) == nullptr)
				return;
		}
		work();
	});
}

void DisplayServer::RunQueuedWork()
{
	for (;;) {
		std::function<void()> work;
		{
			std::lock_guard<std::mutex> guard(fWorkLock);
			if (fWork.empty())
				return;
			// Moved out and run with fWorkLock released, because work may itself call Enqueue,
			// which takes that lock.
			work = std::move(fWork.front());
			fWork.pop_front();
		}
		work();
		// Finished rises before pending falls, so a reader that sees the server idle also sees
		// this work counted as finished.
		fFinishedWork++;
		fPendingWork--;
	}
}

bool DisplayServer::IsIdle()
{
	return fPendingWork == 0;
}

// Null for an unknown id, 0 included, since callers use 0 for "no window". The pointer is good
// only while the caller holds fLock.
ServerWindow* DisplayServer::Find(server_window_id id)
{
	auto found = fWindows.find(id);
	return found == fWindows.end() ? nullptr : found->second.get();
}

// Runs the client's handler on the calling thread, and the callers here hold fLock. That mutex is
// not recursive, so a handler that called straight back into a locking method would deadlock.
void DisplayServer::Deliver(ServerWindow* window, const ServerEvent& event)
{
	if (window != nullptr && window->Client() != nullptr)
		window->Client()->HandleServerEvent(event);
}

server_window_id DisplayServer::AddWindow(ServerWindowClient* client,
                                          const ServerWindowSettings& settings)
{
	std::lock_guard<std::mutex> guard(fLock);
	server_window_id id = fNextId++;
	auto window = std::make_unique<ServerWindow>(id, client, settings, fScale);
	BackendWindow native = NativeWindowFor(*window);
	fStack.Add(window.get());
	fWindows[id] = std::move(window);
	// Queued under the same lock that hands out the id, so no later call for this window can get
	// ahead of its creation. The window is not shown until ShowWindow.
	EnqueueFor(id, [this, id, native] { fBackend->CreateWindow(id, native); });
	return id;
}

void DisplayServer::RemoveWindow(server_window_id id)
{
	std::lock_guard<std::mutex> guard(fLock);
	ServerWindow* window = Find(id);
	if (window == nullptr)
		return;
	fStack.Remove(window);
	// The server thread may be presenting this window's pixels outside the lock: the window
	// is freed there, after the work queued before its removal.
	std::shared_ptr<ServerWindow> retired(std::move(fWindows[id]));
	// Erased before the destruction is queued, so work still waiting from EnqueueFor finds no
	// window and is skipped.
	fWindows.erase(id);
	fRouter.Forget(id);
	if (fKeyboardGrab == id)
		fKeyboardGrab = 0;
	// The capture keeps the pixels alive until the backend has let go of the window. It is a
	// shared pointer because std::function needs a closure it can copy.
	Enqueue([this, id, retired] { fBackend->DestroyWindow(id); });
	if (fActive == id) {
		// Cleared first, so a removed window gets no deactivation event, and Activate has nothing
		// to do when no other window can take over.
		fActive = 0;
		ActivateFrontmost();
	}
	Restack();
}

void DisplayServer::ShowWindow(server_window_id id, bool show)
{
	std::lock_guard<std::mutex> guard(fLock);
	ServerWindow* window = Find(id);
	if (window == nullptr || window->shown == show)
		return;
	window->shown = show;
	// Only the first showing places the window; hiding it and showing it again keeps its position.
	if (show && !window->everShown) {
		window->everShown = true;
		Cascade(window);
	}
	// An owner that is gone, hidden or minimized counts as none, which lets a modal window look
	// for another below.
	ServerWindow* owner = show ? Find(window->owner) : nullptr;
	if (owner != nullptr && !owner->Visible())
		owner = nullptr;
	if (owner != nullptr && window->IsModal()) {
		// A box that belongs to a window opens over that window, whichever was in front.
		fStack.Raise(owner);
		EnqueueFor(owner->Id(), [this, ownerId = owner->Id()] { fBackend->FocusWindow(ownerId); });
	}
	if (show && owner == nullptr && window->IsModal()) {
		// A dialog of no window in particular belongs to the one in front.
		for (ServerWindow* other : fStack.FrontToBack()) {
			if (other != window && other->Visible() && other->Layer() == 0) {
				owner = other;
				break;
			}
		}
	}
	if (show && (owner != nullptr || window->IsModal())) {
		// The window manager keeps the window above the one it belongs to.
		server_window_id ownerId = owner != nullptr ? owner->Id() : 0;
		// Queued ahead of ShowWindow, so the backend knows the owner before the window appears. A
		// modal window that found none passes 0.
		EnqueueFor(id, [this, id, ownerId] { fBackend->SetOwner(id, ownerId); });
	}
	EnqueueFor(id, [this, id, show] { fBackend->ShowWindow(id, show); });
	if (show) {
		// After the owner's raise above, so the window ends up in front of it.
		fStack.Raise(window);
		// Pixels that came while the window was hidden were composed but not shown: the
		// whole window is presented right after it is mapped.
		window->MarkDirty(ServerRect(0, 0, 1e6, 1e6));
		QueueFlush(window);
		if (window->AcceptsFocus())
			Activate(window, BackendFocus::Always);
	} else if (fActive == id) {
		ActivateFrontmost();
	}
	Restack();
}

void DisplayServer::ActivateWindow(server_window_id id, bool active)
{
	std::lock_guard<std::mutex> guard(fLock);
	ServerWindow* window = Find(id);
	if (window == nullptr || !window->Visible())
		return;
	if (active) {
		// While a modal window blocks the others, the window asked for is raised but the
		// activation goes to the modal one.
		ServerWindow* modal = fStack.BlockingModal();
		fStack.Raise(window);
		Activate(modal != nullptr && modal != window ? modal : window);
	} else if (fActive == id) {
		ServerWindow* none = nullptr;
		Activate(none);
	}
	Restack();
}

void DisplayServer::MinimizeWindow(server_window_id id, bool minimize)
{
	std::lock_guard<std::mutex> guard(fLock);
	ServerWindow* window = Find(id);
	if (window == nullptr || window->minimized == minimize)
		return;
	window->minimized = minimize;
	EnqueueFor(id, [this, id, minimize] { fBackend->MinimizeWindow(id, minimize); });
	if (minimize) {
		if (fActive == id)
			ActivateFrontmost();
	} else if (window->shown) {
		// Restoring a window the program has hidden changes only its state; raising, repainting
		// and activating wait for ShowWindow.
		fStack.Raise(window);
		window->MarkDirty(ServerRect(0, 0, 1e6, 1e6));
		QueueFlush(window);
		if (window->AcceptsFocus())
			Activate(window);
	}
	Restack();
}

void DisplayServer::MoveWindow(server_window_id id, ServerPoint leftTop)
{
	std::lock_guard<std::mutex> guard(fLock);
	ServerWindow* window = Find(id);
	if (window == nullptr)
		return;
	ServerRect frame = window->settings.frame;
	// Whole units only: a move to 10.4, 20.6 lands on 10, 21. A move that rounds to the present
	// place ends below without an event or a backend call.
	frame.OffsetTo(std::round(leftTop.x), std::round(leftTop.y));
	if (frame == window->settings.frame)
		return;
	window->settings.frame = frame;
	ServerRect outer = window->OuterFrame();
	// Records the outer corner this call asks for, which differs from the content corner by the
	// border. The oldest goes once there are more than 16.
	window->programMoves.push_back(outer.LeftTop());
	if (window->programMoves.size() > 16)
		window->programMoves.pop_front();
	EnqueueFor(id, [this, id, outer] { fBackend->SetWindowFrame(id, ToBackend(outer)); });
	// The client is told at once, before the backend has acted, and gets the content's corner
	// rather than the outer one.
	ServerEvent event;
	event.kind = ServerEventKind::Moved;
	event.origin = frame.LeftTop();
	event.byProgram = true;
	Deliver(window, event);
}

void DisplayServer::ResizeWindow(server_window_id id, float width, float height)
{
	std::lock_guard<std::mutex> guard(fLock);
	ServerWindow* window = Find(id);
	if (window == nullptr)
		return;
	ServerRect frame = window->settings.frame;
	// Edges are inclusive, so a width of 0 is one pixel column, and negative sizes stop there.
	// With left 50, a width of 299.4 rounds to 299 and right becomes 349.
	frame.right = frame.left + std::max(0.0f, std::round(width));
	frame.bottom = frame.top + std::max(0.0f, std::round(height));
	if (frame == window->settings.frame)
		return;
	window->settings.frame = frame;
	ServerRect outer = window->OuterFrame();
	// Sizes are kept as pixel counts, hence the + 1: an outer frame from 50 to 349 counts as 300.
	window->programSizes.emplace_back(outer.IntegerWidth() + 1, outer.IntegerHeight() + 1);
	if (window->programSizes.size() > 16)
		window->programSizes.pop_front();
	EnqueueFor(id, [this, id, outer] { fBackend->SetWindowFrame(id, ToBackend(outer)); });
	QueueFlush(window);
	ServerEvent event;
	event.kind = ServerEventKind::Resized;
	event.width = frame.Width();
	event.height = frame.Height();
	event.byProgram = true;
	Deliver(window, event);
}

void DisplayServer::SetTitle(server_window_id id, const std::string& title)
{
	std::lock_guard<std::mutex> guard(fLock);
	ServerWindow* window = Find(id);
	if (window == nullptr)
		return;
	window->settings.title = title;
	EnqueueFor(id, [this, id, title] { fBackend->SetWindowTitle(id, title); });
}

void DisplayServer::SetLook(server_window_id id, uint32 look)
{
	std::lock_guard<std::mutex> guard(fLock);
	ServerWindow* window = Find(id);
	if (window == nullptr || window->settings.look == look)
		return;
	window->settings.look = look;
	BackendWindow native = NativeWindowFor(*window);
	// Style and frame travel in one piece of work, as the outer frame is computed again under the
	// new look.
	EnqueueFor(id, [this, id, native] {
		fBackend->SetWindowStyle(id, native);
		fBackend->SetWindowFrame(id, native.frame);
	});
	window->MarkDirty(ServerRect(0, 0, 1e6, 1e6));
	QueueFlush(window);
}

void DisplayServer::SetFeel(server_window_id id, uint32 feel)
{
	std::lock_guard<std::mutex> guard(fLock);
	ServerWindow* window = Find(id);
	if (window == nullptr)
		return;
	window->settings.feel = feel;
	BackendWindow native = NativeWindowFor(*window);
	EnqueueFor(id, [this, id, native] { fBackend->SetWindowStyle(id, native); });
	// A visible window that becomes modal takes the activation at once instead of waiting for its
	// next showing.
	if (window->Visible() && window->IsModal())
		Activate(window);
	Restack();
}

void DisplayServer::SetFlags(server_window_id id, uint32 flags)
{
	std::lock_guard<std::mutex> guard(fLock);
	ServerWindow* window = Find(id);
	if (window == nullptr)
		return;
	window->settings.flags = flags;
	BackendWindow native = NativeWindowFor(*window);
	EnqueueFor(id, [this, id, native] { fBackend->SetWindowStyle(id, native); });
}

void DisplayServer::AddToSubset(server_window_id id, server_window_id member)
{
	std::lock_guard<std::mutex> guard(fLock);
	ServerWindow* window = Find(id);
	if (window != nullptr && Find(member) != nullptr)
		window->subset.push_back(member);
}

void DisplayServer::SetOwner(server_window_id id, server_window_id owner)
{
	std::lock_guard<std::mutex> guard(fLock);
	// Only recorded: ShowWindow looks the id up and tells the backend. A window named as its own
	// owner is stored as having none.
	if (ServerWindow* window = Find(id))
		window->owner = owner != id ? owner : 0;
}

void DisplayServer::Present(server_window_id id, const uint32* pixels, int32 width, int32 height,
                            int32 pixelsPerRow, ServerRect dirty)
{
	std::lock_guard<std::mutex> guard(fLock);
	ServerWindow* window = Find(id);
	if (window == nullptr)
		return;
	window->StorePixels(pixels, width, height, pixelsPerRow, dirty);
	QueueFlush(window);
}

void DisplayServer::QueueFlush(ServerWindow* window)
{
	// Several Present calls before the server thread gets round to it share one Flush, which
	// composes everything stored by then.
	if (window->presentQueued)
		return;
	window->presentQueued = true;
	server_window_id id = window->Id();
	Enqueue([this, id] { Flush(id); });
}

void DisplayServer::Flush(server_window_id id)
{
	ServerRect changed;
	int32 width, height;
	const uint32* pixels;
	{
		std::lock_guard<std::mutex> guard(fLock);
		ServerWindow* window = Find(id);
		if (window == nullptr)
			return;
		// Cleared under the lock before composing, so pixels stored after this moment queue a new
		// flush and are not lost.
		window->presentQueued = false;
		// Composed even for a hidden window, which keeps ReadWindowPixels and ReadScreen up to
		// date; only the backend call is left out.
		changed = window->Compose(fRouter.DragOutline());
		width = window->composedWidth;
		height = window->composedHeight;
		pixels = window->composed.data();
		if (!changed.IsValid() || !window->shown)
			return;
	}
	// Only this thread writes `composed`, so it may be read here without the lock; a removal
	// leaves the window to be freed on this thread, behind this call.
	fBackend->Present(id, pixels, width, height, width, ToBackend(changed));
}

// Moves the active state to a window, or to none for null. With 3 active, activating 5 tells 3 it
// is inactive, sets fActive to 5, raises 5 and tells it that it is active.
void DisplayServer::Activate(ServerWindow* window, BackendFocus focus)
{
	server_window_id id = window != nullptr ? window->Id() : 0;
	// Always asks for the native focus even when the window is active already; IfChanged asks only
	// after a real change, further down.
	if (window != nullptr && focus == BackendFocus::Always)
		EnqueueFor(id, [this, id] { fBackend->FocusWindow(id); });
	if (id == fActive)
		return;
	ServerEvent event;
	event.kind = ServerEventKind::Activated;
	if (ServerWindow* old = Find(fActive)) {
		event.active = false;
		Deliver(old, event);
	}
	fActive = id;
	if (window != nullptr) {
		fStack.Raise(window);
		event.active = true;
		Deliver(window, event);
		if (focus == BackendFocus::IfChanged)
			EnqueueFor(id, [this, id] { fBackend->FocusWindow(id); });
	}
}

void DisplayServer::ActivateForInput(ServerWindow* window, bool focusAlways)
{
	Activate(window, focusAlways ? BackendFocus::Always : BackendFocus::IfChanged);
}

// The caller holds fLock, and `visit` must not add or remove windows, since the map is being
// walked.
void DisplayServer::ForEachWindow(const std::function<void(ServerWindow*)>& visit)
{
	for (auto& entry : fWindows)
		visit(entry.second.get());
}

void DisplayServer::ShowCursor(std::shared_ptr<const ServerCursor> cursor)
{
	// The capture keeps the cursor alive until the backend has taken it; a null one is passed on
	// as null.
	Enqueue([this, cursor] { fBackend->SetCursor(cursor.get()); });
}

void DisplayServer::ActivateFrontmost()
{
	// A blocking modal window comes before whatever window is in front; with neither, null leaves
	// nothing active.
	ServerWindow* modal = fStack.BlockingModal();
	Activate(modal != nullptr ? modal : fStack.FrontFocusable());
}

void DisplayServer::Restack()
{
	std::vector<server_window_id> order;
	for (ServerWindow* window : fStack.FrontToBack()) {
		if (window->Visible())
			order.push_back(window->Id());
	}
	// Callers ask freely after any change, and the backend hears only of a different order of
	// visible windows. Hiding 5 turns 3, 5 into 3 and is passed on; raising a window already in
	// front is not.
	if (order == fShownOrder)
		return;
	fShownOrder = order;
	Enqueue([this, order] { fBackend->Restack(order); });
}

bool DisplayServer::IsActive(server_window_id id)
{
	std::lock_guard<std::mutex> guard(fLock);
	return id != 0 && fActive == id;
}

bool DisplayServer::IsFront(server_window_id id)
{
	std::lock_guard<std::mutex> guard(fLock);
	ServerWindow* front = fStack.FrontWindow();
	return front != nullptr && front->Id() == id;
}

bool DisplayServer::IsHidden(server_window_id id)
{
	std::lock_guard<std::mutex> guard(fLock);
	ServerWindow* window = Find(id);
	// An unknown window counts as hidden, though IsMinimized below says false for one.
	return window == nullptr || !window->shown;
}

bool DisplayServer::IsMinimized(server_window_id id)
{
	std::lock_guard<std::mutex> guard(fLock);
	ServerWindow* window = Find(id);
	return window != nullptr && window->minimized;
}

ServerRect DisplayServer::Frame(server_window_id id)
{
	std::lock_guard<std::mutex> guard(fLock);
	ServerWindow* window = Find(id);
	return window != nullptr ? window->Frame() : ServerRect();
}

ServerRect DisplayServer::ZoomFrame(server_window_id id)
{
	std::lock_guard<std::mutex> guard(fLock);
	ServerWindow* window = Find(id);
	// The whole screen stands in when the window has no valid zoom frame, and for an unknown id.
	return window != nullptr && window->zoomFrame.IsValid() ? window->zoomFrame : fScreenFrame;
}

std::vector<server_window_id> DisplayServer::FrontToBack()
{
	std::lock_guard<std::mutex> guard(fLock);
	std::vector<server_window_id> order;
	for (ServerWindow* window : fStack.FrontToBack())
		order.push_back(window->Id());
	return order;
}

ServerRect DisplayServer::ScreenFrame()
{
	return fScreenFrame;
}

ServerPoint DisplayServer::PointerPosition()
{
	std::lock_guard<std::mutex> guard(fLock);
	return fRouter.Pointer();
}

uint32 DisplayServer::PointerButtons()
{
	std::lock_guard<std::mutex> guard(fLock);
	return fRouter.Buttons();
}

bool DisplayServer::IsDragging()
{
	std::lock_guard<std::mutex> guard(fLock);
	return fRouter.Dragging();
}

void DisplayServer::Inject(const BackendEvent& event)
{
	// Takes the same path as a real event, on the server thread and in turn with queued work, so
	// IsIdle stays false until it is handled.
	Enqueue([this, event] { HandleBackendEvent(event); });
}

bool DisplayServer::ReadWindowPixels(server_window_id id, std::vector<uint32>* pixels, int32* width,
                                     int32* height)
{
	std::lock_guard<std::mutex> guard(fLock);
	ServerWindow* window = Find(id);
	if (window == nullptr || window->composed.empty())
		return false;
	// The border is in units, the composed picture in pixels. A border of 1 at scale 2 takes 2
	// pixels from each side: 204 × 104 composed gives 200 × 100, and the first row starts at index
	// 2 · 204 + 2 = 410.
	int32 border = window->BorderWidth() * window->Scale();
	*width = window->composedWidth - 2 * border;
	*height = window->composedHeight - 2 * border;
	pixels->resize(static_cast<size_t>(*width) * *height);
	for (int32 y = 0; y < *height; y++) {
		const uint32* row =
		    &window->composed[static_cast<size_t>(y + border) * window->composedWidth + border];
		std::copy(row, row + *width, pixels->begin() + static_cast<size_t>(y) * *width);
	}
	return true;
}

uint32 DisplayServer::ReadScreenPixel(ServerPoint screenPoint)
{
	std::lock_guard<std::mutex> guard(fLock);
	// The pixel whose square holds the point: at a scale a unit holds several.
	ServerPoint unit(std::floor(screenPoint.x), std::floor(screenPoint.y));
	ServerWindow* window = fStack.WindowAt(unit);
	if (window == nullptr || window->composed.empty())
		return kDesktopColor;
	ServerRect outer = window->OuterFrame();
	// The fraction within a unit picks the pixel: at scale 2 with the window's left at 10, x =
	// 10.5 gives column 1, the second pixel of the first unit.
	int32 x = static_cast<int32>(std::floor((screenPoint.x - outer.left) * window->Scale()));
	int32 y = static_cast<int32>(std::floor((screenPoint.y - outer.top) * window->Scale()));
	if (x < 0 || y < 0 || x >= window->composedWidth || y >= window->composedHeight)
		return kDesktopColor;
	return window->composed[static_cast<size_t>(y) * window->composedWidth + x];
}

void DisplayServer::ReadScreen(std::vector<uint32>* pixels, int32* width, int32* height)
{
	std::lock_guard<std::mutex> guard(fLock);
	*width = (fScreenFrame.IntegerWidth() + 1) * fScale;
	*height = (fScreenFrame.IntegerHeight() + 1) * fScale;
	// Starts as bare desktop, which remains wherever no composed window is painted.
	pixels->assign(static_cast<size_t>(*width) * *height, kDesktopColor);
	std::vector<ServerWindow*> order = fStack.FrontToBack();
	// Back to front, so windows nearer the front overwrite those behind. Pixels are copied as they
	// are, without blending.
	for (auto it = order.rbegin(); it != order.rend(); ++it) {
		ServerWindow* window = *it;
		if (!window->Visible() || window->composed.empty())
			continue;
		ServerRect outer = window->OuterFrame();
		int32 left = static_cast<int32>(std::round(outer.left)) * fScale;
		int32 top = static_cast<int32>(std::round(outer.top)) * fScale;
		for (int32 y = 0; y < window->composedHeight; y++) {
			int32 sy = top + y;
			if (sy < 0 || sy >= *height)
				continue;
			for (int32 x = 0; x < window->composedWidth; x++) {
				// Parts off the screen are skipped: a left edge of -5 at scale 2 starts at -10, so
				// columns 0 to 9 fall away.
				int32 sx = left + x;
				if (sx >= 0 && sx < *width) {
					(*pixels)[static_cast<size_t>(sy) * *width + sx] =
					    window->composed[static_cast<size_t>(y) * window->composedWidth + x];
				}
			}
		}
	}
}

void DisplayServer::SetAppCursor(std::shared_ptr<const ServerCursor> cursor)
{
	std::lock_guard<std::mutex> guard(fLock);
	fRouter.SetAppCursor(std::move(cursor));
}

void DisplayServer::SetWindowCursor(server_window_id id, std::shared_ptr<const ServerCursor> cursor)
{
	std::lock_guard<std::mutex> guard(fLock);
	ServerWindow* window = Find(id);
	if (window == nullptr)
		return;
	window->viewCursor = std::move(cursor);
	// The pointer may be over this window already, so the cursor is worked out again without
	// waiting for it to move.
	fRouter.UpdateCursor();
}

void DisplayServer::StartDrag(server_window_id source, ServerRect outline,
                              std::shared_ptr<const void> payload)
{
	std::lock_guard<std::mutex> guard(fLock);
	fRouter.StartDrag(source, outline, std::move(payload));
}

void DisplayServer::SetKeyboardGrab(server_window_id id, bool grab)
{
	std::lock_guard<std::mutex> guard(fLock);
	// A new grab replaces the old one, but only the holder can release it: when 7 holds the grab,
	// a release by 4 changes nothing.
	if (grab && Find(id) != nullptr)
		fKeyboardGrab = id;
	else if (!grab && fKeyboardGrab == id)
		fKeyboardGrab = 0;
}

void DisplayServer::SetClipboardText(const std::string& text)
{
	std::lock_guard<std::mutex> guard(fLock);
	fClipboard = text;
	// Queued while fLock is held, so two threads setting text reach the backend in the same order
	// as they reached fClipboard.
	Enqueue([this, text] { fBackend->SetClipboardText(text); });
}

std::string DisplayServer::ClipboardText()
{
	// Another program may have copied while one of ours kept the focus, so the desktop is asked
	// each time, on the thread that owns the backend. A backend without a clipboard leaves the
	// text last known; one that does not answer in time gives none, rather than an old one.
	auto asked = std::make_shared<std::promise<void>>();
	// The work shares ownership of the promise because it may run after the wait has timed out and
	// this call has returned.
	std::future<void> answered = asked->get_future();
	Enqueue([this, asked] {
		std::string text;
		// The backend is asked without fLock, as the answer may take long and window calls would
		// stall meanwhile.
		if (fBackend->GetClipboardText(&text)) {
			std::lock_guard<std::mutex> guard(fLock);
			fClipboard = text;
		}
		asked->set_value();
	});
	// On the server thread itself waiting would block the very thread that must answer, so the
	// text last known is returned and the answer updates it later.
	if (std::this_thread::get_id() != fThread.get_id() &&
	    answered.wait_for(kClipboardPatience) != std::future_status::ready)
		return {};
	// Taken only after the wait: the queued work needs the same lock to store its answer.
	std::lock_guard<std::mutex> guard(fLock);
	return fClipboard;
}
