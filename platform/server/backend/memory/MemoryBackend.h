#pragma once

// The headless display: a 1024 × 768 virtual screen whose windows are plain records. It produces
// no events of its own; tests inject them through the server, exactly where a real backend's
// events enter. Its Wake() and WaitEvent() make the server thread sleep until there is work.
// Its scale is the one a test chose, else KIVREL_SCALE, else 1.

#include <condition_variable>
#include <map>
#include <mutex>

#include "server/ServerBackend.h"

class MemoryBackend : public ServerBackend {
public:
	static constexpr int32 kScreenWidth = 1024;
	static constexpr int32 kScreenHeight = 768;

	bool Open(std::string* whatIsMissing) override;
	void Close() override;
	BackendRect ScreenFrame() const override;
	int32 Scale() const override { return fScale; }
	// Any thread, before the server starts: the scale of the displays opened from then on
	// (1 … 4); 0 leaves it to KIVREL_SCALE again.
	static void ChooseScale(int32 scale);

	void CreateWindow(server_window_id id, const BackendWindow& window) override;
	void DestroyWindow(server_window_id id) override;
	void SetWindowFrame(server_window_id id, BackendRect frame) override;
	void SetWindowTitle(server_window_id id, const std::string& title) override;
	void SetWindowStyle(server_window_id id, const BackendWindow& style) override;
	void ShowWindow(server_window_id id, bool show) override;
	void MinimizeWindow(server_window_id id, bool minimize) override;
	void Restack(const std::vector<server_window_id>& frontToBack) override;
	void FocusWindow(server_window_id id) override;
	void Present(server_window_id id, const uint32* pixels, int32 width, int32 height,
	             int32 pixelsPerRow, BackendRect dirty) override;
	void SetCursor(const ServerCursor* cursor) override;

	bool WaitEvent(BackendEvent* event, int32 timeoutMs) override;
	void Wake() override;

	// The cursor shown last, into *shape; false for the system's arrow.
	bool ShownCursor(ServerCursor* shape);
	// Any thread: while held, CreateWindow waits, and the server thread with it, as behind a
	// slow display.
	void HoldWindowCreation(bool hold);
	// Every window created so far, in order.
	std::vector<server_window_id> CreatedWindows();

private:
	struct Window {
		BackendWindow settings;
		bool shown = false;
		bool minimized = false;
	};

	int32 fScale = 1;
	std::mutex fLock;
	std::condition_variable fWakeUp;
	bool fWoken = false;
	std::map<server_window_id, Window> fWindows;
	ServerCursor fCursor;
	bool fCursorHasShape = false;
	bool fCreationHeld = false;
	std::condition_variable fCreationReleased;
	std::vector<server_window_id> fCreated;
};
