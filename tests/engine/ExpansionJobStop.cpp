// The expansion job's workers: a stop at any moment lets every worker return at once and leaves
// no thread behind, workers that come late or never do not hold the job up, and the progress
// steps follow the work.
#include "ProcessThreads.h"

#include <DenseLayers.h>
#include <Determinante.h>
#include <ExpansionJob.h>
#include <Watchdog.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<float> Dense(int n, unsigned seed)
{
	std::mt19937 random(seed);
	std::uniform_real_distribution<float> uniform(0.5f, 1.5f);
	std::vector<float> m(n * n);
	for (float& element : m)
		element = uniform(random);
	return m;
}

// Banded rows in the order the reordering leaves them in: first and last row on top.
// The element in the last row's first column is `corner`.
std::vector<float> Tridiagonal(int n, float corner)
{
	std::vector<float> m(n * n, 0.0f);
	std::vector<int> order;
	order.push_back(0);
	order.push_back(n - 1);
	for (int r = 2; r < n - 1; r++)
		order.push_back(r);
	order.push_back(1);
	for (int i = 0; i < n; i++) {
		int r = order[i];
		for (int c = std::max(0, r - 1); c <= std::min(n - 1, r + 1); c++)
			m[c + i * n] = 1.0f + static_cast<float>((r + 2 * c) % 3) * 0.25f;
	}
	m[(n - 1) * n] = corner;
	return m;
}

struct Running {
	ExpansionJob job;
	std::atomic<int> returned{0};
	std::atomic<int> steps{0};
	std::vector<std::thread> threads;

	// With `stopAt` below 1 the job is stopped from inside its own progress report, on the first
	// one at or past that part of the work: a stop from outside could come after a short job's
	// end on a busy machine.
	Running(const std::vector<float>& m, int n, ExpansionSettings settings, double stopAt = 1)
	    : job(m.data(), n, 1.0f, settings)
	{
		for (int i = 0; i < job.Workers(); i++)
			threads.emplace_back([this, i, stopAt] {
				job.Work(i, [this, stopAt](int s) {
					steps += s;
					if (job.FractionDone() >= stopAt)
						job.Stop();
				});
				returned++;
			});
	}
	~Running()
	{
		for (std::thread& thread : threads)
			thread.join();
	}
};

TEST(ExpansionJobStop, StopAtRandomMomentsReturnsEveryWorkerAndLeavesNoThread)
{
	struct Case {
		const char* name;
		std::vector<float> matrix;
		int n;
		ExpansionSettings settings;
		double latest; // the largest part of the work done before the stop
	};
	const float inf = std::numeric_limits<float>::infinity();
	// With an infinity in the last row no column of zeros may be skipped: the reachable sets
	// soon outgrow a small budget (at some 3.5 % of the work), and the recursion that takes
	// over then reports only whole first-row columns, each half the work; the stop comes from a
	// report, so before the switch.
	const Case cases[] = {
	    {"dense layers", Dense(24, 1), 24, {4, false, 0}, 0.5},
	    {"first-row minors", Dense(22, 6), 22, {4, false, 0, ExpansionWay::firstRow}, 0.5},
	    {"column families",
	     Dense(22, 8),
	     22,
	     {4, false, ExpansionJob::OwnBytes(22) + DenseLayers::PeakBytes(22) / 3},
	     0.5},
	    {"reachable layers", Tridiagonal(400, 2), 400, {3, false, 0, ExpansionWay::reachable}, 0.5},
	    {"an infinity: cached recursion",
	     Tridiagonal(300, inf),
	     300,
	     {5, false, ExpansionJob::OwnBytes(300) + (4 << 20)},
	     0.03},
	    {"literal", Dense(10, 2), 10, {4, true, 0}, 0.5},
	};
	std::mt19937 random(7);
	int threadsBefore = engine_test::CountProcessThreads();
	for (const Case& c : cases)
		for (int round = 0; round < 3; round++) {
			double moment = std::uniform_real_distribution<double>(0, c.latest)(random);
			SCOPED_TRACE(std::string(c.name) + " stopped at " + std::to_string(moment));
			Running running(c.matrix, c.n, c.settings, moment);
			EXPECT_TRUE(kivrel_test::WaitUntil([&] { return running.job.Stopped(); },
			                                   std::chrono::seconds(60)));
			EXPECT_TRUE(kivrel_test::WaitUntil(
			    [&] { return running.returned.load() == running.job.Workers(); },
			    std::chrono::seconds(5)));
			EXPECT_TRUE(running.job.Stopped());
			EXPECT_FALSE(running.job.Completed());
			EXPECT_LT(running.steps.load(), c.n);
		}
	EXPECT_TRUE(kivrel_test::WaitUntil(
	    [&] { return engine_test::CountProcessThreads() == threadsBefore; }));
}

TEST(ExpansionJobStop, WorkAfterAStopReturnsAtOnce)
{
	std::vector<float> m = Dense(20, 3);
	ExpansionJob job(m.data(), 20, 1, {4, false, 0});
	job.Stop();
	int steps = 0;
	for (int i = 0; i < 2; i++)
		job.Work(i, [&](int s) { steps += s; });
	EXPECT_EQ(steps, 0);
	EXPECT_FALSE(job.Completed());
}

TEST(ExpansionJobStop, OneWorkerDoesTheWholeJobAndLateOnesFindItDone)
{
	std::vector<float> m = Dense(9, 4);
	auto* root = new Determinante(9);
	root->Matrix = m.data();
	float literal = root->CalculateDeterminante();
	for (ExpansionWay way : {ExpansionWay::dense, ExpansionWay::firstRow, ExpansionWay::reachable,
	                         ExpansionWay::cached}) {
		ExpansionJob job(m.data(), 9, 1, {3, false, 0, way});
		int steps = 0;
		job.Work(0, [&](int s) { steps += s; });
		EXPECT_FALSE(job.Completed());
		job.Work(2, [&](int s) { steps += s; });
		job.Work(1, [&](int s) { steps += s; });
		EXPECT_TRUE(job.Completed());
		EXPECT_EQ(job.Value(), literal);
		EXPECT_EQ(steps, 9);
		EXPECT_EQ(job.FractionDone(), 1.0);
	}
}

TEST(ExpansionJobStop, ProgressStepsFollowTheWorkDone)
{
	struct Case {
		const char* name;
		std::vector<float> matrix;
		int n;
		ExpansionWay way;
		std::size_t budget = 0;
	};
	const Case cases[] = {
	    {"dense", Dense(20, 5), 20, ExpansionWay::automatic},
	    {"first-row minors", Dense(18, 5), 18, ExpansionWay::firstRow},
	    {"tridiagonal", Tridiagonal(120, 2), 120, ExpansionWay::automatic},
	    {"column families", Dense(20, 5), 20, ExpansionWay::automatic,
	     ExpansionJob::OwnBytes(20) + DenseLayers::PeakBytes(20) / 4},
	};
	for (const Case& c : cases) {
		ExpansionJob job(c.matrix.data(), c.n, 1, {1, false, c.budget, c.way});
		if (c.budget != 0) {
			EXPECT_STREQ(job.MethodName(), "dense layers by column families");
		}
		int given = 0;
		int calls = 0;
		job.Work(0, [&](int s) {
			given += s;
			calls++;
			// The bar never runs ahead of the work, nor more than a step behind it.
			double done = job.FractionDone() * c.n;
			EXPECT_LE(given, std::floor(done) + 1) << c.name;
			EXPECT_GE(given, std::floor(done) - 1) << c.name;
			// The last step comes with the value, not before it.
			if (given == c.n)
				EXPECT_EQ(job.FractionDone(), 1.0) << c.name;
			else
				EXPECT_LT(job.FractionDone(), 1.0) << c.name;
		});
		EXPECT_EQ(given, c.n) << c.name;
		EXPECT_GE(calls, c.n / 2) << c.name << " moved in " << calls << " jumps";
	}
}

} // namespace
