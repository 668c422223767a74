#pragma once

// Owns one kernel thread, which receives the alThread itself as its argument.

#include <OS.h>

#include <atomic>
#include <memory>

class alThread {
public:
	alThread(int32 (*thread_function)(void*), const char* thread_name, bool autoresume,
	         int32 priority);
	// Raises stop, interrupts the thread's blocking kernel calls and waits until its function has
	// returned, so that the function never outlives the object it was given. A thread never
	// resumed is killed before it runs. Called from the thread's own function, it only raises
	// stop: the object is gone when the function returns.
	~alThread();

	// Holds a thread that has not run yet. A running thread cannot be stopped where it is on this
	// platform: the call then returns B_BAD_THREAD_STATE and the thread goes on.
	status_t Suspend();
	void Resume();
	// Waits until the thread has ended; its exit value is discarded.
	void WaitFor();
	// Reads the signal flag and lowers it.
	bool Sync();

	// The owner raises it, the thread function polls it; atomic so that the poll sees the write.
	std::atomic<bool> stop;
	// The spawned thread, or the spawn's error code.
	thread_id ThisThread;
	bool successful;
	// Raised by the constructor and again by the thread function; lowered by Sync.
	std::atomic<bool> syncsign;
	void* DataSource;

private:
	struct Run;
	static int32 Enter(void* data);

	int32 (*fFunction)(void*);
	// Shared with the running thread, which still reports its end through it after the owner is
	// gone (a function that deletes its own alThread).
	std::shared_ptr<Run> fRun;
};
