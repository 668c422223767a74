#include "Locker.h"

#include <OS.h>

#include <chrono>

namespace {

constexpr bigtime_t kForever = bigtime_t(1) << 52;

} // namespace

BLocker::BLocker() : BLocker("some BLocker", true) {}

BLocker::BLocker(const char* name) : BLocker(name, true) {}

BLocker::BLocker(bool benaphoreStyle) : BLocker("some BLocker", benaphoreStyle) {}

BLocker::BLocker(const char* name, bool) : fName(name != nullptr ? name : "") {}

BLocker::~BLocker() = default;

bool BLocker::Lock()
{
	return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BLocker::LockWithTimeout(bigtime_t timeout)
{
	thread_id self = find_thread(nullptr);
	std::unique_lock<std::mutex> lock(fMutex);
	if (fOwner == self) {
		fNesting++;
		return B_OK;
	}
	if (fOwner != -1) {
		if (timeout <= 0)
			return B_WOULD_BLOCK;
		fWaiting++;
		auto isFree = [this] { return fOwner == -1; };
		// Beyond a few centuries a timeout means "never", and the clock arithmetic stays safe.
		if (timeout >= kForever) {
			fReleased.wait(lock, isFree);
		} else if (!fReleased.wait_for(lock, std::chrono::microseconds(timeout), isFree)) {
			fWaiting--;
			return B_TIMED_OUT;
		}
		fWaiting--;
	}
	fOwner = self;
	fNesting = 1;
	return B_OK;
}

void BLocker::Unlock()
{
	thread_id self = find_thread(nullptr);
	std::lock_guard<std::mutex> lock(fMutex);
	if (fOwner != self)
		return;
	if (--fNesting == 0) {
		fOwner = -1;
		fReleased.notify_one();
	}
}

thread_id BLocker::LockingThread() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fOwner;
}

bool BLocker::IsLocked() const
{
	thread_id self = find_thread(nullptr);
	std::lock_guard<std::mutex> lock(fMutex);
	return fOwner == self;
}

int32 BLocker::CountLocks() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fNesting;
}

int32 BLocker::CountLockRequests() const
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fNesting + fWaiting;
}
