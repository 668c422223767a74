#include "ExpansionJob.h"

#include "CachedRecursion.h"
#include "DenseLayers.h"
#include "ExpansionMatrix.h"
#include "ExpansionMethod.h"
#include "LiteralExpansion.h"
#include "ReachableLayers.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <new>
#include <thread>

namespace {

// The progress of the whole job in fixed-point units, so that steps follow the work exactly.
const long long kAllUnits = 1LL << 40;

// A worker with nothing to claim looks again this often, so that a stop is seen in time even
// if its wake-up is missed.
const auto kIdleWait = std::chrono::milliseconds(5);

} // namespace

ExpansionJob::ExpansionJob(const float* elements, int nX, float koeffizient,
                           ExpansionSettings settingsX)
    : n(nX < 1 ? 1 : nX), settings(settingsX)
{
	if (settings.workers < 1)
		settings.workers = 1;
	if (settings.memoryBudget == 0)
		settings.memoryBudget = DefaultMemoryBudget();
	// An order below 1 reads nothing of the caller's array: it stands for the matrix [0].
	const float zero = 0;
	matrix = std::make_unique<ExpansionMatrix>(nX < 1 ? &zero : elements, n, koeffizient);
	std::size_t denseBytes = DenseLayers::PeakBytes(n);
	denseFits = denseBytes != 0 && denseBytes <= settings.memoryBudget;
	if (settings.literal)
		Begin(Way::literal);
	else if (settings.way == ExpansionWay::dense)
		Begin(denseFits ? Way::dense : Way::cached);
	else if (settings.way == ExpansionWay::reachable)
		Begin(Way::reachable);
	else if (settings.way == ExpansionWay::cached)
		Begin(Way::cached);
	else if (denseFits && (n <= 16 || matrix->NonzeroFraction() >= 0.7))
		Begin(Way::dense);
	else
		Begin(Way::reachable);
}

ExpansionJob::~ExpansionJob() = default;

void ExpansionJob::Begin(Way next)
{
	way = next;
	switch (way) {
	case Way::literal:
		method = std::make_unique<LiteralExpansion>(matrix->Elements(), n, matrix->Koeffizient());
		break;
	case Way::dense:
		method = std::make_unique<DenseLayers>(matrix->Elements(), n, matrix->Koeffizient());
		break;
	case Way::reachable: {
		// Where every minor would fit, the reachable ones are worth following only while they
		// are a small part of all of them: a set reached costs some ten times a dense one, and
		// finding out that there are too many must cost little beside the dense layers.
		std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
		if (denseFits)
			limit = (std::uint64_t(1) << n) / 256;
		method = std::make_unique<ReachableLayers>(*matrix, settings.memoryBudget, limit);
		break;
	}
	case Way::cached:
		method = std::make_unique<CachedRecursion>(*matrix, settings.memoryBudget);
		break;
	}
}

// The current way gave up for want of memory: the next one that can do the job.
void ExpansionJob::TakeNextWay()
{
	method.reset();
	bool failed = wayFailed.exchange(false);
	if (way == Way::reachable && denseFits) {
		Begin(Way::dense);
	} else {
		// Even the recursion failed to allocate: it tries again keeping nothing.
		if (way == Way::cached && failed)
			settings.memoryBudget = 1;
		Begin(Way::cached);
	}
}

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
	std::lock_guard<std::mutex> guard(mutex);
	switch (way) {
	case Way::literal:
		return "literal";
	case Way::dense:
		return "dense layers";
	case Way::reachable:
		return "reachable layers";
	case Way::cached:
		return "cached recursion";
	}
	return "";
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

// Called with the mutex held while chunks are left: the chunk that worker `index` runs next.
long ExpansionJob::ClaimChunk(int index)
{
	claimedChunks++;
	int runs = static_cast<int>(runNext.size());
	int own = ((index % runs) + runs) % runs;
	if (runNext[own] < runEnd[own])
		return runNext[own]++;
	int longest = own;
	for (int r = 0; r < runs; r++)
		if (runEnd[r] - runNext[r] > runEnd[longest] - runNext[longest])
			longest = r;
	return --runEnd[longest];
}

void ExpansionJob::Work(int index, const std::function<void(int steps)>& progress)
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
		if (stageReady && claimedChunks < chunks) {
			long chunk = ClaimChunk(index);
			lock.unlock();
			try {
				if (!wayFailed.load())
					method->RunChunk(chunk, stop);
			} catch (const std::bad_alloc&) {
				// The stage goes on to its end; then the job takes another way.
				wayFailed.store(true);
			}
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
			bool more = false;
			try {
				if (!wayFailed.load())
					more = method->NextStage(&stage, stop);
			} catch (const std::bad_alloc&) {
				wayFailed.store(true);
			}
			if (!stop.load() && (wayFailed.load() || (!more && method->GaveUp()))) {
				// Nobody else touches the method while a stage is being prepared.
				lock.lock();
				TakeNextWay();
				advancing = false;
				wayBase = units;
				continue;
			}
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
			long long left = kAllUnits - wayBase;
			stageUnits = std::clamp(static_cast<long long>(std::llround(stage.share * left)), 0LL,
			                        kAllUnits - units);
			chunks = stage.chunks;
			claimedChunks = 0;
			int runs = settings.workers;
			runNext.resize(runs);
			runEnd.resize(runs);
			for (int r = 0; r < runs; r++) {
				runNext[r] = static_cast<long>(static_cast<__int128>(chunks) * r / runs);
				runEnd[r] = static_cast<long>(static_cast<__int128>(chunks) * (r + 1) / runs);
			}
			doneChunks = 0;
			stageReady = chunks > 0;
			if (stageReady) {
				changed.notify_all();
			} else {
				// Done while it was prepared.
				units += stageUnits;
				report(TakeSteps());
			}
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
