// Calculations started one after the other from a main window, a thousand of them, half run to
// their end and half abandoned at once in every way a calculation can be abandoned: each ends
// once, tells its main window once, and leaves no window, looper, worker, claim or name behind.
#include "EngineTestMatrix.h"
#include "GridTesting.h"
#include "ProcessThreads.h"
#include "Watchdog.h"

#include <Application.h>
#include <KivrelDefs.h>
#include <MatrixCalculation.h>
#include <ShowProgressWin.h>
#include <alHandler.h>
#include <alNormalWindow.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

namespace {

using namespace std::chrono_literals;
using kivrel_test::WaitUntil;

std::atomic<int> notices{0};
std::atomic<int> completeNotices{0};

void CountNotices(BMessage* message, alHandler*)
{
	if (message->what != CONST_EXECDone)
		return;
	bool complete = false;
	message->FindBool("complete", &complete);
	completeNotices += complete ? 1 : 0;
	notices++;
}

class ParallelCalculation : public window_testing::HeadlessApplication {
protected:
	void SetUp() override
	{
		window_testing::HeadlessApplication::SetUp();
		handler = new alHandler(CountNotices, "main window");
		main = new alNormalWindow(handler, 50, 50, 549, 449, "main");
		main->SetPulseRate(0);
		ShowAndSettle(main);
	}
	void TearDown() override
	{
		unsetenv("KIVREL_EXPANSION");
		if (main->Lock())
			main->Quit();
		ASSERT_TRUE(WaitUntil([] { return !oneisrunning; }));
		window_testing::HeadlessApplication::TearDown();
		delete handler;
	}
	alHandler* handler = nullptr;
	alNormalWindow* main = nullptr;
};

TEST_F(ParallelCalculation, AThousandCalculationsStartAndEndClean)
{
	enum class Ending { RunsToTheEnd, ProgressWindowCloses, MatrixChanges, GridGoes };
	std::mt19937 random(1000);
	std::uniform_int_distribution<int> entry(-3, 3);
	int threadsBefore = engine_test::CountProcessThreads();
	for (int i = 0; i < 1000; i++) {
		SCOPED_TRACE(i);
		Ending ending = i % 2 == 0 ? Ending::RunsToTheEnd : static_cast<Ending>(1 + i / 2 % 3);
		// An abandoned one is in the literal form and large, so that it is still running, and its
		// progress window still there, when the test ends it.
		int n = ending == Ending::RunsToTheEnd ? 1 + i % 6 : 14;
		if (ending == Ending::RunsToTheEnd)
			unsetenv("KIVREL_EXPANSION");
		else
			setenv("KIVREL_EXPANSION", "literal", 1);
		auto* grid = new MatrixControl(n, 30);
		for (int e = 0; e < n * n; e++)
			grid->float_matrix[e] = static_cast<float>(entry(random));
		ASSERT_TRUE(main->Lock());
		main->AddChild(grid);
		int before = notices;
		int completeBefore = completeNotices;
		grid->Run(main);
		std::shared_ptr<MatrixCalculation> calculation = grid->RunningCalculation();
		ASSERT_NE(calculation, nullptr);
		switch (ending) {
		case Ending::RunsToTheEnd:
		case Ending::ProgressWindowCloses:
			break;
		case Ending::MatrixChanges:
			grid->ClearMatrix();
			break;
		case Ending::GridGoes:
			main->RemoveChild(grid);
			delete grid;
			grid = nullptr;
			break;
		}
		main->Unlock();
		if (ending == Ending::ProgressWindowCloses) {
			if (BWindow* progress = TestDriver::FindWindow("Progress 14x14"))
				BMessenger(nullptr, progress).SendMessage(B_QUIT_REQUESTED);
		}
		ASSERT_TRUE(WaitUntil([&] { return notices == before + 1 && !oneisrunning; }, 20s));
		ASSERT_TRUE(calculation->WaitForWorkers(10 * 1000 * 1000));
		EXPECT_TRUE(calculation->HasEnded());
		if (ending == Ending::RunsToTheEnd) {
			EXPECT_EQ(completeNotices, completeBefore + 1);
		}
		std::string title = "Progress " + std::to_string(n) + "x" + std::to_string(n);
		ASSERT_TRUE(
		    WaitUntil([&] { return TestDriver::FindWindow(title.c_str()) == nullptr; }, 20s));
		if (grid != nullptr && main->Lock()) {
			main->RemoveChild(grid);
			delete grid;
			main->Unlock();
		}
		EXPECT_EQ(MasterMatrix, nullptr);
		EXPECT_EQ(theone, nullptr);
	}
	EXPECT_EQ(notices, 1000);
	EXPECT_GE(completeNotices, 500);
	EXPECT_TRUE(WaitUntil([&] { return engine_test::CountProcessThreads() <= threadsBefore; }, 10s))
	    << engine_test::CountProcessThreads() << " threads, " << threadsBefore << " before";
}

} // namespace
