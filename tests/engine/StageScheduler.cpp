// The stage scheduler on its own, with chunks that only count themselves: every chunk of every
// stage runs once, a stage only after the one before, whichever workers come; and the workers
// with nothing to claim sleep rather than spin while one of them is still in its chunk.
#include <StageScheduler.h>

#include <gtest/gtest.h>

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Kind = StageScheduler::Task::Kind;

// A stage's chunks; kRetry stands for a preparation that cannot be done yet.
const long kRetry = -1;

double ThreadSeconds()
{
	timespec now{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
	return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

TEST(StageScheduler, EveryChunkRunsOnceAndEachStageAfterTheOneBefore)
{
	struct Case {
		const char* name;
		int workers;
		int callers; // how many of them call
		std::vector<long> stages;
		bool watched;
	};
	const Case cases[] = {
	    {"one worker", 1, 1, {5, 1, 3}, true},
	    {"four workers, stages of every size", 4, 4, {1, 3, 0, 100, 7, 1000, 2}, true},
	    {"the same unwatched", 4, 4, {1, 3, 0, 100, 7, 1000, 2}, false},
	    {"two of five workers come", 5, 2, {50, 50, kRetry, 50}, true},
	    {"more workers than chunks", 8, 8, {3, 1, 2, 1}, true},
	};
	for (const Case& c : cases) {
		StageScheduler scheduler(c.workers);
		std::size_t count = c.stages.size();
		std::vector<std::unique_ptr<std::atomic<int>[]>> ran;
		for (long chunks : c.stages)
			ran.push_back(std::make_unique<std::atomic<int>[]>(chunks > 0 ? chunks : 1));
		std::atomic<int> current{-1};
		std::size_t next = 0; // only the preparing worker touches it
		std::atomic<int> errors{0};
		auto work = [&](int index) {
			for (;;) {
				StageScheduler::Task task = scheduler.Next(index);
				if (task.kind == Kind::end)
					return;
				if (task.kind == Kind::chunk) {
					int stage = current.load();
					if (task.chunks != c.stages[stage] || task.chunk < 0 ||
					    task.chunk >= task.chunks)
						errors++;
					else
						ran[stage][task.chunk]++;
					scheduler.Done(task);
					continue;
				}
				// Nothing of the stage before is left to run.
				if (int stage = current.load(); stage >= 0)
					for (long chunk = 0; chunk < c.stages[stage]; chunk++)
						if (ran[stage][chunk].load() != 1)
							errors++;
				if (next == count) {
					scheduler.Finish();
				} else if (c.stages[next] == kRetry) {
					current.store(-1);
					next++;
					scheduler.Retry();
				} else {
					current.store(static_cast<int>(next));
					scheduler.Publish(c.stages[next++], c.watched);
				}
			}
		};
		std::vector<std::thread> threads;
		for (int i = 1; i < c.callers; i++)
			threads.emplace_back(work, i);
		work(0);
		for (std::thread& thread : threads)
			thread.join();
		EXPECT_EQ(errors.load(), 0) << c.name;
		EXPECT_EQ(next, count) << c.name;
		for (std::size_t stage = 0; stage < count; stage++)
			for (long chunk = 0; chunk < c.stages[stage]; chunk++)
				EXPECT_EQ(ran[stage][chunk].load(), 1)
				    << c.name << ": stage " << stage << ", chunk " << chunk;
		EXPECT_EQ(scheduler.Next(0).kind, Kind::end) << c.name;
	}
}

// One worker keeps its chunk, as one that lost its processor does; the others, with nothing
// left to claim, must not take processor time from it meanwhile.
TEST(StageScheduler, AWorkerHeldInItsChunkLeavesTheOthersAsleep)
{
	const int kWorkers = 4;
	const double kHeld = 0.3; // processor seconds that the held chunk takes
	StageScheduler scheduler(kWorkers);
	bool published = false;
	std::vector<double> seconds(kWorkers, 0);
	std::vector<char> held(kWorkers, 0);
	auto work = [&](int index) {
		double start = ThreadSeconds();
		for (;;) {
			StageScheduler::Task task = scheduler.Next(index);
			if (task.kind == Kind::end)
				break;
			if (task.kind == Kind::prepare) {
				if (published) {
					scheduler.Finish();
				} else {
					published = true;
					scheduler.Publish(kWorkers, true);
				}
				continue;
			}
			if (task.chunk == 0) {
				held[index] = 1;
				double until = ThreadSeconds() + kHeld;
				while (ThreadSeconds() < until) {
				}
			}
			scheduler.Done(task);
		}
		seconds[index] = ThreadSeconds() - start;
	};
	std::vector<std::thread> threads;
	for (int i = 1; i < kWorkers; i++)
		threads.emplace_back(work, i);
	work(0);
	for (std::thread& thread : threads)
		thread.join();
	for (int i = 0; i < kWorkers; i++) {
		if (!held[i]) {
			EXPECT_LT(seconds[i], kHeld / 10) << "worker " << i << " spent " << seconds[i] << " s";
		}
	}
}

} // namespace
