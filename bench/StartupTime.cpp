// From process start to the first window's pixels on the screen, under a private Xvfb with a
// window manager: starts tests/e2e/programs/FirstPixels and times it until it reports that its
// first present reached the display. Needs the test programs built next to the benchmarks.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "../tests/e2e/XSession.h"

namespace {

std::string ProbePath()
{
	char executable[4096];
	ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
	executable[length > 0 ? length : 0] = '\0';
	std::string path = executable;
	path = path.substr(0, path.rfind('/'));
	return path.substr(0, path.rfind('/') + 1) + "tests/FirstPixels";
}

void ProcessStartToFirstPixels(benchmark::State& state)
{
	kivrel_test::XSession session;
	std::string reason;
	if (!session.Start(&reason)) {
		state.SkipWithError(reason.c_str());
		return;
	}
	std::string output = "/tmp/kivrel-first-pixels-" + std::to_string(getpid()) + ".txt";
	for (auto _ : state) {
		auto start = std::chrono::steady_clock::now();
		pid_t probe = session.Launch(ProbePath(), output);
		// Polled finely: the time measured is a few tens of milliseconds.
		bool presented = false;
		auto deadline = start + std::chrono::seconds(10);
		while (!presented && std::chrono::steady_clock::now() < deadline) {
			char buffer[64] = {};
			int fd = open(output.c_str(), O_RDONLY);
			ssize_t got = fd >= 0 ? read(fd, buffer, sizeof(buffer) - 1) : 0;
			if (fd >= 0)
				close(fd);
			presented = got > 0 && std::string(buffer).find("presented") != std::string::npos;
			if (!presented)
				usleep(200);
		}
		auto elapsed = std::chrono::steady_clock::now() - start;
		state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
		session.End(probe);
		if (!presented) {
			state.SkipWithError("the probe never presented");
			break;
		}
	}
	unlink(output.c_str());
}

} // namespace

BENCHMARK(ProcessStartToFirstPixels)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
