#pragma once

// A lock that records its owning thread and nests for it, with timeouts. It can be closed for
// good: waiters and later callers then fail. BLocker and the loopers' locks are made of it.

#include <OS.h>

#include <condition_variable>
#include <mutex>

class OwnerLock {
public:
	// B_OK; B_WOULD_BLOCK for a timeout of 0 and B_TIMED_OUT for another one; B_BAD_VALUE once
	// closed.
	status_t Lock(bigtime_t timeout);
	// Ignored unless the caller holds the lock.
	void Unlock() { UnlockFor(find_thread(nullptr)); }
	// Drops one level held by the given thread, if it holds the lock.
	void UnlockFor(thread_id thread);
	// Gives back every level the caller holds and returns how many those were.
	int32 UnlockCompletely();
	void Close();

	thread_id Owner() const;
	int32 Nesting() const;
	bool HeldByCaller() const;
	// The owner's nesting plus the threads waiting.
	int32 CountRequests() const;

private:
	mutable std::mutex fMutex;
	std::condition_variable fReleased;
	thread_id fOwner = -1;
	int32 fNesting = 0;
	int32 fWaiting = 0;
	bool fClosed = false;
};
