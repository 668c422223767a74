#pragma once

// A window: a looper with its own thread from the first Show(), a tree of views, and a 32-bit
// framebuffer of its content that the views draw into. Invalidated parts are painted by one
// coalesced update message; what changed is handed to the display server at the end of every
// dispatched message, and at Sync() and Flush().
//
// Its parts: Window.cpp holds the window's life, its frame and settings, the view tree, focus and
// pulse; WindowDispatch.cpp the message dispatch, the coalesced update and the hand-over of the
// drawn pixels to the display server.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <InterfaceDefs.h>
#include <Looper.h>
#include <Messenger.h>
#include <Point.h>
#include <Rect.h>
#include <Region.h>

class BMenuBar;
class BMessage;
class BView;
class FramebufferPainter;
class WindowServerLink;
class WindowSurface;

class BWindow : public BLooper {
public:
	BWindow(BRect frame, const char* title, window_type type, uint32 flags,
	        uint32 workspace = B_CURRENT_WORKSPACE);
	BWindow(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags,
	        uint32 workspace = B_CURRENT_WORKSPACE);
	virtual ~BWindow();

	virtual void Show();
	virtual void Hide();
	bool IsHidden() const;
	// A quitting window leaves the application's list at once, even before it is deleted.
	void Quit() override;
	void Close() { Quit(); }
	void Activate(bool active = true);
	bool IsActive() const;
	bool IsFront() const;
	virtual void Minimize(bool minimize);
	bool IsMinimized() const;
	void Zoom();
	virtual void Zoom(BPoint origin, float width, float height);

	void MoveTo(BPoint leftTop);
	void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
	void MoveBy(float dx, float dy);
	void ResizeTo(float width, float height);
	void ResizeBy(float dx, float dy);
	BRect Frame() const { return fFrame; }
	BRect Bounds() const;

	void SetTitle(const char* title);
	const char* Title() const { return fTitle.c_str(); }
	status_t SetFlags(uint32 flags);
	uint32 Flags() const { return fFlags; }
	status_t SetLook(window_look look);
	window_look Look() const { return fLook; }
	status_t SetFeel(window_feel feel);
	window_feel Feel() const { return fFeel; }
	status_t AddToSubset(BWindow* window);
	status_t RemoveFromSubset(BWindow* window);
	// Ties this window to `owner` (null: to none) from its next Show() on: the desktop keeps it
	// above that window, as a window manager keeps a transient window above its parent.
	void SetOwner(BWindow* owner);

	void AddChild(BView* child, BView* before = nullptr);
	bool RemoveChild(BView* child);
	BView* ChildAt(int32 index) const;
	int32 CountChildren() const;
	BView* FindView(const char* name) const;
	// The deepest visible view under a point in window coordinates.
	BView* FindView(BPoint point) const;
	BView* CurrentFocus() const { return fFocus; }
	// The first menu bar among the window's views: F10 and the items' shortcuts work it.
	BMenuBar* KeyMenuBar() const;

	void SetPulseRate(bigtime_t rate);
	bigtime_t PulseRate() const { return fPulseRate; }

	void UpdateIfNeeded();
	void Sync();
	void Flush();
	void DisableUpdates() { fUpdatesDisabled++; }
	void EnableUpdates();

	void ConvertToScreen(BPoint* point) const;
	BPoint ConvertToScreen(BPoint point) const;
	void ConvertFromScreen(BPoint* point) const;
	BPoint ConvertFromScreen(BPoint point) const;
	void ConvertToScreen(BRect* rect) const;
	BRect ConvertToScreen(BRect rect) const;
	void ConvertFromScreen(BRect* rect) const;
	BRect ConvertFromScreen(BRect rect) const;

	virtual void DispatchMessage(BMessage* message, BHandler* target) override;
	virtual void MessageReceived(BMessage* message) override;
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void WindowActivated(bool active);

	// Platform-internal: the server's name for this window.
	int32 ServerId() const { return fServerId; }
	// Platform-internal, for pop-up menus: while grabbing, this window gets every key although
	// it never becomes the active window.
	void SetKeyboardGrab(bool grab);
	// Platform-internal: every window of the process, front first as the server stacks them.
	static std::vector<BWindow*> AllWindows();
	// Platform-internal: messengers to every window, front first, for code that must lock
	// windows another thread may be deleting.
	static std::vector<BMessenger> AllWindowMessengers();
	// Platform-internal: the front-most window with this title, or null.
	static BWindow* FindByTitle(const char* title);
	// Platform-internal, for the test driver: a window has been told to quit and its
	// destructors have not all run yet.
	static bool AnyWindowEnding();

private:
	friend class BView;
	friend class WindowServerLink;

	void Init(BRect frame, const char* title, window_look look, window_feel feel, uint32 flags);
	void HandleMouse(BMessage* message);
	void HandleMouseMoved(BMessage* message, BPoint where);
	void HandleKey(BMessage* message);
	bool HandleMenuKey(BMessage* message, const char* bytes);
	void HandleDrop(BMessage* message);
	void HandleResize(BMessage* message);
	void HandleMove(BMessage* message);
	void HandlePulse();
	void PaintUpdate();
	void PaintView(BView* view, const BRegion& update);
	void Present();
	void ApplySize(float width, float height);
	void SendViewTransit(BView* view, BPoint windowPoint, uint32 transit,
	                     const BMessage* dragMessage);
	void StartPulse();
	void StopPulse();
	void PulseLoop();

	// Called by the views.
	void ViewTreeChanged();
	void ViewDetached(BView* view);
	void SetFocusView(BView* view, bool focus);
	void InvalidateWindowRect(BRect rect);
	void InvalidateWindowRegion(const BRegion& region);
	void ClippingChanged() { fClipOwner = nullptr; }
	FramebufferPainter* PainterFor(BView* view);
	void DrewInto(BRect windowRect);
	void StartDrag(const BMessage& message, BRect screenOutline);
	void ViewCursorChanged(BView* view);
	void UpdateCursorFor(BPoint windowPoint);

	std::string fTitle;
	BRect fFrame;
	window_look fLook = B_TITLED_WINDOW_LOOK;
	window_feel fFeel = B_NORMAL_WINDOW_FEEL;
	uint32 fFlags = 0;
	BView* fTopView = nullptr;
	BView* fFocus = nullptr;
	BView* fMouseView = nullptr;   // the view under the pointer
	BView* fPressedView = nullptr; // the view that got the mouse-down, until the release
	BView* fCursorView = nullptr;
	int32 fShowLevel = 1;
	bool fRunning = false;
	std::unique_ptr<WindowServerLink> fLink;
	int32 fServerId = 0;

	std::unique_ptr<WindowSurface> fSurface;
	BView* fClipOwner = nullptr;
	BRegion fClip;
	BRegion fDirty; // waiting for an update
	bool fUpdatePending = false;
	bool fInUpdate = false;
	BRegion fUpdateRegion; // being painted
	int32 fUpdatesDisabled = 0;
	BRect fZoomedFrom;

	bigtime_t fPulseRate = 500000;
	std::thread fPulseThread;
	std::mutex fPulseLock;
	std::condition_variable fPulseWake;
	bool fPulseStop = false;
	std::atomic<bool> fPulsePending{false};
	std::atomic<bool> fEnding{false};
};
