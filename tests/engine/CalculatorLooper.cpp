// A calculation driven by the real looper "Master Matrix Calculator": it starts the workers, ends
// once with the same value whatever the number of workers, and however it is ended (progress
// window, grid, matrix change, at any moment) leaves no looper, worker, claim or name behind.
#include "CalculationStandIns.h"
#include "EngineTestMatrix.h"
#include "ProcessThreads.h"
#include "Watchdog.h"

#include <CalculationClaim.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using engine_test::CountProcessThreads;
using engine_test::MakeGrid;
using engine_test::RunningLooper;
using engine_test::Seen;
using engine_test::Start;
using engine_test::Started;
using kivrel_test::WaitUntil;
using State = MatrixCalculation::State;

bool AllGone(const Started& started)
{
	return WaitUntil(
	    [&] {
		    return !started.calculator.IsValid() && !started.progress.IsValid() && !oneisrunning;
	    },
	    20s);
}

// Comparing bits is stricter than comparing floats: it tells -0 from 0, and a NaN can match
// itself.
uint32 Bits(float value)
{
	uint32 bits;
	std::memcpy(&bits, &value, sizeof bits);
	return bits;
}

// The workers alive among the first `count`, found by the names they run under.
std::vector<thread_id> MatrixThreads(int count)
{
	std::vector<thread_id> found;
	for (int i = 1; i <= count; i++) {
		thread_id id = find_thread(("matrix thread " + std::to_string(i)).c_str());
		if (id >= 0)
			found.push_back(id);
	}
	return found;
}

// The value a calculation must show: one literal root over the reordered matrix.
float LiteralValue(const std::vector<std::vector<float>>& rows, float koeffizient)
{
	// Works on a grid of its own, so the caller's rows stay as they are. The rows are reordered
	// first because a float sum depends on the order of its terms, and a calculation expands the
	// reordered rows.
	auto reference = MakeGrid(rows, koeffizient);
	reference->ReorderRowsByZeros();
	return engine_test::Expand(*reference);
}

// The literal form, long enough at this size that no worker finishes before the test acts.
class LongCalculation : public testing::Test {
protected:
	// The variable has to be set before a test begins its calculation. The matrix has order 14 and
	// holds only ones and twos, so reordering finds no zeros and moves nothing.
	void SetUp() override { setenv("KIVREL_EXPANSION", "literal", 1); }
	void TearDown() override { unsetenv("KIVREL_EXPANSION"); }
	static std::vector<std::vector<float>> Rows() { return engine_test::DenseSmallIntegers(14); }
};

TEST(CalculatorLooper, RunsToTheEndWithTheSameBitsOnAnyNumberOfWorkers)
{
	struct Case {
		const char* name;
		std::vector<std::vector<float>> rows;
		float koeffizient;
	};
	std::mt19937 random(13);
	std::uniform_real_distribution<float> uniform(-3, 3);
	std::vector<std::vector<float>> fractions(8, std::vector<float>(8));
	for (auto& row : fractions)
		for (float& value : row)
			value = uniform(random) / 7;
	const Case cases[] = {
	    {"1x1", {{-2.5f}}, 3},
	    {"dense integers 5x5", engine_test::DenseSmallIntegers(5), -1.5f},
	    {"fractions 8x8, whose sum depends on its order", fractions, 1},
	    {"a zero second row", {{1, 2, 3}, {0, 0, 0}, {4, 5, 6}}, 1},
	};
	int threadsBefore = CountProcessThreads();
	for (const Case& c : cases) {
		float expected = LiteralValue(c.rows, c.koeffizient);
		int n = static_cast<int>(c.rows.size());
		for (uint32 cpus : {1u, 2u, 3u, 7u, 16u}) {
			SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(cpus) + " processors");
			auto grid = MakeGrid(c.rows, c.koeffizient);
			Seen seen;
			RunningLooper main(seen);
			Started started = Start(*grid, seen, *main, nullptr, cpus);
			ASSERT_NE(started.calculation, nullptr);
			ASSERT_TRUE(AllGone(started));
			ASSERT_TRUE(WaitUntil([&] { return seen.notices == 1; }));
			EXPECT_EQ(started.calculation->CurrentState(), State::Ended);
			EXPECT_TRUE(started.calculation->WaitForWorkers(10 * 1000 * 1000));

			float result = 0;
			ASSERT_TRUE(engine_test::TellGrid(*grid, seen, &result));
			EXPECT_EQ(Bits(result), Bits(expected));
			EXPECT_EQ(grid->loaded_threads, std::min<int>(n, static_cast<int>(cpus)));
			engine_test::Notice notice = seen.Last();
			EXPECT_EQ(notice.window, main.looper);
			EXPECT_TRUE(notice.complete);
			EXPECT_EQ(Bits(notice.result), Bits(expected));
			EXPECT_EQ(seen.steps, n);
			EXPECT_EQ(seen.closes, 1);
			EXPECT_EQ(MasterMatrix, nullptr);
			EXPECT_EQ(theone, nullptr);
		}
	}
	EXPECT_TRUE(WaitUntil([&] { return CountProcessThreads() == threadsBefore; }, 10s));
}

// A progress window that reads its one-message queue slowly: every worker's step waits for room
// instead of being dropped, and the bar reaches its end with the value.
TEST(CalculatorLooper, AProgressWindowWithAFullQueueGetsEveryStep)
{
	const int n = 20;
	auto rows = engine_test::DenseSmallIntegers(n);
	auto grid = MakeGrid(rows);
	Seen seen;
	RunningLooper main(seen);
	// Several times the workers' wait for room in a queue.
	Started started = Start(*grid, seen, *main, nullptr, 4, 1, 400ms);
	ASSERT_NE(started.calculation, nullptr);
	ASSERT_TRUE(AllGone(started));
	ASSERT_TRUE(WaitUntil([&] { return seen.notices == 1; }));
	EXPECT_TRUE(seen.Last().complete);
	EXPECT_EQ(seen.steps, n);
	EXPECT_EQ(seen.closes, 1);
	// The slow progress stand-in lets go of the calculation last; only the grid holds it then, and
	// the calculation goes with the grid, its exact value's thread joined.
	std::weak_ptr<MatrixCalculation> watched = started.calculation;
	started = {};
	EXPECT_TRUE(WaitUntil([&] { return watched.use_count() <= 1; }));
}

// The done message is the value's one carrier: a calculation that has ended leaves the grid as
// it was until the grid reads its notice, and a notice of an earlier calculation sets nothing.
TEST(CalculatorLooper, TheGridTakesItsResultFromItsOwnNoticeOnly)
{
	const std::vector<std::vector<float>> rows = {{1, 3, 2}, {2, 0, 1}, {1, 1, 4}};
	float expected = LiteralValue(rows, 1);
	auto grid = MakeGrid(rows);
	Seen seen;
	RunningLooper main(seen);
	Started first = Start(*grid, seen, *main, nullptr, 2);
	ASSERT_NE(first.calculation, nullptr);
	ASSERT_TRUE(AllGone(first));
	ASSERT_TRUE(WaitUntil([&] { return seen.notices == 1; }));
	BMessage firstDone = seen.LastDone();
	float result = 0;
	EXPECT_FALSE(grid->CompleteResult(&result));

	struct Case {
		const char* name;
		std::function<void(BMessage&)> change;
		bool taken;
		bool complete;
	};
	const Case cases[] = {
	    {"its own notice", [](BMessage&) {}, true, true},
	    {"another calculation's",
	     [](BMessage& done) {
		     uint64 id = 0;
		     done.FindUInt64("calculation", &id);
		     done.ReplaceUInt64("calculation", id + 1);
	     },
	     false, false},
	    {"no calculation named", [](BMessage& done) { done.RemoveName("calculation"); }, false,
	     false},
	    {"complete without its value", [](BMessage& done) { done.RemoveName("result"); }, true,
	     false},
	    {"not complete", [](BMessage& done) { done.ReplaceBool("complete", false); }, true, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		auto fresh = MakeGrid(rows);
		// The grid as it is after the first calculation began on it, before it was told.
		BMessage done(firstDone);
		c.change(done);
		EXPECT_FALSE(fresh->CalculationEnded(&done)) << "a grid on which nothing began";
		EXPECT_EQ(grid->CalculationEnded(&done), c.taken);
		if (c.taken) {
			EXPECT_EQ(grid->CompleteResult(&result), c.complete);
			EXPECT_EQ(grid->loaded_threads, 2);
		}
	}
	ASSERT_TRUE(grid->CalculationEnded(&firstDone));
	ASSERT_TRUE(grid->CompleteResult(&result));
	EXPECT_EQ(Bits(result), Bits(expected));
	EXPECT_EQ(Bits(grid->MatrixResult), Bits(expected));
	EXPECT_EQ(grid->answers, grid->loaded_threads);

	// A later calculation clears the result; the first one's notice, arriving late, sets nothing.
	Started second = Start(*grid, seen, *main, nullptr, 3);
	ASSERT_NE(second.calculation, nullptr);
	EXPECT_FALSE(grid->CompleteResult(&result));
	EXPECT_FALSE(grid->CalculationEnded(&firstDone));
	EXPECT_FALSE(grid->CompleteResult(&result));
	ASSERT_TRUE(AllGone(second));
	ASSERT_TRUE(WaitUntil([&] { return seen.notices == 2; }));
	ASSERT_TRUE(engine_test::TellGrid(*grid, seen, &result));
	EXPECT_EQ(Bits(result), Bits(expected));
	EXPECT_EQ(grid->loaded_threads, 3);
}

TEST(CalculatorLooper, TheClaimAloneWritesTheProcessWideNames)
{
	auto first = MakeGrid({{0, 1}, {2, 3}});
	auto second = MakeGrid({{0, 1}, {2, 3}});
	std::unique_ptr<CalculationClaim> claim = CalculationClaim::Take(first.get());
	ASSERT_NE(claim, nullptr);
	EXPECT_TRUE(oneisrunning);
	EXPECT_EQ(MasterMatrix, first.get());
	EXPECT_EQ(CalculationClaim::Take(second.get()), nullptr);
	// Refused without touching the other grid: no reordering, no new owner.
	EXPECT_EQ(second->BeginCalculation(), nullptr);
	EXPECT_EQ(engine_test::Rows(*second), (std::vector<std::vector<float>>{{0, 1}, {2, 3}}));
	EXPECT_EQ(MasterMatrix, first.get());
	// No window lives at this made-up address; it may be stored and compared but not dereferenced.
	auto* window = reinterpret_cast<ShowProgressWin*>(0x1000);
	claim->ShowsProgressIn(window);
	EXPECT_EQ(theone, window);

	claim->Release();
	EXPECT_FALSE(oneisrunning);
	EXPECT_EQ(MasterMatrix, nullptr);
	EXPECT_EQ(theone, nullptr);
	auto running = second->BeginCalculation(1);
	ASSERT_NE(running, nullptr);
	EXPECT_EQ(running->CurrentState(), State::Claimed);
	// A second release of the old claim leaves the new calculation's names alone.
	claim->Release();
	EXPECT_TRUE(oneisrunning);
	EXPECT_EQ(MasterMatrix, second.get());
	// No worker or looper was started for this calculation, so the end is complete when the call
	// returns and the checks need no waiting.
	second->AbandonCalculation();
	EXPECT_EQ(running->CurrentState(), State::Ended);
	EXPECT_FALSE(oneisrunning);
	EXPECT_EQ(MasterMatrix, nullptr);
}

TEST(CalculatorLooper, TheEndHappensOnceHoweverOftenItIsAskedFor)
{
	auto grid = MakeGrid(engine_test::DenseSmallIntegers(4));
	Seen seen;
	RunningLooper main(seen);
	std::shared_ptr<MatrixCalculation> calculation = grid->BeginCalculation(2);
	ASSERT_NE(calculation, nullptr);
	CalculationLinks links;
	links.mainWindow = BMessenger(nullptr, main.looper);
	calculation->Connect(links);
	std::vector<std::thread> enders;
	// Two threads call End and two call ProgressWindowClosed, racing for the same end. Each lambda
	// copies i, since the loop goes on changing it while the threads start.
	for (int i = 0; i < 4; i++)
		enders.emplace_back([&, i] {
			if (i % 2)
				calculation->End();
			else
				calculation->ProgressWindowClosed();
		});
	for (std::thread& ender : enders)
		ender.join();
	// A third way to end, taken after the race is decided; like the late StartWorkers below, it
	// must find nothing left to do.
	grid->AbandonCalculation();
	EXPECT_EQ(calculation->CurrentState(), State::Ended);
	EXPECT_EQ(calculation->StartWorkers(), 0);
	// Waits for at least one notice; the exact count is checked afterwards, so a second notice
	// shows up as a wrong number.
	ASSERT_TRUE(WaitUntil([&] { return seen.notices >= 1; }));
	std::this_thread::yield();
	EXPECT_EQ(seen.notices, 1);
	EXPECT_FALSE(seen.Last().complete);
	EXPECT_FALSE(oneisrunning);
}

TEST_F(LongCalculation, WorkersAreNumberedFromOneAndRunAtLowPriority)
{
	auto grid = MakeGrid(Rows());
	Seen seen;
	RunningLooper main(seen);
	Started started = Start(*grid, seen, *main, nullptr, 3);
	ASSERT_NE(started.calculation, nullptr);
	ASSERT_TRUE(WaitUntil([&] { return MatrixThreads(3).size() == 3; }));
	EXPECT_EQ(started.calculation->CurrentState(), State::Running);
	EXPECT_LT(find_thread("matrix thread 0"), 0);
	EXPECT_LT(find_thread("matrix thread 4"), 0);
	for (thread_id worker : MatrixThreads(3)) {
		thread_info info;
		ASSERT_EQ(get_thread_info(worker, &info), B_OK);
		EXPECT_EQ(info.priority, B_LOW_PRIORITY);
	}
	started.progress.SendMessage(B_QUIT_REQUESTED);
	ASSERT_TRUE(AllGone(started));
	EXPECT_FALSE(seen.Last().complete);
}

TEST_F(LongCalculation, ASecondStartWhileOneRunsDoesNothing)
{
	auto grid = MakeGrid(Rows());
	auto other = MakeGrid({{0, 1}, {1, 0}});
	Seen seen, otherSeen;
	RunningLooper main(seen);
	Started started = Start(*grid, seen, *main);
	ASSERT_NE(started.calculation, nullptr);
	EXPECT_EQ(Start(*other, otherSeen, *main).calculation, nullptr);
	EXPECT_EQ(other->GetAtPosition(0, 0), 0.0f);

	started.progress.SendMessage(B_QUIT_REQUESTED);
	ASSERT_TRUE(AllGone(started));
	ASSERT_TRUE(WaitUntil([&] { return seen.notices == 1; }));
	float result = 0;
	EXPECT_FALSE(engine_test::TellGrid(*grid, seen, &result));
	// A new calculation may start as soon as the old one has ended.
	Started next = Start(*other, otherSeen, *main);
	ASSERT_NE(next.calculation, nullptr);
	ASSERT_TRUE(AllGone(next));
	ASSERT_TRUE(WaitUntil([&] { return seen.notices == 2; }));
	EXPECT_TRUE(engine_test::TellGrid(*other, seen, &result));
	EXPECT_EQ(result, -1.0f);
}

TEST_F(LongCalculation, ClosingTheProgressWindowBeforeTheWorkersStartStartsNone)
{
	int threadsBefore = CountProcessThreads();
	auto grid = MakeGrid(Rows());
	Seen seen;
	RunningLooper main(seen);
	std::shared_ptr<MatrixCalculation> calculation = grid->BeginCalculation(4);
	ASSERT_NE(calculation, nullptr);
	calculation->ProgressWindowClosed();
	CalculationLinks links;
	links.mainWindow = BMessenger(nullptr, main.looper);
	BMessenger calculator = StartMatrixCalculator(calculation, links);
	ASSERT_TRUE(WaitUntil([&] { return !calculator.IsValid() && !oneisrunning; }));
	EXPECT_TRUE(MatrixThreads(4).empty());
	// It ended before it was connected, so no notice went out: the grid keeps no result.
	float result = 0;
	EXPECT_FALSE(grid->CompleteResult(&result));
	// The looper's thread is gone a moment after its messenger is invalid; the main stand-in
	// stays.
	EXPECT_TRUE(WaitUntil([&] { return CountProcessThreads() == threadsBefore + 1; }))
	    << CountProcessThreads() << " threads, " << threadsBefore << " before";
}

// Whatever the workers are doing, the grid's destructor returns only when none of them runs and
// the calculation no longer holds the grid, so nothing of a calculation reaches a grid that has
// gone. Fails without any sanitizer if the destructor returns earlier.
TEST_F(LongCalculation, AGridDestroyedWhileItsWorkersRunIsLeftByAllOfThem)
{
	auto grid = MakeGrid(Rows());
	Seen seen;
	RunningLooper main(seen);
	RunningLooper application(seen, true);
	Started started = Start(*grid, seen, *main, application.looper, 4);
	ASSERT_NE(started.calculation, nullptr);
	ASSERT_TRUE(WaitUntil([&] { return seen.steps > 0 || MatrixThreads(4).size() == 4; }));
	EXPECT_EQ(MasterMatrix, grid.get());
	grid.reset();
	EXPECT_TRUE(started.calculation->WaitForWorkers(0));
	EXPECT_EQ(started.calculation->CurrentState(), State::Ended);
	EXPECT_EQ(MasterMatrix, nullptr);
	EXPECT_FALSE(oneisrunning);
	ASSERT_TRUE(AllGone(started));
	// The main window may have gone with its grid: the application hears of the end as well.
	EXPECT_TRUE(WaitUntil([&] { return seen.applicationNotices == 1 && seen.notices == 1; }));
}

TEST(CalculatorLooper, EndedAtRandomMomentsLeavesNothingBehind)
{
	enum class Ending { ProgressWindowCloses, GridGoes, MatrixChanges };
	const auto dense = engine_test::DenseSmallIntegers(9);
	const float literal = LiteralValue(dense, 1);
	int threadsBefore = CountProcessThreads();
	std::mt19937 random(11);
	std::uniform_int_distribution<int> moment(0, 3000);
	Seen seen;
	RunningLooper main(seen);
	for (int i = 0; i < 90; i++) {
		SCOPED_TRACE(i);
		Ending ending = static_cast<Ending>(i % 3);
		auto grid = MakeGrid(dense);
		int noticesBefore = seen.notices;
		int closesBefore = seen.closes;
		Started started = Start(*grid, seen, *main, nullptr, 1 + i % 5);
		ASSERT_NE(started.calculation, nullptr);
		std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
		switch (ending) {
		case Ending::ProgressWindowCloses:
			started.progress.SendMessage(B_QUIT_REQUESTED);
			break;
		case Ending::GridGoes:
			grid.reset();
			break;
		case Ending::MatrixChanges:
			grid->SwitchColumns(0, 1);
			break;
		}
		ASSERT_TRUE(AllGone(started));
		ASSERT_TRUE(WaitUntil([&] { return seen.notices == noticesBefore + 1; }));
		EXPECT_EQ(seen.closes, closesBefore + 1);
		EXPECT_TRUE(started.calculation->WaitForWorkers(10 * 1000 * 1000));
		// A complete notice carries the literal value, and a grid still there agrees with it.
		engine_test::Notice notice = seen.Last();
		if (notice.complete) {
			EXPECT_EQ(Bits(notice.result), Bits(literal));
		}
		if (grid) {
			float shown = 0;
			EXPECT_EQ(engine_test::TellGrid(*grid, seen, &shown), notice.complete);
			if (notice.complete) {
				EXPECT_EQ(Bits(shown), Bits(literal));
			}
		}
	}
	EXPECT_TRUE(WaitUntil([&] { return CountProcessThreads() == threadsBefore + 1; }, 10s))
	    << CountProcessThreads() << " threads, " << threadsBefore << " before";
}

} // namespace
