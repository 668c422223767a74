// The calculation on worker threads: slices expanded in parallel add up to the value, workers
// are named and run at low priority, an early close starts nothing, and however a calculation is
// ended it leaves no thread, no half-published result and no held lock.
#include "CalculationThreads.h"
#include "EngineTestMatrix.h"
#include "ProcessThreads.h"
#include "Watchdog.h"

#include <KivrelDefs.h>
#include <MatrixCalculation.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

namespace {

using namespace std::chrono_literals;
using engine_test::CountProcessThreads;
using engine_test::Expand;
using engine_test::MakeGrid;
using engine_test::Observed;
using engine_test::SerialThread;
using engine_test::TestLinks;
using kivrel_test::WaitUntil;

const bigtime_t kWorkersLimit = 10 * 1000 * 1000;

class ParallelCalculation : public testing::Test {
protected:
	// Begins the grid's calculation and has the looper start the workers, as Run and message 1 do.
	std::shared_ptr<MatrixCalculation> Start(MatrixControl& grid, uint32 cpus,
		std::unique_ptr<TestLinks> links = nullptr)
	{
		if (!links)
			links = std::make_unique<TestLinks>(looper, window, observed);
		TestLinks* wired = links.get();
		std::shared_ptr<MatrixCalculation> calculation = grid.BeginCalculation(std::move(links));
		if (!calculation)
			return nullptr;
		wired->Bind(calculation);
		looper.Post([calculation, cpus] { calculation->StartWorkers(cpus); });
		return calculation;
	}

	// The end of every calculation: the looper has handled message 2.
	bool Ended(int calculations)
	{
		return WaitUntil([&] { return observed.loopersQuit == calculations; }, 20s) &&
			!oneisrunning;
	}

	Observed observed;
	SerialThread looper;
	SerialThread window;
};

TEST_F(ParallelCalculation, WorkersOverSlicesGiveTheValueAndEndItOnce)
{
	struct Case {
		const char* name;
		std::vector<std::vector<float>> rows;
		float koeffizient;
		uint32 cpus;
		int workers;
	};
	const auto dense = engine_test::DenseSmallIntegers(7);
	const Case cases[] = {
		{"1x1 on four processors", {{-2.5f}}, 3, 4, 1},
		{"dense 7x7 on one processor", dense, 1, 1, 1},
		{"dense 7x7 on three", dense, -2, 3, 3},
		{"dense 7x7 on four", dense, 1, 4, 4},
		{"dense 7x7 on more processors than columns", dense, 0.5f, 16, 7},
		{"a zero second row", {{1, 2, 3}, {0, 0, 0}, {4, 5, 6}}, 1, 2, 2},
	};
	int calculations = 0;
	for (const Case& c : cases) {
		auto grid = MakeGrid(c.rows, c.koeffizient);
		auto reference = MakeGrid(c.rows, c.koeffizient);
		float expected = Expand(*reference);
		int stepsBefore = observed.progressSteps;
		int completionsBefore = observed.completions;
		int quitsBefore = observed.quitRequests;

		auto calculation = Start(*grid, c.cpus);
		ASSERT_NE(calculation, nullptr) << c.name;
		ASSERT_TRUE(Ended(++calculations)) << c.name;
		ASSERT_TRUE(calculation->WaitForWorkers(kWorkersLimit)) << c.name;

		float result = 0;
		EXPECT_TRUE(grid->CompleteResult(&result)) << c.name;
		EXPECT_EQ(result, expected) << c.name;
		EXPECT_EQ(grid->loaded_threads, c.workers) << c.name;
		EXPECT_EQ(calculation->WorkerThreads().size(), static_cast<size_t>(c.workers)) << c.name;
		EXPECT_EQ(observed.progressSteps - stepsBefore, grid->matrix_dimension) << c.name;
		EXPECT_EQ(observed.completions - completionsBefore, 1) << c.name;
		EXPECT_EQ(observed.quitRequests - quitsBefore, 1) << c.name;
	}
	// The zero row went to the top and negated the coefficient; the value is 0 either way.
	auto grid = MakeGrid({{1, 2, 3}, {0, 0, 0}, {4, 5, 6}});
	Start(*grid, 2);
	ASSERT_TRUE(Ended(++calculations));
	EXPECT_EQ(grid->GetAtPosition(0, 0), 0.0f);
	EXPECT_EQ(grid->Koeffizient, -1.0f);
}

// Holds every root at its first progress step until the test lets it go.
class GatedLinks : public TestLinks {
public:
	using TestLinks::TestLinks;

	void PostProgressStep(BMessage* step) override
	{
		std::unique_lock<std::mutex> lock(mutex);
		arrived++;
		changed.notify_all();
		changed.wait_for(lock, 10s, [this] { return open; });
		lock.unlock();
		TestLinks::PostProgressStep(step);
	}

	bool WaitForArrivals(int count)
	{
		std::unique_lock<std::mutex> lock(mutex);
		return changed.wait_for(lock, 10s, [&] { return arrived >= count; });
	}

	void Open()
	{
		std::lock_guard<std::mutex> guard(mutex);
		open = true;
		changed.notify_all();
	}

private:
	std::mutex mutex;
	std::condition_variable changed;
	int arrived = 0;
	bool open = false;
};

TEST_F(ParallelCalculation, WorkersAreNumberedFromOneAndRunAtLowPriority)
{
	auto grid = MakeGrid(engine_test::DenseSmallIntegers(6));
	auto owned = std::make_unique<GatedLinks>(looper, window, observed);
	GatedLinks* gate = owned.get();
	auto calculation = Start(*grid, 3, std::move(owned));
	ASSERT_NE(calculation, nullptr);
	ASSERT_TRUE(gate->WaitForArrivals(3));

	std::vector<thread_id> workers = calculation->WorkerThreads();
	ASSERT_EQ(workers.size(), 3u);
	for (size_t i = 0; i < workers.size(); i++) {
		thread_info info;
		ASSERT_EQ(get_thread_info(workers[i], &info), B_OK);
		EXPECT_EQ(std::string(info.name), "matrix thread " + std::to_string(i + 1));
		EXPECT_EQ(info.priority, B_LOW_PRIORITY);
	}
	gate->Open();
	ASSERT_TRUE(Ended(1));
	float result = 0;
	EXPECT_TRUE(grid->CompleteResult(&result));
}

TEST_F(ParallelCalculation, ClosingTheProgressWindowBeforeTheWorkersStartStartsNone)
{
	int threadsBefore = CountProcessThreads();
	auto grid = MakeGrid(engine_test::DenseSmallIntegers(9));
	auto links = std::make_unique<TestLinks>(looper, window, observed);
	TestLinks* wired = links.get();
	auto calculation = grid->BeginCalculation(std::move(links));
	ASSERT_NE(calculation, nullptr);
	wired->Bind(calculation);
	// The user's close is handled on the window's thread ahead of message 1.
	window.Post([wired, calculation] { wired->CloseWindow(calculation); });
	ASSERT_TRUE(WaitUntil([&] { return observed.windowsClosed == 1; }, 10s));
	looper.Post([calculation] { EXPECT_EQ(calculation->StartWorkers(4), 0); });

	ASSERT_TRUE(Ended(1));
	EXPECT_TRUE(calculation->WorkerThreads().empty());
	EXPECT_EQ(observed.progressSteps, 0);
	float result = 0;
	EXPECT_FALSE(grid->CompleteResult(&result));
	EXPECT_EQ(CountProcessThreads(), threadsBefore);
}

TEST_F(ParallelCalculation, EndedAtRandomMomentsLeavesNoThreadNoHalfResultNoLock)
{
	enum class Ending { ProgressWindowCloses, GridCloses, MatrixChanges };
	const Ending endings[] = {Ending::ProgressWindowCloses, Ending::GridCloses,
		Ending::MatrixChanges};
	const auto dense = engine_test::DenseSmallIntegers(11);
	// Zeros in the first row make some slices answer at once while the others still run.
	auto mixed = dense;
	for (int c = 0; c < 11; c += 2)
		mixed[0][c] = 0;
	int threadsBefore = CountProcessThreads();
	std::mt19937 random(20261222);
	std::uniform_int_distribution<int> moment(0, 3000);
	int answeredWhileOthersRan = 0;

	for (int i = 0; i < 200; i++) {
		Ending ending = endings[i % 3];
		bool someAnswerAtOnce = i % 2 == 1;
		auto grid = MakeGrid(someAnswerAtOnce ? mixed : dense);
		auto links = std::make_unique<TestLinks>(looper, window, observed);
		TestLinks* wired = links.get();
		auto calculation = Start(*grid, someAnswerAtOnce ? 11 : 1 + i % 12, std::move(links));
		ASSERT_NE(calculation, nullptr) << i;
		std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));

		switch (ending) {
			case Ending::ProgressWindowCloses:
				window.Post([wired, calculation] { wired->CloseWindow(calculation); });
				break;
			case Ending::GridCloses:
				grid.reset();
				// Oneisrunning is given back at once, before the window has gone.
				EXPECT_FALSE(oneisrunning) << i;
				break;
			case Ending::MatrixChanges:
				grid->SwitchColumns(0, 1);
				break;
		}
		ASSERT_TRUE(Ended(i + 1)) << i;
		ASSERT_TRUE(calculation->WaitForWorkers(kWorkersLimit)) << i;
		EXPECT_TRUE(calculation->HasEnded());
		EXPECT_EQ(observed.windowsClosed, i + 1) << i;
		int posted = observed.answersPosted.exchange(0);
		if (grid) {
			std::lock_guard<std::mutex> guard(MatrixControl::ResultLock);
			EXPECT_EQ(grid->answers, posted) << i;
			EXPECT_LE(grid->answers, grid->loaded_threads) << i;
			// Only slices of zero first-row elements can have answered, and they add exactly 0.
			EXPECT_EQ(grid->MatrixResult, 0.0f) << i;
			if (someAnswerAtOnce)
				answeredWhileOthersRan += grid->answers;
		}
		float result = 0;
		if (grid) {
			EXPECT_FALSE(grid->CompleteResult(&result)) << i;
		}
	}
	// The mixed matrix did reach the state where part of the workers had published.
	EXPECT_GT(answeredWhileOthersRan, 0);
	EXPECT_TRUE(WaitUntil([&] { return CountProcessThreads() == threadsBefore; }, 10s))
		<< CountProcessThreads() << " threads, " << threadsBefore << " before";
	EXPECT_TRUE(MatrixControl::ResultLock.try_lock());
	MatrixControl::ResultLock.unlock();
}

TEST_F(ParallelCalculation, ManyCalculationsRunToTheEnd)
{
	std::mt19937 random(7);
	std::uniform_int_distribution<int> entry(-2, 2);
	int threadsBefore = CountProcessThreads();
	for (int i = 0; i < 200; i++) {
		int n = 1 + i % 7;
		std::vector<std::vector<float>> rows(n, std::vector<float>(n));
		for (auto& row : rows)
			for (float& value : row)
				value = static_cast<float>(entry(random));
		auto grid = MakeGrid(rows, (i % 2) ? 1.0f : -1.0f);
		auto reference = MakeGrid(rows, grid->Koeffizient);
		int stepsBefore = observed.progressSteps;

		auto calculation = Start(*grid, 1 + i % 6);
		ASSERT_NE(calculation, nullptr) << i;
		ASSERT_TRUE(Ended(i + 1)) << i;
		ASSERT_TRUE(calculation->WaitForWorkers(kWorkersLimit)) << i;
		float result = 0;
		ASSERT_TRUE(grid->CompleteResult(&result)) << i;
		EXPECT_EQ(result, Expand(*reference)) << i;
		EXPECT_EQ(observed.progressSteps - stepsBefore, n) << i;
		EXPECT_EQ(observed.completions, i + 1) << i;
	}
	EXPECT_TRUE(WaitUntil([&] { return CountProcessThreads() == threadsBefore; }, 10s));
}

}  // namespace
