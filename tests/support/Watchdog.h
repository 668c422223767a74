#pragma once

#include <chrono>

namespace kivrel_test {

// How many times slower than a plain build this build runs the same work: the sanitizers' own
// bookkeeping makes long computations several times slower, and a deadline made for a plain
// build would end a test that is only slow.
#if defined(__SANITIZE_THREAD__)
constexpr int kSlowdown = 6;
#elif defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 3;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr int kSlowdown = 6;
#elif __has_feature(address_sanitizer)
constexpr int kSlowdown = 3;
#else
constexpr int kSlowdown = 1;
#endif
#else
constexpr int kSlowdown = 1;
#endif

// Aborts the whole process with a message after the given time; started once by the test main.
// KIVREL_TEST_WATCHDOG_SECONDS overrides the default, which is scaled by kSlowdown.
void StartProcessWatchdog(int seconds);
int WatchdogSecondsFromEnvironment(int fallback);

// Polls a condition until it holds or the time runs out; returns whether it held.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10));

} // namespace kivrel_test

#include <thread>

template <typename Condition>
bool kivrel_test::WaitUntil(Condition condition, std::chrono::milliseconds limit)
{
	auto deadline = std::chrono::steady_clock::now() + limit;
	while (!condition()) {
		if (std::chrono::steady_clock::now() >= deadline)
			return condition();
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return true;
}
