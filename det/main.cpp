// kivrel-det: the value Kivrel shows for each matrix file, on the command line and with no
// display. See DetOptions.cpp for the options and the manual page for the whole story.
#include "DetOptions.h"
#include "MatrixInput.h"
#include "ProgressBar.h"

#include <ExpansionJob.h>
#include <KivrelVersion.h>
#include <RowsByZeros.h>
#include <zentil.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A calculation this long gets a bar on a terminal.
constexpr auto kQuietTime = std::chrono::seconds(1);
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// The application's value: its rows reordered as it does, then the expansion over workers that
// all take part. The bar, if any, is drawn from this thread while they work.
float Calculate(MatrixInput& input, const DetOptions& options, const std::string& name)
{
	ReorderRowsByZeros(input.entries.data(), input.dimension, &input.coefficient);
	ExpansionSettings settings;
	settings.workers = options.workers > 0
	                       ? options.workers
	                       : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
	settings.literal = options.literal;
	settings.memoryBudget = options.memory;
	ExpansionJob job(input.entries.data(), input.dimension, input.coefficient, settings);

	std::vector<std::thread> workers;
	for (int i = 0; i < job.Workers(); i++)
		workers.emplace_back([&job, i] { job.Work(i, [](int) {}); });
	ProgressBar bar(stderr, name);
	if (bar.Enabled()) {
		Clock::time_point start = Clock::now();
		while (!job.Completed() && !job.Stopped()) {
			std::this_thread::sleep_for(kRedrawInterval);
			if (Clock::now() - start >= kQuietTime && !job.Completed())
				bar.Show(job.FractionDone());
		}
		bar.Clear();
	}
	for (std::thread& worker : workers)
		worker.join();
	return job.Value();
}

std::string ValueText(float value, const DetOptions& options)
{
	std::string text = zentil::fStringOutOf(value, options.precision).String();
	if (options.hex) {
		std::uint32_t bits;
		std::memcpy(&bits, &value, sizeof bits);
		char hex[16];
		std::snprintf(hex, sizeof hex, " 0x%08x", bits);
		text += hex;
	}
	return text;
}

} // namespace

int main(int argc, char** argv)
{
	DetOptions options = DetOptions::Parse(std::vector<std::string>(argv, argv + argc));
	switch (options.action) {
	case DetOptions::Action::Help:
		std::fputs(DetOptions::Usage(), stdout);
		return std::fflush(stdout) == 0 ? 0 : 1;
	case DetOptions::Action::Version:
		std::printf("kivrel-det %s\n", KIVREL_VERSION);
		return std::fflush(stdout) == 0 ? 0 : 1;
	case DetOptions::Action::UsageError:
		std::fprintf(stderr, "kivrel-det: %s\n", options.error.c_str());
		std::fputs(DetOptions::Usage(), stderr);
		return 2;
	case DetOptions::Action::Calculate:
		break;
	}

	bool refused = false;
	bool named = options.files.size() > 1;
	for (const std::string& file : options.files) {
		MatrixInput input = MatrixInput::Read(file);
		if (!input.refusal.empty()) {
			std::fprintf(stderr, "kivrel-det: %s: %s\n", file.c_str(), input.refusal.c_str());
			refused = true;
			continue;
		}
		Clock::time_point start = Clock::now();
		float value = Calculate(input, options, file);
		std::chrono::duration<double> elapsed = Clock::now() - start;
		std::string text = ValueText(value, options);
		if (named)
			std::printf("%s: %s\n", file.c_str(), text.c_str());
		else
			std::printf("%s\n", text.c_str());
		std::fflush(stdout);
		if (options.time)
			std::fprintf(stderr, "kivrel-det: %s: %.6f s\n", file.c_str(), elapsed.count());
	}
	if (std::ferror(stdout))
		return 1;
	return refused ? 1 : 0;
}
