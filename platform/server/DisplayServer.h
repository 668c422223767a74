#pragma once

// The display server: one thread that owns every call into the display backend, the stacking
// order, the active and the front window, modality, pointer capture, drag and drop, and the
// cursor. Windows call in from their own threads; the calls change the server's state under its
// lock and queue the backend work for the server thread, so nobody ever waits for the display.
// The server never takes a looper lock: it talks to windows only through ServerWindowClient.
//
// Its parts: DisplayServer.cpp holds the start and the thread, the windows' requests, stacking and
// activation, the answers and the test probe; DisplayServerDesktop.cpp what the display reports
// (input, the window manager's gestures, focus, exposes) and where a new window is placed.

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/DisplayPath.h"
#include "server/InputRouter.h"
#include "server/ServerBackend.h"
#include "server/ServerProbe.h"
#include "server/ServerWindow.h"
#include "server/WindowStack.h"

class DisplayServer : public ServerProbe, private InputRouterHost {
public:
	// Starts the server on the backend chosen in BackendRegistry; false (with what is missing) when
	// the display cannot be reached.
	static bool Start(std::string* whatIsMissing);
	static void Stop();
	// The running server, or null.
	static DisplayServer* Get();

	server_window_id AddWindow(ServerWindowClient* client, const ServerWindowSettings& settings);
	// After this returns the client is never called again.
	void RemoveWindow(server_window_id id);
	void ShowWindow(server_window_id id, bool show);
	void ActivateWindow(server_window_id id, bool active);
	void MinimizeWindow(server_window_id id, bool minimize);
	// The program's own moves and resizes: reported back to the window once, as Moved/Resized.
	void MoveWindow(server_window_id id, ServerPoint leftTop);
	void ResizeWindow(server_window_id id, float width, float height);
	void SetTitle(server_window_id id, const std::string& title);
	void SetLook(server_window_id id, uint32 look);
	void SetFeel(server_window_id id, uint32 feel);
	void SetFlags(server_window_id id, uint32 flags);
	void AddToSubset(server_window_id id, server_window_id member);
	// Kept above its owner by the display from its next show on; a modal window without one
	// belongs to the window in front when it is shown.
	void SetOwner(server_window_id id, server_window_id owner);
	void Present(server_window_id id, const uint32* pixels, int32 width, int32 height,
	             int32 pixelsPerRow, ServerRect dirty);
	// Null restores the system's arrow.
	void SetAppCursor(std::shared_ptr<const ServerCursor> cursor);
	// The cursor of the view under the pointer in this window; null for the application's.
	void SetWindowCursor(server_window_id id, std::shared_ptr<const ServerCursor> cursor);
	// Starts dragging `payload` with its outline (screen coordinates) following the pointer;
	// it is dropped on the window under the pointer when the buttons are released.
	void StartDrag(server_window_id source, ServerRect outline,
	               std::shared_ptr<const void> payload);
	// While set, keys go to this window whatever is active: an open menu, which never takes the
	// focus itself. The grab ends with the window or with another call.
	void SetKeyboardGrab(server_window_id id, bool grab);

	// The desktop's clipboard text, asked for each time (and kept when another program takes the
	// clipboard, where the display says so); a backend without a clipboard keeps the text the
	// program copied last.
	void SetClipboardText(const std::string& text);
	std::string ClipboardText();

	bool IsActive(server_window_id id);
	bool IsFront(server_window_id id);
	bool IsHidden(server_window_id id);
	bool IsMinimized(server_window_id id);
	ServerRect Frame(server_window_id id);
	// The content rectangle the window takes when zoomed.
	ServerRect ZoomFrame(server_window_id id);
	std::vector<server_window_id> FrontToBack();
	ServerRect ScreenFrame();
	// The backend's device pixels per unit, fixed while the server runs.
	int32 Scale() const { return fScale; }
	ServerPoint PointerPosition();
	uint32 PointerButtons();
	// No queued work and no event being handled.
	bool IsIdle() override;

private:
	// The backends to try in turn: the one a test selected, or the paths the environment gives.
	static std::vector<DisplayPath> PathsToTry();

	// The test hooks: reached only through ServerProbe.
	void Inject(const BackendEvent& event) override;
	uint64 FinishedWork() const override { return fFinishedWork; }
	bool IsDragging() override;
	bool ReadWindowPixels(server_window_id id, std::vector<uint32>* pixels, int32* width,
	                      int32* height) override;
	uint32 ReadScreenPixel(ServerPoint screenPoint) override;
	void ReadScreen(std::vector<uint32>* pixels, int32* width, int32* height) override;
	ServerBackend* Backend() override { return fBackend.get(); }

	explicit DisplayServer(std::unique_ptr<ServerBackend> backend);
	~DisplayServer() override;

	void Run();
	void Enqueue(std::function<void()> work);
	// Work for one window, dropped when the window is gone by the time it comes up: a window
	// opened and closed at once never reaches the display.
	void EnqueueFor(server_window_id id, std::function<void()> work);
	void RunQueuedWork();
	void HandleBackendEvent(const BackendEvent& event);

	// All below run with fLock held. What the input router asks of the server:
	ServerWindow* Find(server_window_id id) override;
	WindowStack& Stack() override { return fStack; }
	server_window_id ActiveWindow() const override { return fActive; }
	server_window_id KeyboardGrab() const override { return fKeyboardGrab; }
	void Deliver(ServerWindow* window, const ServerEvent& event) override;
	void ActivateForInput(ServerWindow* window, bool focusAlways) override;
	void Restack() override;
	void ForEachWindow(const std::function<void(ServerWindow*)>& visit) override;
	void QueueFlush(ServerWindow* window) override;
	void ShowCursor(std::shared_ptr<const ServerCursor> cursor) override;

	// Whether the backend is told to focus the window too: when it changes, always (a blocked
	// window was clicked, a window opens), or never (the backend reported the focus itself).
	enum class BackendFocus { IfChanged, Always, Never };
	void Activate(ServerWindow* window, BackendFocus focus = BackendFocus::IfChanged);
	void Cascade(ServerWindow* window);
	void ActivateFrontmost();
	void HandleUserMove(ServerWindow* window, ServerPoint outerLeftTop);
	void HandleUserResize(ServerWindow* window, int32 width, int32 height);
	void Flush(server_window_id id);

	std::unique_ptr<ServerBackend> fBackend;
	ServerRect fScreenFrame;
	int32 fScale = 1;
	std::thread fThread;
	std::atomic<bool> fQuitting{false};

	std::mutex fWorkLock;
	std::deque<std::function<void()>> fWork;
	std::atomic<int32> fPendingWork{0};
	std::atomic<uint64> fFinishedWork{0};

	std::mutex fLock;
	std::map<server_window_id, std::unique_ptr<ServerWindow>> fWindows;
	server_window_id fNextId = 1;
	WindowStack fStack;
	server_window_id fActive = 0;
	server_window_id fKeyboardGrab = 0;
	std::string fClipboard;
	std::vector<server_window_id> fShownOrder; // what the backend was last told

	InputRouter fRouter;
};
