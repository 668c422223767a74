#pragma once

// Waiting for a condition in an end-to-end test, on either desktop.

#include <chrono>
#include <thread>

namespace kivrel_test {

// The limit is for what never comes: on a loaded machine a window can take many seconds to
// appear, be drawn or take the focus, and a poll returns as soon as it has.
inline constexpr std::chrono::seconds kPollLimit{30};

// True as soon as the condition holds, false once the limit has passed without it.
template <typename Condition>
bool PollUntil(Condition condition, std::chrono::milliseconds limit = kPollLimit)
{
	auto deadline = std::chrono::steady_clock::now() + limit;
	while (!condition()) {
		if (std::chrono::steady_clock::now() > deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	return true;
}

} // namespace kivrel_test
