/*
 * Repeats a message from a thread of its own. Start ends the old thread before launching a new
 * one, and Stop raises fStopping under fLock, wakes the sleeper and joins it.
 */
#include "PressRepeater.h"

#include <chrono>

PressRepeater::~PressRepeater()
{
	Stop();
}

void PressRepeater::Start(BMessenger target, const BMessage& message, bigtime_t firstDelay,
                          bigtime_t interval)
{
	Stop();
	fStopping = false;
	fThread = std::thread(&PressRepeater::Run, this, target, message, firstDelay, interval);
}

void PressRepeater::Stop()
{
	if (!fThread.joinable())
		return;
	{
		std::lock_guard<std::mutex> guard(fLock);
		fStopping = true;
	}
	fWake.notify_all();
	fThread.join();
}

void PressRepeater::Run(BMessenger target, BMessage message, bigtime_t firstDelay,
                        bigtime_t interval)
{
	auto wait = std::chrono::microseconds(firstDelay);
	std::unique_lock<std::mutex> guard(fLock);
	while (!fWake.wait_for(guard, wait, [this] { return fStopping; })) {
		// The send runs without the lock, so Stop can raise the flag meanwhile; the next wait sees
		// it at once.
		guard.unlock();
		// A full queue skips a beat; a target that is gone ends the repeat.
		status_t sent = target.SendMessage(&message, nullptr, 0);
		guard.lock();
		if (sent == B_BAD_PORT_ID || sent == B_BAD_HANDLER)
			return;
		wait = std::chrono::microseconds(interval);
	}
}
