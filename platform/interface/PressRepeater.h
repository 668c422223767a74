#pragma once

// Repeats a held press the way desktop toolkits do: after a first delay, a message to the
// target at every interval until stopped. The messages are only offered, never waited for, so
// the target's thread can stop the repeater at any time without a deadlock.

#include <condition_variable>
#include <mutex>
#include <thread>

#include <Message.h>
#include <Messenger.h>
#include <OS.h>

class PressRepeater {
public:
	PressRepeater() = default;
	~PressRepeater();
	PressRepeater(const PressRepeater&) = delete;
	PressRepeater& operator=(const PressRepeater&) = delete;

	// Starts anew; a repeat already running ends first.
	void Start(BMessenger target, const BMessage& message, bigtime_t firstDelay,
	           bigtime_t interval);
	// Returns when no further message will be sent.
	void Stop();
	bool IsRunning() const { return fThread.joinable(); }

private:
	void Run(BMessenger target, BMessage message, bigtime_t firstDelay, bigtime_t interval);

	std::thread fThread;
	std::mutex fLock;
	std::condition_variable fWake;
	bool fStopping = false;
};
