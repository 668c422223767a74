// The calculation on the real looper "Master Matrix Calculator": it starts the workers, counts
// their answers, closes the progress window once, and quits on the window's message 2; a grid or
// window closed at any moment leaves no looper, worker or running flag behind.
#include "EngineTestMatrix.h"
#include "ProcessThreads.h"
#include "Watchdog.h"

#include <AppDefs.h>
#include <KivrelDefs.h>
#include <Looper.h>
#include <MatrixCalculation.h>
#include <MatrixCalculator.h>
#include <Message.h>
#include <Messenger.h>
#include <alLooper.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace {

using namespace std::chrono_literals;
using engine_test::CountProcessThreads;
using engine_test::Expand;
using engine_test::MakeGrid;
using kivrel_test::WaitUntil;

struct Seen
{
	std::atomic<int> steps{0};
	std::atomic<int> closes{0};
};

// Does what the progress window does: counts message 67, and on closing ends the calculation and
// sends message 2 to the calculator.
class ProgressStandIn : public BLooper {
public:
	ProgressStandIn(Seen& seen) : BLooper("progress stand-in"), seen(seen) {}

	void Wire(std::shared_ptr<MatrixCalculation> running, alLooper* looper)
	{
		calculation = running;
		calculator = BMessenger(nullptr, looper);
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == CONST_CalcProgressStep)
			seen.steps++;
		else
			BLooper::MessageReceived(message);
	}

	bool QuitRequested() override
	{
		if (std::shared_ptr<MatrixCalculation> running = calculation.lock())
			running->EndFromProgressWindow();
		calculator.SendMessage(CONST_CalcOver);
		seen.closes++;
		return true;
	}

private:
	Seen& seen;
	std::weak_ptr<MatrixCalculation> calculation;
	BMessenger calculator;
};

struct Started
{
	BMessenger calculator;
	BMessenger progress;
};

// Run's order: the progress window exists first, the calculator is started, then the window shows.
Started Start(MatrixControl& grid, Seen& seen)
{
	auto* progress = new ProgressStandIn(seen);
	alLooper* calculator = StartMatrixCalculator(&grid, progress);
	if (calculator == nullptr) {
		progress->Quit();
		return {};
	}
	progress->Wire(grid.RunningCalculation(), calculator);
	Started started{BMessenger(nullptr, calculator), BMessenger(nullptr, progress)};
	progress->Run();
	return started;
}

bool AllGone(const Started& started)
{
	return WaitUntil([&] {
		return !started.calculator.IsValid() && !started.progress.IsValid() && !oneisrunning;
	}, 20s);
}

TEST(CalculatorLooper, RunsToTheEndAndClosesTheProgressWindowOnce)
{
	int threadsBefore = CountProcessThreads();
	for (int n : {1, 2, 5, 8}) {
		auto rows = engine_test::DenseSmallIntegers(n);
		auto grid = MakeGrid(rows, -1.5f);
		auto reference = MakeGrid(rows, -1.5f);
		Seen seen;
		Started started = Start(*grid, seen);
		ASSERT_TRUE(started.calculator.IsValid()) << n;
		EXPECT_TRUE(oneisrunning);
		ASSERT_TRUE(AllGone(started)) << n;

		float result = 0;
		EXPECT_TRUE(grid->CompleteResult(&result)) << n;
		EXPECT_EQ(result, Expand(*reference)) << n;
		EXPECT_EQ(seen.steps, n);
		EXPECT_EQ(seen.closes, 1);
	}
	EXPECT_TRUE(WaitUntil([&] { return CountProcessThreads() == threadsBefore; }, 10s));
}

TEST(CalculatorLooper, ASecondStartWhileOneRunsDoesNothing)
{
	auto grid = MakeGrid(engine_test::DenseSmallIntegers(11));
	auto other = MakeGrid({{1, 0}, {0, 1}});
	Seen seen, otherSeen;
	Started started = Start(*grid, seen);
	ASSERT_TRUE(started.calculator.IsValid());
	EXPECT_FALSE(Start(*other, otherSeen).calculator.IsValid());
	EXPECT_EQ(other->GetAtPosition(0, 0), 1.0f);

	started.progress.SendMessage(B_QUIT_REQUESTED);
	ASSERT_TRUE(AllGone(started));
	float result = 0;
	EXPECT_FALSE(grid->CompleteResult(&result));
	// A new calculation may start as soon as the old one has ended.
	Started next = Start(*other, otherSeen);
	ASSERT_TRUE(next.calculator.IsValid());
	ASSERT_TRUE(AllGone(next));
	EXPECT_TRUE(other->CompleteResult(&result));
	EXPECT_EQ(result, 1.0f);
}

TEST(CalculatorLooper, ClosedAtRandomMomentsLeavesNothingBehind)
{
	const auto dense = engine_test::DenseSmallIntegers(11);
	int threadsBefore = CountProcessThreads();
	std::mt19937 random(11);
	std::uniform_int_distribution<int> moment(0, 5000);
	for (int i = 0; i < 40; i++) {
		auto grid = MakeGrid(dense);
		Seen seen;
		Started started = Start(*grid, seen);
		ASSERT_TRUE(started.calculator.IsValid()) << i;
		std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
		if (i % 2 == 0)
			started.progress.SendMessage(B_QUIT_REQUESTED);
		else
			grid.reset();
		ASSERT_TRUE(AllGone(started)) << i;
		EXPECT_EQ(seen.closes, 1) << i;
	}
	EXPECT_TRUE(WaitUntil([&] { return CountProcessThreads() == threadsBefore; }, 10s))
		<< CountProcessThreads() << " threads, " << threadsBefore << " before";
}

}  // namespace
