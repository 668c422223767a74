#pragma once

#include <Locker.h>

class BLooper;

// Holds a lock for the life of a scope. Check IsLocked(): taking the lock can fail (a looper
// that is gone).
class BAutolock {
public:
	explicit BAutolock(BLocker* locker);
	explicit BAutolock(BLocker& locker);
	explicit BAutolock(BLooper* looper);
	~BAutolock();

	BAutolock(const BAutolock&) = delete;
	BAutolock& operator=(const BAutolock&) = delete;

	bool IsLocked() const { return fIsLocked; }
	// Gives the lock back before the scope ends.
	void Unlock();

private:
	BLocker* fLocker = nullptr;
	BLooper* fLooper = nullptr;
	bool fIsLocked = false;
};
