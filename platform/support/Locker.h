#pragma once

#include <OwnerLock.h>
#include <SupportDefs.h>

#include <string>

// A lock that its owning thread may take again; each Lock needs its Unlock.
class BLocker {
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

	bool Lock() { return fLock.Lock(B_INFINITE_TIMEOUT) == B_OK; }
	// B_OK, B_TIMED_OUT, or B_WOULD_BLOCK for a timeout of 0.
	status_t LockWithTimeout(bigtime_t timeout) { return fLock.Lock(timeout); }
	// Ignored unless the caller holds the lock.
	void Unlock() { fLock.Unlock(); }

	// The holder's id, or -1 when free.
	thread_id LockingThread() const { return fLock.Owner(); }
	// Whether the calling thread holds the lock.
	bool IsLocked() const { return fLock.HeldByCaller(); }
	// How often the holder has taken the lock without giving it back.
	int32 CountLocks() const { return fLock.Nesting(); }
	// The holder's nesting plus the threads waiting for it.
	int32 CountLockRequests() const { return fLock.CountRequests(); }

private:
	std::string fName;
	OwnerLock fLock;
};
