#include "ExpansionJob.h"

#include "CachedRecursion.h"
#include "DenseCover.h"
#include "DenseFirstRow.h"
#include "DenseLayers.h"
#include "ExpansionMatrix.h"
#include "ExpansionMethod.h"
#include "LiteralExpansion.h"
#include "MemoryBudget.h"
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

// The choice of the first way. A matrix with at least this part of its elements nonzero is
// dense: the zero skipping would reach nearly every minor anyway, each at ten times the cost.
const double kMostlyNonzero = 0.7;
// Up to this order the dense layers take well under a millisecond, whatever the zeros.
const int kDenseAnywayUpTo = 16;

// How long a worker with nothing to claim watches for the next stage before it sleeps.
const auto kWatch = std::chrono::milliseconds(2);

// Tells the processor that this is a wait loop, so that it spends less on it.
inline void Relax()
{
#if defined(__x86_64__) || defined(__i386__)
	__builtin_ia32_pause();
#elif defined(__aarch64__)
	asm volatile("yield");
#endif
}

// A run of chunks, its next and its end, in one word.
std::uint64_t Run(long next, long end)
{
	return static_cast<std::uint64_t>(next) | static_cast<std::uint64_t>(end) << 32;
}
long RunNext(std::uint64_t run)
{
	return static_cast<long>(run & 0xffffffffu);
}
long RunEnd(std::uint64_t run)
{
	return static_cast<long>(run >> 32);
}

} // namespace

ExpansionJob::ExpansionJob(const float* elements, int nX, float koeffizient,
                           ExpansionSettings settingsX)
    : n(nX < 1 ? 1 : nX), settings(settingsX)
{
	if (settings.workers < 1)
		settings.workers = 1;
	runs = std::make_unique<RunSlot[]>(settings.workers);
	if (settings.memoryBudget == 0)
		settings.memoryBudget = DefaultMemoryBudget();
	// The budget is a ceiling for the whole job: the ways have what its own copy leaves.
	std::size_t own = OwnBytes(n);
	wayBudget = settings.memoryBudget > own ? settings.memoryBudget - own : 1;
	// An order below 1 reads nothing of the caller's array: it stands for the matrix [0].
	const float zero = 0;
	matrix = std::make_unique<ExpansionMatrix>(nX < 1 ? &zero : elements, n, koeffizient);
	std::size_t denseBytes = DenseLayers::PeakBytes(n);
	denseFits = denseBytes != 0 && denseBytes <= wayBudget;
	bool firstRowPossible = DenseFirstRow::PeakBytes(n, wayBudget) != 0;
	firstRowFits = !denseFits && firstRowPossible;
	coverFits = !denseFits && DenseCover::Beats(n, wayBudget);
	bool mostlyNonzero = matrix->NonzeroFraction() >= kMostlyNonzero;
	try {
		BeginFirstWay(mostlyNonzero, firstRowPossible);
	} catch (const std::bad_alloc&) {
		NoWayYet();
	}
}

void ExpansionJob::BeginFirstWay(bool mostlyNonzero, bool firstRowPossible)
{
	if (settings.literal)
		Begin(Way::literal);
	else if (settings.way == ExpansionWay::dense)
		Begin(denseFits      ? Way::dense
		      : coverFits    ? Way::cover
		      : firstRowFits ? Way::firstRow
		                     : Way::cached);
	else if (settings.way == ExpansionWay::firstRow)
		Begin(firstRowPossible ? Way::firstRow : Way::cached);
	else if (settings.way == ExpansionWay::reachable)
		Begin(Way::reachable);
	else if (settings.way == ExpansionWay::cached)
		Begin(Way::cached);
	else if (denseFits && (n <= kDenseAnywayUpTo || mostlyNonzero))
		Begin(Way::dense);
	else if (coverFits && mostlyNonzero)
		Begin(Way::cover);
	else if (firstRowFits && mostlyNonzero)
		Begin(Way::firstRow);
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
		method = std::make_unique<DenseLayers>(matrix->Elements(), n, matrix->Koeffizient(),
		                                       wayBudget, settings.workers);
		break;
	case Way::cover:
		method = std::make_unique<DenseCover>(matrix->Elements(), n, matrix->Koeffizient(),
		                                      wayBudget, settings.workers);
		break;
	case Way::firstRow:
		method = std::make_unique<DenseFirstRow>(matrix->Elements(), n, matrix->Koeffizient(),
		                                         wayBudget, settings.workers);
		break;
	case Way::reachable: {
		// Where every minor would fit, or every first-row minor's, the reachable ones are worth
		// following only while they are a small part of all of them: a set reached costs some
		// ten times a dense one, and finding out that there are too many must cost little
		// beside the dense layers.
		std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
		if ((denseFits || firstRowFits || coverFits) && n < 64)
			limit = (std::uint64_t(1) << n) / 256;
		method = std::make_unique<ReachableLayers>(*matrix, wayBudget, limit);
		break;
	}
	case Way::cached:
		method = std::make_unique<CachedRecursion>(*matrix, wayBudget);
		break;
	}
}

// The current way gave up for want of memory: the next one that can do the job.
void ExpansionJob::TakeNextWay()
{
	method.reset();
	bool failed = wayFailed.exchange(false);
	try {
		if (way == Way::reachable && denseFits) {
			Begin(Way::dense);
		} else if (way == Way::reachable && coverFits) {
			Begin(Way::cover);
		} else if (way == Way::reachable && firstRowFits) {
			Begin(Way::firstRow);
		} else {
			// Even the recursion failed to allocate: it tries again keeping nothing.
			if (way == Way::cached && failed)
				wayBudget = 1;
			Begin(Way::cached);
		}
	} catch (const std::bad_alloc&) {
		NoWayYet();
	}
}

// Not even a way's own state could be had: the recursion that keeps nothing is made when a
// worker next prepares a stage, and tried again until it can be, or the job is stopped.
void ExpansionJob::NoWayYet()
{
	method.reset();
	way = Way::cached;
	wayBudget = 1;
}

std::size_t ExpansionJob::DefaultMemoryBudget()
{
	return MemoryBudgetFrom(ReadMemoryFacts());
}

std::size_t ExpansionJob::OwnBytes(int n)
{
	// The job and its ways' objects, the workers' scratch sets and the allocator's own share of
	// each block: some tens of kilobytes measured at n = 30 on 15 workers.
	const std::size_t kBookkeeping = 128 << 10;
	return ExpansionMatrix::Bytes(n < 1 ? 1 : n) + kBookkeeping;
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
	case Way::cover:
		return "dense layers by column families";
	case Way::firstRow:
		return "dense layers by first-row minors";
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
	generation.fetch_add(1);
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

// Any thread: the chunk of the current stage that worker `index` runs next, or -1 when every
// chunk is taken.
long ExpansionJob::ClaimChunk(int index)
{
	int count = settings.workers;
	int own = ((index % count) + count) % count;
	std::uint64_t run = runs[own].run.load();
	while (RunNext(run) < RunEnd(run))
		if (runs[own].run.compare_exchange_weak(run, run + 1))
			return RunNext(run);
	for (;;) {
		int longest = -1;
		long most = 0;
		for (int r = 0; r < count; r++) {
			std::uint64_t other = runs[r].run.load();
			if (RunEnd(other) - RunNext(other) > most) {
				most = RunEnd(other) - RunNext(other);
				longest = r;
			}
		}
		if (longest < 0)
			return -1;
		run = runs[longest].run.load();
		if (RunNext(run) < RunEnd(run) &&
		    runs[longest].run.compare_exchange_strong(run, run - (std::uint64_t(1) << 32)))
			return RunEnd(run) - 1;
	}
}

bool ExpansionJob::ChunksLeft() const
{
	for (int r = 0; r < settings.workers; r++) {
		std::uint64_t run = runs[r].run.load();
		if (RunNext(run) < RunEnd(run))
			return true;
	}
	return false;
}

// Called with the mutex held during a stage: the units its chunks done so far have earned.
void ExpansionJob::CountDone()
{
	long done = doneChunks.load();
	if (!stageReady || chunks <= 0)
		return;
	long long doneUnits =
	    static_cast<long long>((static_cast<__int128>(stageUnits) * done + chunks - 1) / chunks);
	units = std::max(units, stageBase + doneUnits);
}

// Any thread, without the mutex: true once the generation differs from `seen` or the job
// stops, false when the watch ran out first or the stage is not watched.
bool ExpansionJob::AwaitChange(std::uint64_t seen) const
{
	if (!watched.load(std::memory_order_relaxed))
		return generation.load() != seen || stop.load();
	auto until = std::chrono::steady_clock::now() + kWatch;
	for (;;) {
		for (int i = 0; i < 64; i++) {
			if (generation.load(std::memory_order_acquire) != seen ||
			    stop.load(std::memory_order_relaxed))
				return true;
			Relax();
		}
		if (std::chrono::steady_clock::now() >= until)
			return false;
	}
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
		if (stageReady && ChunksLeft()) {
			std::uint64_t seen = generation.load();
			lock.unlock();
			bool stageDone = false;
			for (;;) {
				long chunk = ClaimChunk(index);
				if (chunk < 0)
					break;
				// Read before the chunk is counted: once all are, the next stage may begin.
				long stageChunks = chunks;
				try {
					if (!wayFailed.load())
						method->RunChunk(chunk, stop);
				} catch (const std::bad_alloc&) {
					// The stage goes on to its end; then the job takes another way.
					wayFailed.store(true);
				}
				if (stop.load())
					break;
				if (doneChunks.fetch_add(1) + 1 == stageChunks) {
					stageDone = true;
					break;
				}
				// The bar moves whenever the mutex is free; the last chunk brings it level.
				if (lock.try_lock()) {
					CountDone();
					report(TakeSteps());
					lock.unlock();
				}
			}
			// The others finish their last chunks; the next stage follows soon after.
			if (!stageDone)
				AwaitChange(seen);
			lock.lock();
			if (stop.load())
				break;
			if (stageDone) {
				CountDone();
				stageReady = false;
				report(TakeSteps());
			}
			continue;
		}
		if (!stageReady && !advancing) {
			if (!method) {
				try {
					Begin(way);
				} catch (const std::bad_alloc&) {
					changed.wait_for(lock, kIdleWait);
					continue;
				}
			}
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
				generation.fetch_add(1);
				changed.notify_all();
				report(TakeSteps());
				break;
			}
			stageBase = units;
			long long left = kAllUnits - wayBase;
			stageUnits = std::clamp(static_cast<long long>(std::llround(stage.share * left)), 0LL,
			                        kAllUnits - units);
			chunks = stage.chunks;
			doneChunks.store(0);
			// Published last: a worker may claim a chunk as soon as its run is set.
			int count = settings.workers;
			for (int r = 0; r < count; r++)
				runs[r].run.store(
				    Run(static_cast<long>(static_cast<__int128>(chunks) * r / count),
				        static_cast<long>(static_cast<__int128>(chunks) * (r + 1) / count)));
			stageReady = chunks > 0;
			if (stageReady) {
				watched.store(stage.watched);
				generation.fetch_add(1);
				changed.notify_all();
			} else {
				// Done while it was prepared.
				units += stageUnits;
				report(TakeSteps());
			}
			continue;
		}
		std::uint64_t seen = generation.load();
		lock.unlock();
		bool moved = AwaitChange(seen);
		lock.lock();
		if (moved || generation.load() != seen)
			continue;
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
