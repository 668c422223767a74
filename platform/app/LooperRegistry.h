#pragma once

// Every live looper by id, so that messengers reach loopers only while they exist; and what a
// test driver needs to know whether everything has settled. Platform-internal.

#include <SupportDefs.h>

#include <memory>
#include <string>
#include <vector>

class BLooper;
class LooperPort;

class LooperRegistry {
public:
	static int32 Add(BLooper* looper, const std::shared_ptr<LooperPort>& port);
	static void Remove(int32 id);
	// Null once the looper is gone.
	static std::shared_ptr<LooperPort> PortOf(int32 id);
	// The looper, or null; only safe to use while its lock is held or on its own thread.
	static BLooper* LooperOf(int32 id);
	static BLooper* LooperForThread(thread_id thread);

	// True when every running looper has an empty queue and is not dispatching (a looper
	// waiting in a platform modal loop counts as idle).
	static bool AllLoopersIdle();
	// Messages dispatched by all loopers since the start; it only grows.
	static uint64 DispatchedMessageCount();
	static std::vector<std::string> LiveLooperNames();

	// For the platform's modal loops (an alert's Go): while one waits on a looper's thread, that
	// looper counts as idle.
	static void BeginModalWait();
	static void EndModalWait();
	// Called by whoever ends the wait on `waiter`, before waking it: from then on the looper
	// counts as busy, so nobody sees it idle before it has resumed.
	static void ModalWaitAnswered(thread_id waiter);
};
