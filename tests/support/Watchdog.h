#pragma once

#include <chrono>

namespace kivrel_test {

// Aborts the whole process with a message after the given time; started once by the test main.
// KIVREL_TEST_WATCHDOG_SECONDS overrides the default (a slower sanitizer build may need more).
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
