#include "StageScheduler.h"

#include <algorithm>
#include <thread>

namespace {

// A sleeping worker is woken when a stage is published, the work finished or stopped; it looks
// again this often all the same.
const auto kSleepLook = std::chrono::milliseconds(50);
// A worker that rests before it tries a preparation again.
const auto kRest = std::chrono::milliseconds(5);

// A worker with nothing to claim watches for the next stage for at most this long before it
// sleeps: a dense stage lasts about a millisecond in the middle layers, and waking a sleeping
// thread costs a good part of that.
const auto kWatch = std::chrono::milliseconds(2);
// It sleeps sooner once no chunk has been done for this long, a few chunks' time: a worker still
// in its chunk may then be waiting for a processor, and a watcher would take it from it.
const auto kQuiet = std::chrono::microseconds(200);
// Looks at the generation between two looks at the clock and at the chunks done.
const int kLooksPerTick = 32;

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

StageScheduler::StageScheduler(int workersX)
    : workers(workersX < 1 ? 1 : workersX), runs(std::make_unique<RunSlot[]>(workers))
{
}

StageScheduler::Task StageScheduler::Next(int index)
{
	for (;;) {
		// Read first: whatever is published after the looks below moves it.
		std::uint32_t seen = generation.load();
		if (stop.load() || finished.load())
			return {};
		if (prepareDue.load(std::memory_order_relaxed) && prepareDue.exchange(false)) {
			if (rest.exchange(false)) {
				Sleep(seen, kRest);
				if (stop.load())
					return {};
			}
			return {Task::Kind::prepare};
		}
		long chunk = Claim(index);
		if (chunk >= 0)
			return {Task::Kind::chunk, chunk, chunks.load(std::memory_order_relaxed)};
		Await(seen);
	}
}

long StageScheduler::Done(const Task& chunk)
{
	long done = doneChunks.fetch_add(1) + 1;
	if (done == chunk.chunks)
		prepareDue.store(true);
	return done;
}

void StageScheduler::Publish(long count, bool watch)
{
	if (count <= 0) {
		Again();
		return;
	}
	chunks.store(count, std::memory_order_relaxed);
	doneChunks.store(0);
	watched.store(watch, std::memory_order_relaxed);
	// A worker may claim a chunk as soon as its run is set.
	for (int r = 0; r < workers; r++)
		runs[r].run.store(Run(static_cast<long>(static_cast<__int128>(count) * r / workers),
		                      static_cast<long>(static_cast<__int128>(count) * (r + 1) / workers)));
	generation.fetch_add(1);
	Wake(count);
}

void StageScheduler::Again()
{
	prepareDue.store(true);
}

void StageScheduler::Retry()
{
	rest.store(true);
	prepareDue.store(true);
}

void StageScheduler::Finish()
{
	finished.store(true);
	generation.fetch_add(1);
	Wake(workers);
}

void StageScheduler::Stop()
{
	stop.store(true);
	generation.fetch_add(1);
	Wake(workers);
}

// The chunk of the current stage that worker `index` runs next, or -1 when every chunk is
// taken.
long StageScheduler::Claim(int index)
{
	int own = ((index % workers) + workers) % workers;
	std::uint64_t run = runs[own].run.load();
	while (RunNext(run) < RunEnd(run))
		if (runs[own].run.compare_exchange_weak(run, run + 1))
			return RunNext(run);
	for (;;) {
		int longest = -1;
		long most = 0;
		for (int r = 0; r < workers; r++) {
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

void StageScheduler::Await(std::uint32_t seen)
{
	if (!Watch(seen))
		Sleep(seen, std::chrono::hours(1));
}

// True once the generation differs from `seen`; false when the watch ran out first, no chunk was
// done for a while, or the stage is not watched.
bool StageScheduler::Watch(std::uint32_t seen)
{
	if (!watched.load(std::memory_order_relaxed))
		return generation.load() != seen;
	auto start = std::chrono::steady_clock::now();
	auto lastDone = start;
	long done = doneChunks.load(std::memory_order_relaxed);
	for (;;) {
		for (int i = 0; i < kLooksPerTick; i++) {
			if (generation.load(std::memory_order_acquire) != seen)
				return true;
			Relax();
		}
		auto now = std::chrono::steady_clock::now();
		long doneNow = doneChunks.load(std::memory_order_relaxed);
		if (doneNow != done) {
			done = doneNow;
			lastDone = now;
		}
		if (now - lastDone >= kQuiet || now - start >= kWatch)
			return false;
		// A worker of this job waiting for this processor gets it at once; with nobody waiting
		// the call returns at once.
		std::this_thread::yield();
	}
}

// Until the generation differs from `seen`, or for at most `limit`.
void StageScheduler::Sleep(std::uint32_t seen, std::chrono::milliseconds limit)
{
	// Counted before the generation is looked at again: a publisher that moves it after that
	// look sees the count and wakes this worker.
	sleepers.fetch_add(1);
	{
		std::unique_lock<std::mutex> lock(mutex);
		auto until = std::chrono::steady_clock::now() + limit;
		while (generation.load() == seen) {
			auto look = std::min(until, std::chrono::steady_clock::now() + kSleepLook);
			if (changed.wait_until(lock, look) == std::cv_status::timeout &&
			    std::chrono::steady_clock::now() >= until)
				break;
		}
	}
	sleepers.fetch_sub(1);
}

void StageScheduler::Wake(long wanted)
{
	int sleeping = sleepers.load();
	if (sleeping == 0)
		return;
	// Taken and let go so that a worker between its look and its wait is waiting now.
	{
		std::lock_guard<std::mutex> guard(mutex);
	}
	// A stage of a few chunks wakes no more workers than it has chunks: the others would only
	// find nothing to claim.
	if (wanted >= sleeping) {
		changed.notify_all();
		return;
	}
	for (long i = 0; i < wanted; i++)
		changed.notify_one();
}
