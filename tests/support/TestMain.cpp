// The main of every test program: GoogleTest plus a watchdog that ends the program with a clear
// line when it runs longer than allowed, so a deadlock fails in seconds instead of hanging a run.
#include "Watchdog.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	kivrel_test::StartProcessWatchdog(
	    kivrel_test::WatchdogSecondsFromEnvironment(100 * kivrel_test::kSlowdown));
	return RUN_ALL_TESTS();
}

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

void kivrel_test::StartProcessWatchdog(int seconds)
{
	std::thread([seconds] {
		std::this_thread::sleep_for(std::chrono::seconds(seconds));
		const char* test = "(between tests)";
		if (const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info())
			test = info->name();
		std::fprintf(stderr, "\nwatchdog: test program still running after %d s, in %s; aborting\n",
		             seconds, test);
		std::fflush(stderr);
		_exit(3);
	}).detach();
}

int kivrel_test::WatchdogSecondsFromEnvironment(int fallback)
{
	if (const char* value = std::getenv("KIVREL_TEST_WATCHDOG_SECONDS")) {
		int seconds = std::atoi(value);
		if (seconds > 0)
			return seconds;
	}
	return fallback;
}
