// kivrel-det: the value Kivrel shows for each matrix file, on the command line and with no
// display. See DetOptions.cpp for the options and the manual page for the whole story.
#include "DetOptions.h"
#include "DetRecord.h"
#include "MatrixInput.h"
#include "ProgressBar.h"

#include <ExpansionJob.h>
#include <KivrelVersion.h>
#include <ReferenceCalculation.h>
#include <RowsByZeros.h>
#include <zentil.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A calculation this long gets a bar on a terminal.
constexpr auto kQuietTime = std::chrono::seconds(1);
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// Draws the bar from this thread until `done`, once the work has run past the quiet time.
template <typename Done, typename Fraction>
void ShowProgress(const std::string& name, Done done, Fraction fraction)
{
	ProgressBar bar(stderr, name);
	if (!bar.Enabled())
		return;
	Clock::time_point start = Clock::now();
	while (!done()) {
		std::this_thread::sleep_for(kRedrawInterval);
		if (Clock::now() - start >= kQuietTime && !done())
			bar.Show(fraction());
	}
	bar.Clear();
}

// The application's value over workers that all take part: as many as can be started, and the
// calling thread itself when not even one can.
void Expand(ExpansionJob& job, const std::string& name, DetRecord* record)
{
	std::vector<std::thread> workers;
	// Reserved first, so that no thread is ever started into a vector that then cannot grow.
	workers.reserve(static_cast<std::size_t>(job.Workers()));
	for (int i = 0; i < job.Workers(); i++) {
		try {
			workers.emplace_back([&job, i] { job.Work(i, [](int) {}); });
		} catch (const std::system_error&) {
			break;
		}
	}
	if (workers.empty())
		job.Work(0, [](int) {});
	else
		ShowProgress(
		    name, [&job] { return job.Completed() || job.Stopped(); },
		    [&job] { return job.FractionDone(); });
	for (std::thread& worker : workers)
		worker.join();
	record->value = job.Value();
	record->way = job.MethodName();
}

// Reorders the rows as the application does, then the expansion, and the exact value beside it
// when asked for.
void Calculate(MatrixInput& input, const DetOptions& options, DetRecord* record)
{
	ReorderRowsByZeros(input.entries.data(), input.dimension, &input.coefficient);
	record->dimension = input.dimension;
	ExpansionSettings settings;
	settings.workers = options.workers > 0
	                       ? options.workers
	                       : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
	settings.literal = options.literal;
	settings.memoryBudget = options.memory;

	std::unique_ptr<ReferenceCalculation> reference;
	bool referenceThread = false;
	if (options.reference) {
		std::size_t budget =
		    options.memory != 0 ? options.memory : ExpansionJob::DefaultMemoryBudget();
		std::size_t share =
		    ReferenceCalculation::BudgetShare(input.entries.data(), input.dimension, budget);
		settings.memoryBudget = budget - share;
		ReferenceLimits limits = ReferenceCalculation::LimitsWithin(share, budget);
		limits.seconds = options.referenceSeconds;
		reference = std::make_unique<ReferenceCalculation>(input.entries.data(), input.dimension,
		                                                   input.coefficient, limits);
		referenceThread = reference->Start();
	}
	Clock::time_point start = Clock::now();
	{
		ExpansionJob job(input.entries.data(), input.dimension, input.coefficient, settings);
		Expand(job, record->file, record);
	}
	std::chrono::duration<double> elapsed = Clock::now() - start;
	record->seconds = elapsed.count();
	if (!reference)
		return;
	if (referenceThread)
		ShowProgress(
		    record->file + " (exact value)", [&reference] { return reference->Ended(); },
		    [&reference] { return reference->FractionDone(); });
	else
		reference->RunHere();
	reference->Wait();
	elapsed = Clock::now() - start;
	record->hasReference = true;
	record->referenceSeconds = elapsed.count();
	record->verdict = JudgeValue(record->value, record->Text(options.precision), options.precision,
	                             reference->Result());
}

DetRecord Compute(const std::string& file, const DetOptions& options)
{
	DetRecord record;
	record.file = file;
	try {
		MatrixInput input = MatrixInput::Read(file);
		if (!input.refusal.empty()) {
			record.error = input.refusal;
			return record;
		}
		Calculate(input, options, &record);
	} catch (const std::bad_alloc&) {
		record.error = "there is not enough memory for it";
	} catch (const std::exception& failure) {
		record.error = failure.what();
	}
	return record;
}

int Run(const DetOptions& options)
{
	bool refused = false;
	DetRecordWriter writer(stdout, options);
	writer.Begin();
	for (const std::string& file : options.files) {
		DetRecord record = Compute(file, options);
		refused = refused || !record.error.empty();
		writer.Write(record);
	}
	if (std::fflush(stdout) != 0 || std::ferror(stdout))
		return 1;
	return refused ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
	try {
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
		return Run(options);
	} catch (const std::bad_alloc&) {
		std::fputs("kivrel-det: there is not enough memory to go on\n", stderr);
	} catch (const std::exception& failure) {
		std::fprintf(stderr, "kivrel-det: %s\n", failure.what());
	} catch (...) {
		std::fputs("kivrel-det: an unknown error ended the run\n", stderr);
	}
	return 1;
}
