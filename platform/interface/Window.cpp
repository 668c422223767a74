/*
 * Creates, lists, shows, resizes and destroys windows, and keeps the local state of each in step
 * with the display server. Both constructors go through one setup routine that builds the
 * framebuffer and the root view, registers with the server and then lists the window; the
 * destructor undoes this. The first Show() starts the looper and a pulse thread, which only posts
 * messages, so views are pulsed on the window's own thread. Moves and resizes take the window's
 * lock, change the local frame first and then tell the server. The process-wide list has a lock of
 * its own, because other threads search it while windows come and go.
 */
#include <Window.h>

#include <AppDefs.h>
#include <Autolock.h>
#include <Message.h>
#include <OS.h>
#include <Screen.h>
#include <View.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "WindowServerLink.h"
#include "WindowSurface.h"
#include "server/ServerConnection.h"

namespace {

// The list of windows is never destroyed: a window's thread may still be ending while the
// process exits and runs the static destructors.
std::mutex& sWindowsLock = *new std::mutex;
// Guarded by sWindowsLock and kept in order of creation. A window enters at the end of Init() and
// leaves in its destructor, so one that is quitting is still in here and has to be skipped by its
// fEnding flag.
std::vector<BWindow*>& sWindows = *new std::vector<BWindow*>;
// Counts the windows between their first Quit() and the end of their destructor body.
std::atomic<int32> sWindowsEnding{0};

constexpr rgb_color kWindowBackground = {216, 216, 216, 255};

window_look LookFor(window_type type)
{
	switch (type) {
	case B_DOCUMENT_WINDOW:
		return B_DOCUMENT_WINDOW_LOOK;
	case B_MODAL_WINDOW:
		return B_MODAL_WINDOW_LOOK;
	case B_BORDERED_WINDOW:
		return B_BORDERED_WINDOW_LOOK;
	case B_FLOATING_WINDOW:
		return B_FLOATING_WINDOW_LOOK;
	default:
		return B_TITLED_WINDOW_LOOK;
	}
}

window_feel FeelFor(window_type type)
{
	switch (type) {
	case B_MODAL_WINDOW:
		return B_MODAL_APP_WINDOW_FEEL;
	case B_FLOATING_WINDOW:
		return B_FLOATING_APP_WINDOW_FEEL;
	default:
		return B_NORMAL_WINDOW_FEEL;
	}
}

// Frames are kept on whole pixels, since the framebuffer's size is cut to integers from them.
BRect Rounded(BRect frame)
{
	return BRect(std::round(frame.left), std::round(frame.top), std::round(frame.right),
	             std::round(frame.bottom));
}

} // namespace

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32)
    : BLooper(title)
{
	Init(frame, title, LookFor(type), FeelFor(type), flags);
}

BWindow::BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
                 uint32)
    : BLooper(title)
{
	Init(frame, title, look, feel, flags);
}

// The order matters: Bounds() needs fFrame, ApplySize() needs both the surface and the top view,
// and the server is given the link, which must exist by then.
void BWindow::Init(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags)
{
	fSurface = std::make_unique<WindowSurface>();
	fTitle = title != nullptr ? title : "";
	fFrame = Rounded(frame);
	// A frame with its edges the wrong way round shrinks to width and height 0 at its left top,
	// which still covers one pixel.
	if (!fFrame.IsValid())
		fFrame = BRect(fFrame.left, fFrame.top, fFrame.left, fFrame.top);
	fLook = look;
	fFeel = feel;
	fFlags = flags;
	fTopView = new BView(Bounds(), "top view", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	fTopView->SetViewColor(kWindowBackground);
	fTopView->AttachTo(this);
	// The size does not change here; the call is made to allocate the framebuffer and mark all of
	// it for painting.
	ApplySize(fFrame.Width(), fFrame.Height());
	fLink = std::make_unique<WindowServerLink>(this);
	ServerWindowSettings settings;
	settings.title = fTitle;
	settings.frame = ToServer(fFrame);
	settings.look = fLook;
	settings.feel = fFeel;
	settings.flags = fFlags;
	fServerId = ServerConnection::AddWindow(fLink.get(), settings);
	// Listed last: other threads may look at the window from now on.
	std::lock_guard<std::mutex> guard(sWindowsLock);
	sWindows.push_back(this);
}

BWindow::~BWindow()
{
	// The pulse thread posts to this window, so it has to be finished before anything is taken
	// down.
	StopPulse();
	// The server was given a bare pointer to fLink, so the window is removed there while fLink
	// still exists.
	ServerConnection::RemoveWindow(fServerId);
	{
		std::lock_guard<std::mutex> guard(sWindowsLock);
		sWindows.erase(std::remove(sWindows.begin(), sWindows.end(), this), sWindows.end());
	}
	// Detaching calls back into the window to clear its view pointers, so it happens while the
	// window's members are still alive.
	fTopView->DetachFromWindow();
	delete fTopView;
	fTopView = nullptr;
	// Only a window that went through Quit() was counted; one deleted directly must not lower the
	// count.
	if (fEnding)
		sWindowsEnding--;
}

void BWindow::Quit()
{
	// The exchange lets a repeated Quit() count the window only once.
	if (!fEnding.exchange(true))
		sWindowsEnding++;
	BLooper::Quit();
}

bool BWindow::AnyWindowEnding()
{
	return sWindowsEnding > 0;
}

// The pointers returned are not protected: a window may be deleted as soon as the lock is
// released. Callers on other threads should use AllWindowMessengers().
std::vector<BWindow*> BWindow::AllWindows()
{
	// Windows are read only under the list's lock: one may be deleted on its thread meanwhile.
	std::vector<std::pair<BWindow*, server_window_id>> listed;
	{
		std::lock_guard<std::mutex> guard(sWindowsLock);
		for (BWindow* window : sWindows) {
			if (!window->fEnding)
				listed.emplace_back(window, window->fServerId);
		}
	}
	// Ids the server does not list rank last, and the stable sort keeps those in creation order.
	// With the order {7, 3}, windows 3, 5, 7 get the ranks 1, 2, 0 and come out as 7, 3, 5. An
	// empty answer leaves creation order.
	if (std::vector<server_window_id> order = ServerConnection::FrontToBack(); !order.empty()) {
		auto rank = [&order](server_window_id id) {
			return std::find(order.begin(), order.end(), id) - order.begin();
		};
		std::stable_sort(listed.begin(), listed.end(), [&rank](const auto& a, const auto& b) {
			return rank(a.second) < rank(b.second);
		});
	}
	std::vector<BWindow*> windows;
	for (const auto& entry : listed)
		windows.push_back(entry.first);
	return windows;
}

std::vector<BMessenger> BWindow::AllWindowMessengers()
{
	std::vector<BMessenger> messengers;
	// Fetched before the lock is taken: AllWindows() locks the same mutex, which is not recursive.
	std::vector<BWindow*> order = AllWindows();
	std::lock_guard<std::mutex> guard(sWindowsLock);
	for (BWindow* window : order) {
		// Still listed means not yet being destroyed: the messenger can be made safely.
		if (std::find(sWindows.begin(), sWindows.end(), window) != sWindows.end())
			messengers.emplace_back(window);
	}
	return messengers;
}

BWindow* BWindow::FindByTitle(const char* title)
{
	if (title == nullptr)
		return nullptr;
	// Titles are compared under the lock, because SetTitle() changes them under it. Afterwards
	// only pointers are compared, and the first match in AllWindows() is the front-most.
	std::vector<BWindow*> candidates;
	{
		std::lock_guard<std::mutex> guard(sWindowsLock);
		for (BWindow* window : sWindows) {
			if (!window->fEnding && window->fTitle == title)
				candidates.push_back(window);
		}
	}
	for (BWindow* window : AllWindows()) {
		if (std::find(candidates.begin(), candidates.end(), window) != candidates.end())
			return window;
	}
	return nullptr;
}

// ---- showing, activation, frame

void BWindow::Show()
{
	// The level starts at 1, so one Show() brings it to 0. A Hide() before that makes it 2, and
	// the first Show() then returns without starting the thread.
	if (!fRunning) {
		// Before the first Show only the creating thread knows the window.
		if (--fShowLevel != 0)
			return;
		// Once Run() starts the thread the window may end and be freed on it at once, so all
		// that needs the window is done first.
		fRunning = true;
		InvalidateWindowRect(Bounds());
		StartPulse();
		server_window_id id = fServerId;
		Run();
		ServerConnection::ShowWindow(id, true);
		return;
	}
	if (!Lock())
		return;
	if (--fShowLevel == 0) {
		ServerConnection::ShowWindow(fServerId, true);
	}
	Unlock();
}

void BWindow::Hide()
{
	bool locked = fRunning && Lock();
	// Calls are counted: after two Hide() calls two Show() calls are needed. Extra Show() calls
	// count as well: at level -1, one Hide() only returns to 0 and the window stays visible.
	if (fShowLevel++ == 0) {
		ServerConnection::ShowWindow(fServerId, false);
	}
	if (locked)
		Unlock();
}

bool BWindow::IsHidden() const
{
	return fShowLevel > 0;
}

void BWindow::Activate(bool active)
{
	ServerConnection::ActivateWindow(fServerId, active);
}

bool BWindow::IsActive() const
{
	return ServerConnection::IsActive(fServerId);
}

bool BWindow::IsFront() const
{
	return ServerConnection::IsFront(fServerId);
}

void BWindow::Minimize(bool minimize)
{
	ServerConnection::MinimizeWindow(fServerId, minimize);
}

bool BWindow::IsMinimized() const
{
	return ServerConnection::IsMinimized(fServerId);
}

void BWindow::Zoom()
{
	BRect target;
	// A valid fZoomedFrom means the window is zoomed and holds the frame to go back to; a default
	// BRect is invalid and marks it as not zoomed.
	if (fZoomedFrom.IsValid()) {
		target = fZoomedFrom;
		fZoomedFrom = BRect();
	} else {
		fZoomedFrom = fFrame;
		// Within the work area and the window manager's frame, so that no edge is off-screen.
		target = ServerConnection::ZoomFrame(fServerId);
	}
	// Goes through the virtual overload, so a subclass can decide how the zoom is carried out.
	Zoom(target.LeftTop(), target.Width(), target.Height());
}

void BWindow::Zoom(BPoint origin, float width, float height)
{
	MoveTo(origin);
	ResizeTo(width, height);
}

void BWindow::MoveTo(BPoint leftTop)
{
	// A caller on another thread may not hold the lock; the frame is the window thread's too.
	BAutolock lock(this);
	if (!lock.IsLocked())
		return;
	// Rounded before the comparison, so a move from 10 to 10.3 changes nothing and sends nothing
	// to the server.
	leftTop = BPoint(std::round(leftTop.x), std::round(leftTop.y));
	if (leftTop == fFrame.LeftTop())
		return;
	fFrame.OffsetTo(leftTop);
	ServerConnection::MoveWindow(fServerId, leftTop);
}

void BWindow::MoveBy(float dx, float dy)
{
	MoveTo(fFrame.LeftTop() + BPoint(dx, dy));
}

void BWindow::ResizeTo(float width, float height)
{
	// Resizing replaces the framebuffer the window thread draws into: never without the lock.
	BAutolock lock(this);
	if (!lock.IsLocked())
		return;
	// Negative sizes become 0, the smallest size, which is one pixel.
	width = std::max(0.0f, std::round(width));
	height = std::max(0.0f, std::round(height));
	if (width == fFrame.Width() && height == fFrame.Height())
		return;
	ApplySize(width, height);
	ServerConnection::ResizeWindow(fServerId, width, height);
}

void BWindow::ResizeBy(float dx, float dy)
{
	ResizeTo(fFrame.Width() + dx, fFrame.Height() + dy);
}

BRect BWindow::Bounds() const
{
	return BRect(0, 0, fFrame.Width(), fFrame.Height());
}

// Expects the lock, or a window not yet running. The differences are taken before fFrame changes,
// as the top view is resized by them.
void BWindow::ApplySize(float width, float height)
{
	float dx = width - fFrame.Width();
	float dy = height - fFrame.Height();
	fFrame.right = fFrame.left + width;
	fFrame.bottom = fFrame.top + height;
	// Packed as alpha, red, green, blue: 216 is 0xd8, which gives 0xffd8d8d8.
	uint32 background = 0xff000000u | (kWindowBackground.red << 16) |
	                    (kWindowBackground.green << 8) | kWindowBackground.blue;
	// Rectangles include their right and bottom edges: a width of 99 covers the columns 0 to 99,
	// so 100 pixels are needed.
	fSurface->Resize(static_cast<int32>(width) + 1, static_cast<int32>(height) + 1, background);
	// The cached clip was worked out for the old size and must be computed again.
	fClipOwner = nullptr;
	if (fTopView->Bounds() != Bounds())
		fTopView->ResizeBy(dx, dy);
	InvalidateWindowRect(Bounds());
}

void BWindow::SetTitle(const char* title)
{
	{
		// FindByTitle() may be reading the title on another thread.
		std::lock_guard<std::mutex> guard(sWindowsLock);
		fTitle = title != nullptr ? title : "";
	}
	SetName(fTitle.c_str());
	ServerConnection::SetTitle(fServerId, fTitle);
}

status_t BWindow::SetFlags(uint32 flags)
{
	fFlags = flags;
	ServerConnection::SetFlags(fServerId, flags);
	return B_OK;
}

status_t BWindow::SetLook(window_look look)
{
	fLook = look;
	ServerConnection::SetLook(fServerId, look);
	return B_OK;
}

status_t BWindow::SetFeel(window_feel feel)
{
	fFeel = feel;
	ServerConnection::SetFeel(fServerId, feel);
	return B_OK;
}

status_t BWindow::AddToSubset(BWindow* window)
{
	if (window == nullptr)
		return B_BAD_VALUE;
	ServerConnection::AddToSubset(fServerId, window->fServerId);
	return B_OK;
}

void BWindow::SetOwner(BWindow* owner)
{
	// Id 0 stands for no owner.
	ServerConnection::SetOwner(fServerId, owner != nullptr ? owner->fServerId : 0);
}

status_t BWindow::RemoveFromSubset(BWindow* window)
{
	return window == nullptr ? B_BAD_VALUE : B_OK;
}

void BWindow::SetKeyboardGrab(bool grab)
{
	ServerConnection::SetKeyboardGrab(fServerId, grab);
}

// ---- views

void BWindow::AddChild(BView* child, BView* before)
{
	fTopView->AddChild(child, before);
}

bool BWindow::RemoveChild(BView* child)
{
	return fTopView->RemoveChild(child);
}

BView* BWindow::ChildAt(int32 index) const
{
	return fTopView->ChildAt(index);
}

int32 BWindow::CountChildren() const
{
	return fTopView->CountChildren();
}

BView* BWindow::FindView(const char* name) const
{
	return fTopView->FindView(name);
}

BView* BWindow::FindView(BPoint point) const
{
	// Walks down one level per round, trying the last child first, so a later sibling wins where
	// two overlap. The top view itself is not returned; a point over none of its children gives
	// null.
	BView* found = nullptr;
	BView* parent = fTopView;
	BPoint local = point;
	for (bool descended = true; descended;) {
		descended = false;
		for (auto child = parent->fChildren.rbegin(); child != parent->fChildren.rend(); ++child) {
			if ((*child)->fHideLevel == 0 && (*child)->fFrame.Contains(local)) {
				found = *child;
				// Into the child's scrolled coordinates: (50, 40) in a child at (20, 10) scrolled
				// to (0, 100) becomes (30, 130).
				local = local - found->fFrame.LeftTop() + found->fScroll;
				parent = found;
				descended = true;
				break;
			}
		}
	}
	return found;
}

void BWindow::ViewTreeChanged()
{
	fClipOwner = nullptr;
}

// Drops each pointer to the view, which may be deleted next. The cached clip goes whichever view
// it belonged to, since the area left to other views changes too.
void BWindow::ViewDetached(BView* view)
{
	if (fFocus == view)
		fFocus = nullptr;
	if (fMouseView == view)
		fMouseView = nullptr;
	if (fPressedView == view)
		fPressedView = nullptr;
	if (fCursorView == view)
		fCursorView = nullptr;
	fClipOwner = nullptr;
}

void BWindow::SetFocusView(BView* view, bool focus)
{
	if (focus) {
		if (fFocus == view)
			return;
		BView* previous = fFocus;
		// Set before the old view is told, so that if its MakeFocus(false) comes back here, it no
		// longer matches fFocus and the new focus stays.
		fFocus = view;
		if (previous != nullptr)
			previous->MakeFocus(false);
	} else if (fFocus == view) {
		fFocus = nullptr;
	}
}

// ---- pulse

void BWindow::SetPulseRate(bigtime_t rate)
{
	{
		std::lock_guard<std::mutex> guard(fPulseLock);
		fPulseRate = rate;
	}
	// Wakes the loop, which otherwise would sleep out the old interval, or forever if the rate was
	// 0.
	fPulseWake.notify_all();
}

void BWindow::StartPulse()
{
	fPulseThread = std::thread([this] { PulseLoop(); });
}

void BWindow::StopPulse()
{
	{
		std::lock_guard<std::mutex> guard(fPulseLock);
		fPulseStop = true;
	}
	fPulseWake.notify_all();
	// A thread cannot join itself, so on the pulse thread it is detached instead. A window that
	// was never shown has no thread and passes both tests.
	if (fPulseThread.joinable() && fPulseThread.get_id() != std::this_thread::get_id())
		fPulseThread.join();
	else if (fPulseThread.joinable())
		fPulseThread.detach();
}

void BWindow::PulseLoop()
{
	std::unique_lock<std::mutex> guard(fPulseLock);
	while (!fPulseStop) {
		bigtime_t rate = fPulseRate;
		if (rate <= 0) {
			// A rate of 0 or less turns pulsing off: sleep without a limit until the rate changes
			// or the loop is stopped.
			fPulseWake.wait(guard, [&] { return fPulseStop || fPulseRate != rate; });
			continue;
		}
		// True means stopped or given a new rate, so the loop starts over without a pulse; false
		// means the interval ran out. The default of 500000 microseconds gives two pulses a
		// second.
		bool interrupted = fPulseWake.wait_for(guard, std::chrono::microseconds(rate),
		                                       [&] { return fPulseStop || fPulseRate != rate; });
		if (interrupted)
			continue;
		// One pulse waits in the queue at most: a busy window is not flooded.
		if (!fPulsePending.exchange(true)) {
			// Released while posting, so that SetPulseRate() and StopPulse() do not have to wait
			// for the message queue.
			guard.unlock();
			PostMessage(B_PULSE);
			guard.lock();
		}
	}
}

void BWindow::HandlePulse()
{
	// Cleared before the views run, so the next pulse can be queued even while a slow Pulse() is
	// at work.
	fPulsePending = false;
	std::vector<BView*> pending = {fTopView};
	while (!pending.empty()) {
		BView* view = pending.front();
		pending.erase(pending.begin());
		if ((view->fFlags & B_PULSE_NEEDED) && !view->IsHidden())
			view->Pulse();
		if (view->fWindow != this)
			continue; // the pulse took it away
		// Children are queued after the view's own Pulse(), so the ones it has just added or
		// removed are taken into account.
		pending.insert(pending.end(), view->fChildren.begin(), view->fChildren.end());
	}
}

// ---- conversions

void BWindow::ConvertToScreen(BPoint* point) const
{
	*point = ConvertToScreen(*point);
}

// The window's frame is its content's place on the screen: with the left top at (100, 50), the
// point (5, 5) becomes (105, 55).
BPoint BWindow::ConvertToScreen(BPoint point) const
{
	return point + fFrame.LeftTop();
}

void BWindow::ConvertFromScreen(BPoint* point) const
{
	*point = ConvertFromScreen(*point);
}

BPoint BWindow::ConvertFromScreen(BPoint point) const
{
	return point - fFrame.LeftTop();
}

void BWindow::ConvertToScreen(BRect* rect) const
{
	*rect = ConvertToScreen(*rect);
}

BRect BWindow::ConvertToScreen(BRect rect) const
{
	return rect.OffsetByCopy(fFrame.left, fFrame.top);
}

void BWindow::ConvertFromScreen(BRect* rect) const
{
	*rect = ConvertFromScreen(*rect);
}

BRect BWindow::ConvertFromScreen(BRect rect) const
{
	return rect.OffsetByCopy(-fFrame.left, -fFrame.top);
}

// ---- hooks

void BWindow::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}

void BWindow::FrameMoved(BPoint) {}
void BWindow::FrameResized(float, float) {}
void BWindow::WindowActivated(bool) {}
