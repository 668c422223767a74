#pragma once

// Waiting on a condition variable for a timeout in microseconds, as the kits count time.

#include <SupportDefs.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

// Beyond this a timeout means "never", which also keeps the clock arithmetic from overflowing.
constexpr bigtime_t kTimeoutMeaningNever = bigtime_t(1) << 52;

// Whether the condition held before the timeout passed.
template <typename Condition>
bool WaitWithTimeout(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                     bigtime_t timeout, Condition condition)
{
	if (timeout >= kTimeoutMeaningNever) {
		changed.wait(lock, condition);
		return true;
	}
	return changed.wait_for(lock, std::chrono::microseconds(timeout), condition);
}
