#pragma once

#include <SupportDefs.h>

#include <condition_variable>
#include <mutex>
#include <string>

// A lock that its owning thread may take again; each Lock needs its Unlock.
class BLocker
{
public:
	BLocker();
	explicit BLocker(const char* name);
	explicit BLocker(bool benaphoreStyle);
	BLocker(const char* name, bool benaphoreStyle);
	virtual ~BLocker();

	BLocker(const BLocker&) = delete;
	BLocker& operator=(const BLocker&) = delete;

	status_t InitCheck() const { return B_OK; }
	const char* Name() const { return fName.c_str(); }

	bool Lock();
	// B_OK, B_TIMED_OUT, or B_WOULD_BLOCK for a timeout of 0.
	status_t LockWithTimeout(bigtime_t timeout);
	// Ignored unless the caller holds the lock.
	void Unlock();

	// The holder's id, or -1 when free.
	thread_id LockingThread() const;
	// Whether the calling thread holds the lock.
	bool IsLocked() const;
	// How often the holder has taken the lock without giving it back.
	int32 CountLocks() const;
	// The holder's nesting plus the threads waiting for it.
	int32 CountLockRequests() const;

private:
	std::string fName;
	mutable std::mutex fMutex;
	std::condition_variable fReleased;
	thread_id fOwner = -1;
	int32 fNesting = 0;
	int32 fWaiting = 0;
};
