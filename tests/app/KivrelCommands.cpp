// The main window's commands: a calculation from the toolbar and its result, one calculation in
// the whole process, the mirror question, precision, the cell size, and late messages for
// dialogs and windows that are gone.
#include "CustomScroll.h"
#include "KivrelTesting.h"
#include "alScrollControl.h"
#include "code_plug_server.h"

#include <ExactDeterminant.h>
#include <MatrixCalculation.h>
#include <ReferenceCalculation.h>
#include <ReferenceVerdict.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace kivrel_app_test;

namespace {

class KivrelCommands : public KivrelApp {
protected:
	void SetUp() override { Launch(); }
	// Some tests choose the literal form so that a calculation runs long enough to be closed.
	void TearDown() override
	{
		unsetenv("KIVREL_EXPANSION");
		KivrelApp::TearDown();
	}

	static void SetMatrix(KivrelWin* window, int n, const std::vector<float>& entries)
	{
		struct Values {
			const std::vector<float>* entries;
		} values{&entries};
		window->ReplaceGrid(
		    n, 70,
		    [](MatrixControl* grid, void* data) {
			    const auto& wanted = *static_cast<Values*>(data)->entries;
			    for (size_t i = 0; i < wanted.size(); i++)
				    grid->float_matrix[i] = wanted[i];
		    },
		    &values);
	}

	static int ProgressWindows()
	{
		int count = 0;
		for (int32 i = 0; i < prog->CountWindows(); i++) {
			if (std::string(prog->WindowAt(i)->Title()).rfind("Progress", 0) == 0)
				count++;
		}
		return count;
	}

	static bool Enabled(BControl* control)
	{
		control->LockLooper();
		bool enabled = control->IsEnabled();
		control->UnlockLooper();
		return enabled;
	}

	// The result box's two lines, once the exact value has been worked out.
	static std::vector<std::string> FinalLines(BAlert* box)
	{
		std::vector<std::string> lines;
		kivrel_test::WaitUntil([&] {
			lines = BoxLines(box);
			return lines.size() == 2 && lines[1] != ReferenceVerdict::PendingLine();
		});
		return lines;
	}
};

TEST_F(KivrelCommands, TheExecButtonShowsTheResultWithThreeDecimals)
{
	KivrelWin* window = Front();
	SetMatrix(window, 2, {1, 2, 3, 4});
	ASSERT_TRUE(Press(window->TCBb6));
	BAlert* box = WaitForBox("OKBox");
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(FinalLines(box),
	          (std::vector<std::string>{"-2.000", "Reference -2.000: all digits shown are right"}));
	Screenshot(box, "result-box");
	ASSERT_TRUE(Answer(box, "OK", "OKBox"));
	EXPECT_TRUE(Enabled(window->TCBb6));
	EXPECT_FALSE(oneisrunning);
}

// The value's line stays as it is; the line under it tells how much of it is right: here both
// products round to the same float, so the value is 0 where the exact value is 1; and a matrix
// holding inf has no exact value at all.
TEST_F(KivrelCommands, TheResultBoxSaysUnderTheValueHowManyOfItsDigitsAreRight)
{
	const float inf = std::numeric_limits<float>::infinity();
	struct Case {
		std::vector<float> entries;
		std::vector<std::string> lines;
	};
	const Case cases[] = {
	    {{4097, 4096, 4098, 4097}, {"0.000", "Reference 1.000: no digit is right"}},
	    {{inf, 1, 1, 1}, {"inf", "No reference: the matrix holds inf/NaN"}},
	};
	KivrelWin* window = Front();
	for (const Case& c : cases) {
		SetMatrix(window, 2, c.entries);
		ASSERT_TRUE(Press(window->TCBb6));
		BAlert* box = WaitForBox("OKBox");
		ASSERT_NE(box, nullptr);
		EXPECT_EQ(FinalLines(box), c.lines);
		ASSERT_TRUE(Answer(box, "OK", "OKBox"));
		ASSERT_TRUE(kivrel_test::WaitUntil([&] { return Enabled(window->TCBb6); }));
	}
}

// Closing the box stops the exact value's work. A tridiagonal 500 x 500 is quickly expanded,
// but with entries from 2^-60 to 2^60 and two equal rows its exact value takes every one of a
// thousand primes: seconds of work.
TEST_F(KivrelCommands, ClosingTheResultBoxStopsTheExactValue)
{
	KivrelWin* window = Front();
	const int n = 500;
	std::vector<float> rows(n * n, 0);
	for (int r = 0; r < n; r++) {
		rows[r + r * n] = std::ldexp(1.0f, -60);
		if (r + 1 < n)
			rows[r + 1 + r * n] = std::ldexp(1.0f, 60);
		if (r > 0)
			rows[r - 1 + r * n] = 1;
	}
	std::copy(rows.begin(), rows.begin() + n, rows.begin() + n);
	SetMatrix(window, n, rows);
	ASSERT_TRUE(Press(window->TCBb6));
	BAlert* box = WaitForBox("OKBox");
	ASSERT_NE(box, nullptr);
	std::shared_ptr<ReferenceCalculation> reference =
	    window->mxCon->RunningCalculation()->Reference();
	ASSERT_NE(reference, nullptr);
	EXPECT_EQ(BoxLines(box).back(), ReferenceVerdict::PendingLine());
	ASSERT_TRUE(Answer(box, "OK", "OKBox"));
	ASSERT_TRUE(kivrel_test::WaitUntil([&] { return reference->Ended(); }));
	EXPECT_EQ(reference->Result().outcome, ExactDeterminant::Outcome::Stopped);
}

// A dense 20 x 20 is no long calculation: ones with twos on the diagonal have the determinant
// 21, and every minor on the way is a small integer, so the value is exact.
TEST_F(KivrelCommands, ADense20By20ShowsItsResult)
{
	KivrelWin* window = Front();
	std::vector<float> dense(20 * 20, 1.0f);
	for (int i = 0; i < 20; i++)
		dense[i * 21] = 2;
	SetMatrix(window, 20, dense);
	ASSERT_TRUE(Press(window->TCBb6));
	BAlert* box = WaitForBox("OKBox");
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(FinalLines(box),
	          (std::vector<std::string>{"21.000", "Reference 21.000: all digits shown are right"}));
	ASSERT_TRUE(Answer(box, "OK", "OKBox"));
	EXPECT_TRUE(Enabled(window->TCBb6));
}

TEST_F(KivrelCommands, OnlyOneCalculationRunsAndAnAbandonedOneShowsNothing)
{
	// The literal form, so that the calculation still runs when the test closes its window.
	setenv("KIVREL_EXPANSION", "literal", 1);
	KivrelWin* first = Front();
	std::vector<float> dense(14 * 14);
	for (size_t i = 0; i < dense.size(); i++)
		dense[i] = static_cast<float>(i % 7 + 1);
	SetMatrix(first, 14, dense);
	ASSERT_TRUE(Press(first->TCBb6));
	ASSERT_TRUE(kivrel_test::WaitUntil([] { return ProgressWindows() == 1; }));
	EXPECT_FALSE(Enabled(first->TCBb6));

	first->PostMessage(CONST_NewMatrix);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	KivrelWin* second = nullptr;
	for (KivrelWin* window : MainWindows()) {
		if (window != first)
			second = window;
	}
	ASSERT_NE(second, nullptr);
	ASSERT_TRUE(Press(second->TCBb6));
	EXPECT_EQ(ProgressWindows(), 1);
	EXPECT_TRUE(Enabled(second->TCBb6));

	BWindow* progress = nullptr;
	for (int32 i = 0; i < prog->CountWindows(); i++) {
		if (std::string(prog->WindowAt(i)->Title()).rfind("Progress", 0) == 0)
			progress = prog->WindowAt(i);
	}
	ASSERT_TRUE(TestDriver::PressCloseBox(progress));
	ASSERT_TRUE(kivrel_test::WaitUntil([&] { return Enabled(first->TCBb6); }));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(TestDriver::FindWindow("OKBox"), nullptr);
	EXPECT_EQ(ProgressWindows(), 0);
}

// The busy cursor belongs to the calculation, not to its window: closing the window of a running
// calculation ends it, and the cursor over the other windows is the arrow again.
TEST_F(KivrelCommands, ClosingTheWindowOfARunningCalculationSetsTheCursorBack)
{
	setenv("KIVREL_EXPANSION", "literal", 1);
	KivrelWin* first = Front();
	std::vector<float> dense(14 * 14);
	for (size_t i = 0; i < dense.size(); i++)
		dense[i] = static_cast<float>(i % 7 + 1);
	SetMatrix(first, 14, dense);
	first->PostMessage(CONST_NewMatrix);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	KivrelWin* second = Front();
	ASSERT_NE(second, first);
	first->Activate();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	ASSERT_TRUE(Press(first->TCBb6));
	ASSERT_TRUE(kivrel_test::WaitUntil([] { return ProgressWindows() == 1; }));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(prog->current_cursor, zentil_busy);

	ASSERT_TRUE(TestDriver::PressCloseBox(first));
	ASSERT_TRUE(kivrel_test::WaitUntil([] { return ProgressWindows() == 0 && !oneisrunning; }));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(MainWindows(), std::vector<KivrelWin*>{second});
	EXPECT_EQ(prog->current_cursor, zentil_arrow);
	EXPECT_EQ(MasterMatrix, nullptr);
	EXPECT_EQ(theone, nullptr);
	EXPECT_TRUE(Enabled(second->TCBb6));
}

TEST_F(KivrelCommands, TheMirrorButtonAsksForTheAxisAndTheMenuItemsMirrorAtOnce)
{
	KivrelWin* window = Front();
	const std::vector<float> start = {0, 1, 2, 3, 4, 5, 6, 7, 8};
	const std::vector<float> major = {0, 3, 6, 1, 4, 7, 2, 5, 8};
	const std::vector<float> minor = {8, 5, 2, 7, 4, 1, 6, 3, 0};
	auto entries = [&] {
		return std::vector<float>(window->mxCon->float_matrix, window->mxCon->float_matrix + 9);
	};
	struct Case {
		const char* button;
		const std::vector<float>* expected;
	};
	for (const Case& c : {Case{"Major axis", &major}, Case{"Minor axis", &minor}}) {
		SCOPED_TRACE(c.button);
		SetMatrix(window, 3, start);
		ASSERT_TRUE(Press(window->TCBb2));
		BAlert* box = WaitForBox("SelectFrom2Box");
		ASSERT_NE(box, nullptr);
		EXPECT_EQ(BoxText(box), "Select one of these options!");
		ASSERT_EQ(box->CountButtons(), 2);
		EXPECT_STREQ(box->ButtonAt(0)->Label(), "Major axis");
		EXPECT_STREQ(box->ButtonAt(1)->Label(), "Minor axis");
		ASSERT_TRUE(Answer(box, c.button, "SelectFrom2Box"));
		EXPECT_EQ(entries(), *c.expected);
	}
	SetMatrix(window, 3, start);
	window->PostMessage(CONST_MirrorMajor);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(TestDriver::FindWindow("SelectFrom2Box"), nullptr);
	EXPECT_EQ(entries(), major);
	window->PostMessage(CONST_Clear);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(entries(), std::vector<float>(9, 0));
}

TEST_F(KivrelCommands, PrecisionIsSharedAndTheSliderSetsTheCellSize)
{
	KivrelWin* window = Front();
	for (int code = CONST_A1; code <= CONST_A8; code++) {
		window->PostMessage(code);
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
		EXPECT_EQ(GLOBAL_ACCURACY.load(), code - 17);
	}
	window->PostMessage(CONST_A4);
	window->Lock();
	window->matrixcontrol->SetValue(42);
	window->Unlock();
	window->PostMessage(CONST_FieldResize);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(window->mxCon->square_size, 42);
}

// The slider shows the cell size of the grid it sits above: of a new window's grid, and of every
// grid that replaces it (the keypad's and an opened file's, both of cells of 70).
TEST_F(KivrelCommands, TheSliderShowsTheCellSizeOfTheGrid)
{
	auto sliderAndCells = [](KivrelWin* window) {
		window->Lock();
		std::pair<int32, int32> both(window->matrixcontrol->Value(), window->mxCon->square_size);
		window->Unlock();
		return both;
	};
	KivrelWin* window = Front();
	EXPECT_EQ(sliderAndCells(window), std::make_pair(int32(100), int32(100)));
	SetMatrix(window, 5, {});
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(sliderAndCells(window), std::make_pair(int32(70), int32(70)));
}

// The scroll bars follow a new cell size at once: with smaller cells nothing scrolls past the
// content, with larger ones the last row and column can still be reached.
TEST_F(KivrelCommands, TheSliderGivesTheScrollBarsTheRangesOfTheNewCellSize)
{
	struct Case {
		int n;
		int32 cellSize;
		float horizontal;
		float vertical;
	};
	// The grid's frame is 470 × 290; the content is (n + 1) cells each way.
	const Case cases[] = {
	    {3, 30, 0, 0},
	    {3, 100, 0, 110},
	    {12, 30, 0, 100},
	    {12, 100, 830, 1010},
	};
	KivrelWin* window = Front();
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.n << " x " << c.n << ", cells of " << c.cellSize);
		SetMatrix(window, c.n, {});
		window->Lock();
		// Scrolled to the far end before, so that a shorter range must take the value back too.
		window->ScrollControl->hBar->SetValue(10000);
		window->ScrollControl->vBar->SetValue(10000);
		window->matrixcontrol->SetValue(c.cellSize);
		window->Unlock();
		window->PostMessage(CONST_FieldResize);
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
		window->Lock();
		float min = -1, horizontal = -1, vertical = -1;
		window->ScrollControl->hBar->GetRange(&min, &horizontal);
		window->ScrollControl->vBar->GetRange(&min, &vertical);
		float hValue = window->ScrollControl->hBar->Value();
		float vValue = window->ScrollControl->vBar->Value();
		BPoint origin = window->mxCon->Origin();
		window->Unlock();
		EXPECT_EQ(horizontal, c.horizontal);
		EXPECT_EQ(vertical, c.vertical);
		EXPECT_LE(hValue, c.horizontal);
		EXPECT_LE(vValue, c.vertical);
		EXPECT_EQ(origin, BPoint(-hValue, -vValue));
	}
}

TEST_F(KivrelCommands, LateMessagesForADialogOrWindowThatIsGoneDoNothing)
{
	KivrelWin* window = Front();
	window->PostMessage(CONST_NewMatrix);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	KivrelWin* closing = Front();
	ASSERT_NE(closing, window);
	ASSERT_TRUE(TestDriver::PressCloseBox(closing));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());

	// A second "OK" after the dialog has closed, and the complete end of a calculation that is
	// not this window's grid's (the closed window's, say).
	BMessage resize(CONST_ResizeMatrixOK);
	resize.AddInt32("parameter", 4);
	window->PostMessage(&resize);
	BMessage done(CONST_EXECDone);
	done.AddUInt64("calculation", 1u << 30);
	done.AddBool("complete", true);
	done.AddFloat("result", 7);
	done.AddInt32("loaded_threads", 1);
	done.AddInt32("answers", 1);
	window->PostMessage(&done);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(window->mxCon->matrix_dimension, 3);
	EXPECT_EQ(TestDriver::FindWindow("OKBox"), nullptr);
	EXPECT_EQ(MainWindows().size(), 1u);
	EXPECT_EQ(MainWindowRegistry::Count(), 1);
}

TEST_F(KivrelCommands, NewOpensAFurtherWindowWithTheStartGrid)
{
	Front()->PostMessage(CONST_NewMatrix);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	ASSERT_EQ(MainWindows().size(), 2u);
	EXPECT_EQ(MainWindowRegistry::Count(), 2);
	KivrelWin* added = Front();
	EXPECT_EQ(added->mxCon->matrix_dimension, 3);
	EXPECT_EQ(added->mxCon->square_size, 100);
	Screenshot(added, "main-window");
}

TEST_F(KivrelCommands, SaveAndSaveAsBothAskForANameInTheSavePanel)
{
	KivrelWin* window = Front();
	BMenu* matrix = window->MainFrameMenu->ItemAt(0)->Submenu();
	ASSERT_NE(matrix, nullptr);
	for (const char* label : {"Save", "Save As"}) {
		SCOPED_TRACE(label);
		BMenuItem* item = matrix->FindItem(label);
		ASSERT_NE(item, nullptr);
		ASSERT_NE(item->Message(), nullptr);
		window->PostMessage(item->Message());
		ASSERT_TRUE(kivrel_test::WaitUntil([] { return SavePanel->IsShowing(); }));
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
		SavePanel->Hide();
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
	}
}

// The menus are built from the command table: each row with a menu is an item of that menu, in
// the table's order, and sends the row's code; each code a menu or the toolbar sends has a row.
TEST_F(KivrelCommands, TheMenusAreTheRowsOfTheCommandTable)
{
	KivrelWin* window = Front();
	ASSERT_TRUE(window->Lock());
	std::vector<std::pair<std::string, uint32>> shown[2];
	for (int32 m = 0; m < 2; m++) {
		BMenu* menu = window->MainFrameMenu->ItemAt(m)->Submenu();
		ASSERT_NE(menu, nullptr);
		for (int32 i = 0; i < menu->CountItems(); i++)
			shown[m].emplace_back(menu->ItemAt(i)->Label(), menu->ItemAt(i)->Message()->what);
	}
	std::vector<uint32> toolbar;
	for (alBitmapButton* button :
	     {window->TCBb1, window->TCBb2, window->TCBb3, window->TCBb4, window->TCBb5, window->TCBb6})
		toolbar.push_back(button->Nachricht->what);
	toolbar.push_back(window->TCBs7->N1->what);
	toolbar.push_back(window->TCBs7->N2->what);
	window->Unlock();

	std::vector<std::pair<std::string, uint32>> rows[2];
	for (const KivrelCommand& command : code_plug_server::Commands()) {
		if (command.menu == CommandMenu::Matrix)
			rows[0].emplace_back(command.label, command.code);
		else if (command.menu == CommandMenu::Precision)
			rows[1].emplace_back(command.label, command.code);
		else
			EXPECT_EQ(command.label, nullptr) << command.code;
	}
	EXPECT_EQ(shown[0], rows[0]);
	EXPECT_EQ(shown[1], rows[1]);
	EXPECT_EQ(rows[1].size(), 8u);
	auto hasRow = [](uint32 code) {
		for (const KivrelCommand& command : code_plug_server::Commands()) {
			if (command.code == code)
				return true;
		}
		return false;
	};
	for (uint32 code : toolbar)
		EXPECT_TRUE(hasRow(code)) << code;
}

// Whatever opens a main window enters it in the registry and its end takes it out; an address
// that is not an open main window is never taken for one.
TEST_F(KivrelCommands, TheRegistryHoldsExactlyTheOpenMainWindows)
{
	KivrelWin* first = Front();
	EXPECT_TRUE(MainWindowRegistry::IsOpen(first));
	EXPECT_TRUE(MainWindowRegistry::IsOpen(static_cast<BWindow*>(first)));
	first->PostMessage(CONST_NewMatrix);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	ASSERT_EQ(MainWindowRegistry::Count(), 2);
	KivrelWin* second = Front();
	ASSERT_NE(second, first);
	EXPECT_EQ(MainWindowRegistry::Messengers().size(), 2u);
	EXPECT_FALSE(MainWindowRegistry::IsOpen(SavePanel->Window()));
	EXPECT_FALSE(MainWindowRegistry::IsOpen(second->mxCon));
	ASSERT_TRUE(TestDriver::PressCloseBox(second));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(MainWindowRegistry::Count(), 1);
	EXPECT_FALSE(MainWindowRegistry::IsOpen(second));
	EXPECT_TRUE(MainWindowRegistry::IsOpen(first));
}

} // namespace
