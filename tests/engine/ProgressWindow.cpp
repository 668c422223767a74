// A calculation started from a main window: the progress window it shows, the end it reports to
// the main window, and the early ends by closing the progress window or the main window.
#include <Application.h>
#include <KivrelDefs.h>
#include <MatrixCalculation.h>
#include <ShowProgressWin.h>
#include <StatusBar.h>
#include <TimeLeftView.h>
#include <alHandler.h>
#include <alNormalWindow.h>

#include <cstdlib>
#include <functional>
#include <mutex>
#include <vector>

#include "EngineTestMatrix.h"
#include "GridTesting.h"
#include "Watchdog.h"

namespace {

// What the main windows' shared handler has been handed, with the window each notice named.
struct Notices {
	// The handler writes from a window's looper thread while the test thread reads, so the fields
	// below are touched only with this held.
	std::mutex lock;
	// Grows together with complete, one entry for each notice; an entry is null if the reading
	// looper is no alNormalWindow.
	std::vector<void*> doneWindows;
	std::vector<bool> complete;
	// Whether anyone wrote into the shared handler's Parent: the notice alone names its window.
	bool parentWritten = false;
};
Notices notices;

// Runs in the looper thread that dispatches the message. The grid takes its result before the
// notice is recorded, so a test that has seen the notice in DoneWindows can ask the grid for its
// result.
void RecordNotices(BMessage* message, alHandler* thisone)
{
	if (message->what != CONST_EXECDone)
		return;
	bool complete = false;
	message->FindBool("complete", &complete);
	// The window that reads the notice is the one it went to. As the application's dispatcher
	// does, that window's grid takes its result from it.
	auto* window = dynamic_cast<alNormalWindow*>(BLooper::LooperForThread(find_thread(nullptr)));
	// Only the first child is looked at, so the grid has to be the first view added to its window,
	// as MakeMain does.
	if (window != nullptr)
		if (auto* grid = dynamic_cast<MatrixControl*>(window->ChildAt(0)))
			grid->CalculationEnded(message);
	std::lock_guard<std::mutex> guard(notices.lock);
	notices.doneWindows.push_back(window);
	notices.complete.push_back(complete);
	// Once true it stays true until the next SetUp, so one write during any notice is enough to
	// fail the test.
	notices.parentWritten = notices.parentWritten || thisone->Parent != nullptr;
}

bool ParentWritten()
{
	std::lock_guard<std::mutex> guard(notices.lock);
	return notices.parentWritten;
}

// Hands out a copy, so that callers can compare and count without holding the lock.
std::vector<void*> DoneWindows()
{
	std::lock_guard<std::mutex> guard(notices.lock);
	return notices.doneWindows;
}

class ProgressWindow : public window_testing::HeadlessApplication {
protected:
	void SetUp() override
	{
		window_testing::HeadlessApplication::SetUp();
		handler = new alHandler(RecordNotices, "main windows");
		// The record is global and outlives a test, so each one has to start with it empty.
		std::lock_guard<std::mutex> guard(notices.lock);
		notices.doneWindows.clear();
		notices.complete.clear();
		notices.parentWritten = false;
	}
	void TearDown() override
	{
		// The variable belongs to the whole process; left set, it would put later tests into the
		// literal form too.
		unsetenv("KIVREL_EXPANSION");
		// A test that has quit the window itself sets main to null, because Quit destroys the
		// window.
		if (main != nullptr && main->Lock())
			main->Quit();
		// The handler is shared with the window and is deleted last, after the calculation has
		// ended and the application is down.
		ASSERT_TRUE(kivrel_test::WaitUntil([] { return !oneisrunning; }));
		window_testing::HeadlessApplication::TearDown();
		delete handler;
	}
	// A shown main window holding a grid with the given rows.
	MatrixControl* MakeMain(const std::vector<std::vector<float>>& rows)
	{
		main = new alNormalWindow(handler, 50, 50, 549, 449, "main");
		auto* grid = new MatrixControl(static_cast<int>(rows.size()), 70);
		int n = grid->matrix_dimension;
		// Entries lie row by row: in a 3x3 matrix, row 1, column 2 is index 5. The rows must be
		// square, since each is read up to n. They are written before the grid joins a window, so
		// no lock is needed yet.
		for (int r = 0; r < n; r++)
			for (int c = 0; c < n; c++)
				grid->float_matrix[c + r * n] = rows[r][c];
		main->AddChild(grid);
		main->SetPulseRate(0);
		ShowAndSettle(main);
		return grid;
	}
	void Run(MatrixControl* grid)
	{
		// A failed assertion here leaves only this helper, not the test that called it.
		ASSERT_TRUE(main->Lock());
		grid->Run(main);
		main->Unlock();
	}

	alHandler* handler = nullptr;
	alNormalWindow* main = nullptr;
};

TEST_F(ProgressWindow, TheWindowShowsItsBarAndAdvancesOnlyOnProgressSteps)
{
	auto* progress = new ShowProgressWin(400, 100, "Progress 12x12");
	progress->stat_bar->SetMaxValue(12);
	ShowAndSettle(progress);
	ASSERT_EQ(TestDriver::FindWindow("Progress 12x12"), progress);
	ASSERT_TRUE(progress->Lock());
	EXPECT_EQ(progress->stat_bar->Frame(), BRect(20, 30, 380, 60));
	EXPECT_STREQ(progress->stat_bar->Name(), "Name");
	EXPECT_STREQ(progress->stat_bar->Label(), "0%");
	EXPECT_STREQ(progress->stat_bar->TrailingLabel(), "100%");
	EXPECT_EQ(progress->Frame().Width(), 400);
	progress->Unlock();

	// Two of the four messages are progress steps, so the bar must stand at 2 of 12 afterwards;
	// the codes 66 and 1 must not move it.
	for (uint32 what : {uint32(CONST_CalcProgressStep), uint32(CONST_CalcProgressStep), 66u, 1u})
		progress->PostMessage(what);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	ASSERT_TRUE(progress->Lock());
	EXPECT_EQ(progress->stat_bar->CurrentValue(), 2);
	EXPECT_STREQ(progress->stat_bar->Label(), "0%");
	EXPECT_STREQ(progress->stat_bar->TrailingLabel(), "100%");
	// Quit takes the locked window with it, so no Unlock follows.
	progress->Quit();
	// Without a calculation its end tells no main window anything.
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_TRUE(DoneWindows().empty());
}

TEST_F(ProgressWindow, ACalculationRunsToTheEndAndReportsToItsMainWindow)
{
	// det = 18; the zero moves row 0 up, ahead of rows without zeros.
	MatrixControl* grid = MakeMain({{1, 3, 2}, {2, 0, 1}, {1, 1, 4}});
	// Taken before the run, which reorders the rows in place.
	float expected = engine_test::Expand(*grid);
	Run(grid);
	ASSERT_TRUE(kivrel_test::WaitUntil([] { return !DoneWindows().empty(); }));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(DoneWindows(), std::vector<void*>{main});
	EXPECT_FALSE(ParentWritten());
	EXPECT_EQ(TestDriver::FindWindow("Progress 3x3"), nullptr);
	EXPECT_FALSE(oneisrunning);
	ASSERT_TRUE(main->Lock());
	float result = 0;
	EXPECT_TRUE(grid->CompleteResult(&result));
	EXPECT_EQ(result, expected);
	// 1 * (0 * 4 - 1 * 1) - 3 * (2 * 4 - 1 * 1) + 2 * (2 * 1 - 0 * 1) = -1 - 21 + 4 = -18.
	EXPECT_FLOAT_EQ(result, -18);
	EXPECT_EQ(engine_test::Rows(*grid)[0], (std::vector<float>{2, 0, 1}));
	// One exchange of rows turns the sign of the determinant, and the coefficient makes up for it:
	// the reordered rows give 18, times -1 is -18.
	EXPECT_EQ(grid->Koeffizient, -1);
	main->Unlock();

	// A second calculation can follow the first.
	Run(grid);
	ASSERT_TRUE(kivrel_test::WaitUntil([] { return DoneWindows().size() == 2; }));
	ASSERT_TRUE(kivrel_test::WaitUntil([] { return !oneisrunning; }));
}

// In the literal form big enough that no worker finishes before the test has closed a window.
std::vector<std::vector<float>> LongCalculation()
{
	// Has to be set before the calculation starts. Callers pass this function's result to
	// MakeMain, so it is in place before Run.
	setenv("KIVREL_EXPANSION", "literal", 1);
	return engine_test::DenseSmallIntegers(13);
}

TEST_F(ProgressWindow, ClosingTheProgressWindowAbandonsTheCalculation)
{
	MatrixControl* grid = MakeMain(LongCalculation());
	Run(grid);
	BWindow* progress = nullptr;
	// Being found is not enough: the picture and the click on the close box need a window that is
	// already shown.
	ASSERT_TRUE(kivrel_test::WaitUntil([&] {
		progress = TestDriver::FindWindow("Progress 13x13");
		return progress != nullptr && !progress->IsHidden();
	}));
	TestDriver::SaveWindowPNG(progress, window_testing::ArtifactPath("progress-13x13.png"));

	// A second start while one runs does nothing.
	ASSERT_TRUE(main->Lock());
	// Holding the pointer lets the test check that the second Run left the same calculation in
	// place rather than starting an equal one.
	std::shared_ptr<MatrixCalculation> running = grid->RunningCalculation();
	int32 windowsBefore = be_app->CountWindows();
	grid->Run(main);
	EXPECT_EQ(grid->RunningCalculation(), running);
	main->Unlock();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(be_app->CountWindows(), windowsBefore);

	ASSERT_TRUE(TestDriver::PressCloseBox(progress));
	ASSERT_TRUE(kivrel_test::WaitUntil([] { return !DoneWindows().empty(); }));
	ASSERT_TRUE(kivrel_test::WaitUntil([] { return !oneisrunning; }));
	EXPECT_EQ(TestDriver::FindWindow("Progress 13x13"), nullptr);
	ASSERT_TRUE(main->Lock());
	float result = 0;
	EXPECT_FALSE(grid->CompleteResult(&result));
	// After an abandoned run the grid still hands out the calculation, already ended, whereas a
	// change of the matrix makes it let go.
	std::shared_ptr<MatrixCalculation> calculation = grid->RunningCalculation();
	ASSERT_NE(calculation, nullptr);
	EXPECT_TRUE(calculation->HasEnded());
	main->Unlock();
	// The timeout is in microseconds, so the workers get up to five seconds to stop.
	EXPECT_TRUE(calculation->WaitForWorkers(5 * 1000 * 1000));
}

TEST_F(ProgressWindow, ClosingTheMainWindowWhileItsCalculationRunsEndsItCleanly)
{
	MatrixControl* grid = MakeMain(LongCalculation());
	Run(grid);
	ASSERT_TRUE(kivrel_test::WaitUntil([] {
		BWindow* progress = TestDriver::FindWindow("Progress 13x13");
		return progress != nullptr && !progress->IsHidden();
	}));
	ASSERT_TRUE(main->Lock());
	main->Quit();
	// The window is gone after Quit, and TearDown must not touch it again.
	main = nullptr;
	ASSERT_TRUE(kivrel_test::WaitUntil(
	    [] { return TestDriver::FindWindow("Progress 13x13") == nullptr && !oneisrunning; }));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	// The notice went nowhere: its window had gone. Nothing wrote the gone window anywhere.
	EXPECT_TRUE(DoneWindows().empty());
	EXPECT_FALSE(ParentWritten());
	EXPECT_EQ(MasterMatrix, nullptr);
	EXPECT_EQ(theone, nullptr);
}

TEST_F(ProgressWindow, ChangingTheMatrixWhileItIsCalculatedEndsTheCalculationFirst)
{
	struct Case {
		const char* name;
		std::function<void(MatrixControl*)> change;
	};
	const Case cases[] = {
	    {"main mirror", [](MatrixControl* grid) { grid->SpiegelnHaupt(); }},
	    {"minor mirror", [](MatrixControl* grid) { grid->SpiegelnNeben(); }},
	    {"clearing", [](MatrixControl* grid) { grid->ClearMatrix(); }},
	    {"a row exchange", [](MatrixControl* grid) { grid->SwitchRows(0, 1); }},
	    {"a stored edit", [](MatrixControl* grid) { grid->KeyDown("\n", 1); }},
	};
	// Counts over all cases, because the record is not cleared between them: after the third case
	// three notices must be there. It hides the global of the same name, which DoneWindows still
	// reads.
	size_t notices = 0;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		MatrixControl* grid = MakeMain(LongCalculation());
		Run(grid);
		ASSERT_TRUE(kivrel_test::WaitUntil([] {
			BWindow* progress = TestDriver::FindWindow("Progress 13x13");
			return progress != nullptr && !progress->IsHidden();
		}));
		ASSERT_TRUE(main->Lock());
		// Fetched before the change, since the grid no longer hands it out afterwards.
		std::shared_ptr<MatrixCalculation> calculation = grid->RunningCalculation();
		ASSERT_NE(calculation, nullptr);
		c.change(grid);
		// The change came after the workers had stopped reading the matrix.
		EXPECT_TRUE(calculation->HasEnded());
		// With a timeout of zero this succeeds only if the workers have stopped already.
		EXPECT_TRUE(calculation->WaitForWorkers(0));
		EXPECT_EQ(grid->RunningCalculation(), nullptr);
		main->Unlock();
		notices++;
		// The window can dispatch its notice only once the lock is released, and it must do so
		// before Quit, or the notice would be lost and the count fall short.
		ASSERT_TRUE(kivrel_test::WaitUntil([&] { return DoneWindows().size() == notices; }));
		ASSERT_TRUE(kivrel_test::WaitUntil(
		    [] { return TestDriver::FindWindow("Progress 13x13") == nullptr && !oneisrunning; }));
		ASSERT_TRUE(main->Lock());
		float result = 0;
		EXPECT_FALSE(grid->CompleteResult(&result));
		main->Quit();
		main = nullptr;
	}
}

} // namespace

namespace {

// The grid's own part of a window's pixels.
std::vector<uint32> GridPixelsOf(BWindow* window, MatrixControl* grid)
{
	std::vector<uint32> pixels;
	int32 width = 0, height = 0;
	ServerProbe::Get()->ReadWindowPixels(window->ServerId(), &pixels, &width, &height);
	window->Lock();
	BRect frame = grid->Frame();
	window->Unlock();
	std::vector<uint32> part;
	// The right and bottom edges of a BRect belong to it, hence <=, while the window's size cuts
	// off what lies outside. Pixels lie row by row: at a width of 500, x = 3 and y = 2 is index
	// 1003. The grid is a direct child, so its frame is already in window coordinates.
	for (int32 y = static_cast<int32>(frame.top); y <= frame.bottom && y < height; y++)
		for (int32 x = static_cast<int32>(frame.left); x <= frame.right && x < width; x++)
			part.push_back(pixels[static_cast<size_t>(y) * width + x]);
	return part;
}

TEST_F(ProgressWindow, TheGridShowsTheReorderedRowsAfterTheCalculation)
{
	MatrixControl* grid = MakeMain({{1, 3, 2}, {2, 0, 1}, {1, 1, 4}});
	Run(grid);
	ASSERT_TRUE(kivrel_test::WaitUntil([] { return !DoneWindows().empty() && !oneisrunning; }));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	std::vector<uint32> shown = GridPixelsOf(main, grid);
	TestDriver::SaveWindowPNG(main, window_testing::ArtifactPath("grid-after-calculation.png"));

	// The same window built with the reordered rows and coefficient from the start.
	alNormalWindow* before = main;
	MatrixControl* reference = MakeMain({{2, 0, 1}, {1, 3, 2}, {1, 1, 4}});
	ASSERT_TRUE(main->Lock());
	// Written straight into the field, so the grid has to be told to draw itself again before the
	// pixels are compared.
	reference->Koeffizient = -1;
	reference->Invalidate();
	main->Unlock();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(shown, GridPixelsOf(main, reference));
	if (before->Lock())
		before->Quit();
}

TEST_F(ProgressWindow, TheTimeLeftShowsInALineOfItsOwnApartFromTheBarsLabel)
{
	auto* progress = new ShowProgressWin(400, 100, "Progress 4x4");
	progress->stat_bar->SetMaxValue(4);
	ShowAndSettle(progress);
	BMessage step(CONST_CalcProgressStep);
	step.AddDouble("fraction", 0.5);
	step.AddInt64("elapsed", 10000000);
	progress->PostMessage(&step);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	TestDriver::SaveWindowPNG(progress, window_testing::ArtifactPath("progress-time-left.png"));
	ASSERT_TRUE(progress->Lock());
	// One message is one step, whatever fraction it carries: half done, yet the bar stands at 1 of
	// 4.
	EXPECT_EQ(progress->stat_bar->CurrentValue(), 1);
	EXPECT_STREQ(progress->stat_bar->TrailingText(), "");
	EXPECT_STREQ(progress->stat_bar->TrailingLabel(), "100%");
	EXPECT_STREQ(progress->timeLeft->Text(), "about 10 s left");
	EXPECT_GT(progress->timeLeft->Frame().top, progress->stat_bar->Frame().bottom);
	EXPECT_TRUE(progress->Bounds().Contains(progress->timeLeft->Frame()));
	progress->Quit();
}

TEST(ProgressTimeLeft, ShownAfterTwoSecondsFromTheFractionDone)
{
	struct Case {
		bigtime_t elapsed;
		double fraction;
		const char* text;
	};
	// The rest is elapsed * (1 - fraction) / fraction: 3 s at a quarter give 3 * 0.75 / 0.25 = 9
	// s, and 10 s at a tenth give 90 s, shown as 2 min. Below two seconds there is no text, nor at
	// fraction 0, where the division has no result, nor at 1, where nothing is left.
	const Case cases[] = {
	    {1900000, 0.5, ""},
	    {2000000, 0.5, "about 2 s left"},
	    {3000000, 0.25, "about 9 s left"},
	    {10000000, 0.1, "about 2 min left"},
	    {3600000000LL, 0.5, "about 1 h left"},
	    {5000000, 0, ""},
	    {5000000, 1, ""},
	};
	for (const Case& c : cases)
		EXPECT_STREQ(TimeLeftText(c.elapsed, c.fraction).String(), c.text)
		    << c.elapsed << " " << c.fraction;
}

} // namespace
