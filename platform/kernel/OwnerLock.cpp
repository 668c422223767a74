/*
 * Builds a nesting lock from an owner id and a level count; fMutex guards these fields only
 * briefly and is not held while a caller owns the lock. Lock takes a free lock, adds a level for
 * its owner, or waits on fReleased until the last level is given back or Close is called. Closing
 * is final.
 */
#include "OwnerLock.h"

#include "TimedWait.h"

status_t OwnerLock::Lock(bigtime_t timeout)
{
	// Asked before fMutex is taken, because find_thread may lock the kernel mutex.
	thread_id self = find_thread(nullptr);
	std::unique_lock<std::mutex> lock(fMutex);
	if (fClosed)
		return B_BAD_VALUE;
	if (fOwner == self) {
		fNesting++;
		return B_OK;
	}
	if (fOwner != -1) {
		if (timeout <= 0)
			return B_WOULD_BLOCK;
		fWaiting++;
		bool free =
		    WaitWithTimeout(fReleased, lock, timeout, [this] { return fClosed || fOwner == -1; });
		fWaiting--;
		// Tested before the wait's result, since closing also ends the wait.
		if (fClosed)
			return B_BAD_VALUE;
		if (!free)
			return B_TIMED_OUT;
	}
	fOwner = self;
	fNesting = 1;
	return B_OK;
}

void OwnerLock::UnlockFor(thread_id thread)
{
	std::lock_guard<std::mutex> lock(fMutex);
	if (fOwner != thread || fNesting == 0)
		return;
	if (--fNesting == 0) {
		fOwner = -1;
		fReleased.notify_one();
	}
}

int32 OwnerLock::UnlockCompletely()
{
	thread_id self = find_thread(nullptr);
	std::lock_guard<std::mutex> lock(fMutex);
	if (fOwner != self)
		return 0;
	int32 levels = fNesting;
	fNesting = 0;
	fOwner = -1;
	fReleased.notify_one();
	return levels;
}

void OwnerLock::Close()
{
	std::lock_guard<std::mutex> lock(fMutex);
	fClosed = true;
	fOwner = -1;
	fNesting = 0;
	fReleased.notify_all();
}

thread_id OwnerLock::Owner() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fOwner;
}

int32 OwnerLock::Nesting() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fNesting;
}

bool OwnerLock::HeldByCaller() const
{
	thread_id self = find_thread(nullptr);
	std::lock_guard<std::mutex> lock(fMutex);
	return fOwner == self;
}

int32 OwnerLock::CountRequests() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fNesting + fWaiting;
}
