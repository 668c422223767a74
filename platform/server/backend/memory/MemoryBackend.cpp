/*
 * Requests from the server only change records in fWindows, and fLock guards these together with
 * the cursor and the wake-up and hold flags, so other threads may inspect or steer the display
 * meanwhile. Two condition variables share that lock: one ends the sleep in WaitEvent, the other
 * lets a held CreateWindow go on.
 */
#include "server/backend/memory/MemoryBackend.h"

#include <atomic>
#include <chrono>

#include "server/backend/DisplayScale.h"

namespace {

std::atomic<int32> sChosenScale{0};

} // namespace

void MemoryBackend::ChooseScale(int32 scale)
{
	// Out of range counts as no choice, so 5 has the same effect as 0.
	sChosenScale = scale >= 1 && scale <= display_scale::kLargest ? scale : 0;
}

bool MemoryBackend::Open(std::string*)
{
	int32 chosen = sChosenScale;
	// Asked even when a scale was chosen, so an unusable KIVREL_SCALE is still reported.
	int32 requested = display_scale::Override();
	fScale = chosen != 0 ? chosen : (requested != 0 ? requested : 1);
	return true;
}

void MemoryBackend::Close()
{
	std::lock_guard<std::mutex> guard(fLock);
	fWindows.clear();
}

BackendRect MemoryBackend::ScreenFrame() const
{
	return BackendRect{0, 0, kScreenWidth - 1, kScreenHeight - 1};
}

void MemoryBackend::CreateWindow(server_window_id id, const BackendWindow& window)
{
	std::unique_lock<std::mutex> guard(fLock);
	// Waiting gives up fLock, so the other methods keep working and HoldWindowCreation can lift
	// the hold.
	fCreationReleased.wait(guard, [this] { return !fCreationHeld; });
	fWindows[id].settings = window;
	fCreated.push_back(id);
}

void MemoryBackend::HoldWindowCreation(bool hold)
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		fCreationHeld = hold;
	}
	// Wakes every waiter; after a new hold they find the flag set and sleep on.
	fCreationReleased.notify_all();
}

std::vector<server_window_id> MemoryBackend::CreatedWindows()
{
	std::lock_guard<std::mutex> guard(fLock);
	// A copy, which keeps the ids of windows destroyed since.
	return fCreated;
}

void MemoryBackend::DestroyWindow(server_window_id id)
{
	std::lock_guard<std::mutex> guard(fLock);
	fWindows.erase(id);
}

void MemoryBackend::SetWindowFrame(server_window_id id, BackendRect frame)
{
	std::lock_guard<std::mutex> guard(fLock);
	fWindows[id].settings.frame = frame;
}

void MemoryBackend::SetWindowTitle(server_window_id id, const std::string& title)
{
	std::lock_guard<std::mutex> guard(fLock);
	fWindows[id].settings.title = title;
}

void MemoryBackend::SetWindowStyle(server_window_id id, const BackendWindow& style)
{
	std::lock_guard<std::mutex> guard(fLock);
	// Only these two settings are taken over; frame and title have their own calls.
	fWindows[id].settings.decorated = style.decorated;
	fWindows[id].settings.resizable = style.resizable;
}

void MemoryBackend::ShowWindow(server_window_id id, bool show)
{
	std::lock_guard<std::mutex> guard(fLock);
	fWindows[id].shown = show;
}

void MemoryBackend::MinimizeWindow(server_window_id id, bool minimize)
{
	std::lock_guard<std::mutex> guard(fLock);
	fWindows[id].minimized = minimize;
}

void MemoryBackend::Restack(const std::vector<server_window_id>&) {}

void MemoryBackend::FocusWindow(server_window_id) {}

void MemoryBackend::Present(server_window_id, const uint32*, int32, int32, int32, BackendRect)
{
	// The server keeps the presented pixels of every window; a virtual screen has nothing more
	// to show them on.
}

void MemoryBackend::SetCursor(const ServerCursor* cursor)
{
	std::lock_guard<std::mutex> guard(fLock);
	// For null the old shape stays in fCursor, but this flag keeps ShownCursor from handing it
	// out.
	fCursorHasShape = cursor != nullptr;
	if (cursor != nullptr)
		fCursor = *cursor;
}

bool MemoryBackend::ShownCursor(ServerCursor* shape)
{
	std::lock_guard<std::mutex> guard(fLock);
	if (fCursorHasShape && shape != nullptr)
		*shape = fCursor;
	return fCursorHasShape;
}

bool MemoryBackend::WaitEvent(BackendEvent*, int32 timeoutMs)
{
	std::unique_lock<std::mutex> guard(fLock);
	// The flag remembers a Wake() that came before the wait, which then returns at once; several
	// wakes before it count as one.
	fWakeUp.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return fWoken; });
	fWoken = false;
	// False after a wake as after a timeout, with the event left untouched.
	return false;
}

void MemoryBackend::Wake()
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		// Set under the lock, so the wake cannot fall between the waiter's test of the flag and
		// its sleep.
		fWoken = true;
	}
	fWakeUp.notify_one();
}
