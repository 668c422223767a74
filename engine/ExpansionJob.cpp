#include "ExpansionJob.h"

#include "ExpansionMethod.h"
#include "LiteralExpansion.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

// The progress of the whole job in fixed-point units, so that steps follow the work exactly.
const long long kAllUnits = 1LL << 40;

// A worker with nothing to claim looks again this often, so that a stop is seen in time even
// if its wake-up is missed.
const auto kIdleWait = std::chrono::milliseconds(5);

}  // namespace

ExpansionJob::ExpansionJob(const float* matrixX, int nX, float koeffizient,
	ExpansionSettings settingsX)
	: n(nX < 1 ? 1 : nX), settings(settingsX), methodName("literal")
{
	if (settings.workers < 1)
		settings.workers = 1;
	if (settings.memoryBudget == 0)
		settings.memoryBudget = DefaultMemoryBudget();
	matrix.assign(matrixX, matrixX + static_cast<std::size_t>(n) * n);
	method = std::make_unique<LiteralExpansion>(matrix, n, koeffizient);
}

ExpansionJob::~ExpansionJob() = default;

std::size_t ExpansionJob::DefaultMemoryBudget()
{
	const std::size_t gibibyte = std::size_t(1) << 30;
	long pages = sysconf(_SC_PHYS_PAGES);
	long pageSize = sysconf(_SC_PAGE_SIZE);
	if (pages <= 0 || pageSize <= 0)
		return gibibyte;
	std::size_t quarter = static_cast<std::size_t>(pages) / 4 * static_cast<std::size_t>(pageSize);
	return std::min(gibibyte, quarter);
}

int ExpansionJob::Workers() const
{
	return settings.workers;
}

const char* ExpansionJob::MethodName() const
{
	return methodName;
}

void ExpansionJob::Stop()
{
	stop.store(true);
	changed.notify_all();
}

bool ExpansionJob::Stopped() const
{
	return stop.load();
}

bool ExpansionJob::Completed() const
{
	std::lock_guard<std::mutex> guard(mutex);
	return finished && !stop.load() && returned >= settings.workers;
}

float ExpansionJob::Value() const
{
	std::lock_guard<std::mutex> guard(mutex);
	return value;
}

double ExpansionJob::FractionDone() const
{
	return fraction.load(std::memory_order_relaxed);
}

// Called with the mutex held: the steps that the units done so far have earned and nobody has
// been given yet. The last step waits for the value.
int ExpansionJob::TakeSteps()
{
	int target = n;
	if (!finished) {
		target = static_cast<int>(static_cast<__int128>(units) * n / kAllUnits);
		target = std::min(target, n - 1);
	}
	int steps = std::max(0, target - stepsGiven);
	stepsGiven += steps;
	fraction.store(finished ? 1.0 : static_cast<double>(units) / kAllUnits,
		std::memory_order_relaxed);
	return steps;
}

void ExpansionJob::Work(int, const std::function<void(int steps)>& progress)
{
	std::unique_lock<std::mutex> lock(mutex);
	active++;
	auto report = [&](int steps) {
		if (steps > 0 && progress) {
			lock.unlock();
			progress(steps);
			lock.lock();
		}
	};
	while (!stop.load() && !finished) {
		if (stageReady && nextChunk < chunks) {
			long chunk = nextChunk++;
			lock.unlock();
			method->RunChunk(chunk, stop);
			lock.lock();
			if (stop.load())
				break;
			doneChunks++;
			long long doneUnits = static_cast<long long>(
				(static_cast<__int128>(stageUnits) * doneChunks + chunks - 1) / chunks);
			units = std::max(units, stageBase + doneUnits);
			if (doneChunks == chunks)
				stageReady = false;
			report(TakeSteps());
			continue;
		}
		if (!stageReady && !advancing) {
			// This worker prepares the next stage; the others wait for it.
			advancing = true;
			lock.unlock();
			ExpansionStage stage;
			bool more = method->NextStage(&stage, stop);
			lock.lock();
			advancing = false;
			if (stop.load())
				break;
			if (!more) {
				value = method->Value();
				finished = true;
				changed.notify_all();
				report(TakeSteps());
				break;
			}
			stageBase = units;
			stageUnits = std::clamp(static_cast<long long>(std::llround(stage.share * kAllUnits)),
				0LL, kAllUnits - units);
			chunks = stage.chunks;
			nextChunk = 0;
			doneChunks = 0;
			stageReady = chunks > 0;
			if (!stageReady)
				units += stageUnits;
			changed.notify_all();
			continue;
		}
		changed.wait_for(lock, kIdleWait);
	}
	active--;
	returned++;
	// A stopped job gives its memory back as soon as no worker is inside it.
	if (stop.load() && active == 0)
		method.reset();
}

float EvaluateExpansion(const float* matrix, int n, float koeffizient, ExpansionSettings settings)
{
	ExpansionJob job(matrix, n, koeffizient, settings);
	std::vector<std::thread> threads;
	for (int i = 1; i < job.Workers(); i++)
		threads.emplace_back([&job, i] { job.Work(i, nullptr); });
	job.Work(0, nullptr);
	for (std::thread& thread : threads)
		thread.join();
	return job.Value();
}
