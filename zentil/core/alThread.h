#pragma once

// Owns one kernel thread, which receives the alThread itself as its argument.

#include <OS.h>

#include <atomic>

class alThread
{
public:
	alThread(int32 (*thread_function)(void*), const char* thread_name, bool autoresume,
	         int32 priority);
	// Kills the thread only while it still exists.
	~alThread();

	void Suspend();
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
};
