/*
 * Each message that reaches a recording looper or handler becomes a Delivery in the receiver's own
 * log. The looper's thread writes while the test's thread reads, so a mutex guards the log. Tests
 * wait for a count, then take a copy. A looper's log goes with it, so it must be read before Quit.
 */
#pragma once

// A looper and a handler that record what reaches them, for the looper and messenger tests.

#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include "Watchdog.h"

#include <atomic>
#include <mutex>
#include <vector>

struct Delivery {
	uint32 what;
	int32 number;
	thread_id thread;
	bool locked;
};

class DeliveryLog {
public:
	// Runs on the dispatching thread, so locked tells whether that thread holds the looper's lock.
	// A message without "n" is recorded as -1.
	void Record(BLooper* looper, BMessage* message)
	{
		std::lock_guard<std::mutex> lock(fMutex);
		fDeliveries.push_back(Delivery{message->what, message->GetInt32("n", -1),
		                               find_thread(nullptr), looper->IsLocked()});
	}
	std::vector<Delivery> Deliveries() const
	{
		std::lock_guard<std::mutex> lock(fMutex);
		return fDeliveries;
	}
	size_t Count() const
	{
		std::lock_guard<std::mutex> lock(fMutex);
		return fDeliveries.size();
	}
	bool WaitForCount(size_t count) const
	{
		// Count takes the mutex for each poll only, so recording can go on in between.
		return kivrel_test::WaitUntil([&] { return Count() >= count; });
	}

private:
	mutable std::mutex fMutex;
	std::vector<Delivery> fDeliveries;
};

class RecordingLooper : public BLooper {
public:
	explicit RecordingLooper(const char* name, std::atomic<int>* destructions = nullptr,
	                         int32 capacity = B_LOOPER_PORT_DEFAULT_CAPACITY)
	    : BLooper(name, B_NORMAL_PRIORITY, capacity), fDestructions(destructions)
	{
	}
	~RecordingLooper() override
	{
		// Runs before the BLooper part is destroyed. The counter must outlive the looper.
		if (fDestructions != nullptr)
			(*fDestructions)++;
	}
	void MessageReceived(BMessage* message) override { log.Record(this, message); }
	bool QuitRequested() override { return agreesToQuit; }

	DeliveryLog log;
	std::atomic<bool> agreesToQuit{true};

private:
	std::atomic<int>* fDestructions;
};

class RecordingHandler : public BHandler {
public:
	explicit RecordingHandler(const char* name) : BHandler(name) {}
	void MessageReceived(BMessage* message) override { log.Record(Looper(), message); }

	DeliveryLog log;
};

inline BMessage Numbered(uint32 what, int32 number)
{
	BMessage message(what);
	message.AddInt32("n", number);
	return message;
}

inline bool ThreadIsGone(thread_id thread)
{
	thread_info info;
	// Any other result, even another error, does not count as gone.
	return get_thread_info(thread, &info) == B_BAD_THREAD_ID;
}
