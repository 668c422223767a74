// Undo and redo of the grid's matrix: every change is one step, undone and redone exactly, a
// new change drops what was undone, and the history keeps within its budget.
#include <InterfaceDefs.h>
#include <KivrelDefs.h>
#include <MatrixHistory.h>

#include <functional>
#include <string>

#include "EngineTestMatrix.h"
#include "GridTesting.h"

using namespace grid_testing;
using engine_test::Rows;

namespace {

using Matrix = std::vector<std::vector<float>>;

// Row 1 has the most zeros, so a calculation's reordering moves it to the top.
const Matrix kStart = {{1, 2, 3}, {4, 0, 6}, {7, 8, 9}};

TEST(GridUndo, EveryChangeOfTheMatrixIsOneStepThatUndoAndRedoTakeBackAndGiveAgain)
{
	struct Case {
		const char* name;
		std::function<void(MatrixControl*)> change;
	};
	const Case cases[] = {
	    {"mirror on the main diagonal", [](MatrixControl* g) { g->SpiegelnHaupt(); }},
	    {"mirror on the minor diagonal", [](MatrixControl* g) { g->SpiegelnNeben(); }},
	    {"clearing", [](MatrixControl* g) { g->ClearMatrix(); }},
	    {"rows exchanged", [](MatrixControl* g) { g->SwitchRows(0, 2); }},
	    {"columns exchanged", [](MatrixControl* g) { g->SwitchColumns(1, 2); }},
	    {"a calculation's reordering", [](MatrixControl* g) { g->ReorderRowsByZeros(); }},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		auto grid = engine_test::MakeGrid(kStart, 3);
		EXPECT_FALSE(grid->Undo());
		uint64 start = grid->Revision();
		c.change(grid.get());
		MatrixState after = grid->State();
		ASSERT_NE(after, (MatrixState{3, 3, {1, 2, 3, 4, 0, 6, 7, 8, 9}}));
		EXPECT_NE(grid->Revision(), start);
		uint64 changed = grid->Revision();

		ASSERT_TRUE(grid->Undo());
		EXPECT_EQ(grid->matrix_dimension, 3);
		EXPECT_EQ(Rows(*grid), kStart);
		EXPECT_EQ(grid->Koeffizient, 3);
		EXPECT_EQ(grid->Revision(), start);
		// One step only: there is nothing before it.
		EXPECT_FALSE(grid->Undo());

		ASSERT_TRUE(grid->Redo());
		EXPECT_EQ(grid->State(), after);
		EXPECT_EQ(grid->Revision(), changed);
		EXPECT_FALSE(grid->Redo());
	}
}

TEST(GridUndo, StepsUndoInTheirOrderAndANewChangeDropsTheUndoneOnes)
{
	auto grid = engine_test::MakeGrid(kStart);
	grid->SwitchRows(0, 1);
	grid->ClearMatrix();
	ASSERT_TRUE(grid->Undo());
	EXPECT_EQ(Rows(*grid), (Matrix{{4, 0, 6}, {1, 2, 3}, {7, 8, 9}}));
	EXPECT_EQ(grid->Koeffizient, -1);
	ASSERT_TRUE(grid->Undo());
	EXPECT_EQ(Rows(*grid), kStart);
	EXPECT_EQ(grid->Koeffizient, 1);
	ASSERT_TRUE(grid->Redo());
	grid->SpiegelnHaupt();
	EXPECT_FALSE(grid->Redo());
	EXPECT_EQ(Rows(*grid), (Matrix{{4, 1, 7}, {0, 2, 8}, {6, 3, 9}}));
	ASSERT_TRUE(grid->Undo());
	ASSERT_TRUE(grid->Undo());
	EXPECT_EQ(Rows(*grid), kStart);
	EXPECT_FALSE(grid->Undo());
	// A change that changes nothing is no step.
	auto zeros = engine_test::MakeGrid({{0, 0}, {0, 0}});
	zeros->ClearMatrix();
	EXPECT_FALSE(zeros->Undo());
}

// A grid built in the place of another (the keypad's new size) carries the old history on.
TEST(GridUndo, AGridInThePlaceOfAnotherContinuesItsHistory)
{
	auto old = engine_test::MakeGrid(kStart, 2);
	old->SwitchColumns(0, 1);
	MatrixState before = old->State();
	auto replacement = std::make_unique<MatrixControl>(5, 70);
	replacement->ContinueHistory(old->TakeHistory(), before);
	ASSERT_TRUE(replacement->Undo());
	EXPECT_EQ(replacement->State(), before);
	ASSERT_TRUE(replacement->Undo());
	EXPECT_EQ(Rows(*replacement), kStart);
	EXPECT_EQ(replacement->Koeffizient, 2);
	ASSERT_TRUE(replacement->Redo());
	ASSERT_TRUE(replacement->Redo());
	EXPECT_EQ(replacement->matrix_dimension, 5);
	EXPECT_EQ(replacement->float_matrix[24], 24);
}

TEST(GridUndo, TheHistoryKeepsWithinItsBudgetAndDropsTheOldestSteps)
{
	MatrixHistory history;
	MatrixState state{500, 1, std::vector<float>(500 * 500, 0)};
	int steps = 0;
	for (int i = 1; i <= 40; i++) {
		MatrixState next = state;
		std::fill(next.entries.begin(), next.entries.end(), static_cast<float>(i));
		history.Record(state, next);
		state = next;
		steps++;
		EXPECT_LE(history.Bytes(), MatrixHistory::kHistoryBytes);
	}
	int undone = 0;
	while (history.Undo(&state))
		undone++;
	EXPECT_GT(undone, 0);
	EXPECT_LT(undone, steps);
	EXPECT_EQ(state.entries.front(), static_cast<float>(steps - undone));
}

// Typing and Enter are a step each time a value is stored; the exchanges by drag too.
TEST_F(GridTest, AStoredCellAndADraggedExchangeAreUndone)
{
	MatrixControl* grid = AddGrid(2, 100);
	SetRows(grid, {{1, 2}, {3, 4}});
	ASSERT_TRUE(TestDriver::Click(OnScreen(grid, BPoint(150, 90))));
	const char backspace[] = {B_BACKSPACE, 0};
	const char enter[] = {B_ENTER, 0};
	for (int i = 0; i < 6; i++)
		ASSERT_TRUE(TestDriver::TypeKey(backspace));
	ASSERT_TRUE(TestDriver::TypeText("9"));
	ASSERT_TRUE(TestDriver::TypeKey(enter));
	BRect from, onto;
	Locked(grid->Window(), [&] {
		EXPECT_EQ(Rows(*grid), (Matrix{{9, 2}, {3, 4}}));
		grid->SwitchMode();
		from = grid->RowBar(1);
		onto = grid->RowBar(0);
	});
	auto middle = [](BRect bar) {
		return BPoint(bar.left + 0.3f * bar.Width(), bar.top + 0.3f * bar.Height());
	};
	ASSERT_TRUE(TestDriver::Drag(OnScreen(grid, middle(from)), OnScreen(grid, middle(onto))));
	Locked(grid->Window(), [&] {
		EXPECT_EQ(Rows(*grid), (Matrix{{3, 4}, {9, 2}}));
		ASSERT_TRUE(grid->Undo());
		EXPECT_EQ(Rows(*grid), (Matrix{{9, 2}, {3, 4}}));
		EXPECT_EQ(grid->Koeffizient, 1);
		ASSERT_TRUE(grid->Undo());
		EXPECT_EQ(Rows(*grid), (Matrix{{1, 2}, {3, 4}}));
		// The set-up wrote the matrix straight into the grid, which is no step.
		EXPECT_FALSE(grid->Undo());
		// The buffer follows: the cursor cell shows its value again.
		EXPECT_STREQ(grid->edit->String(), "1.0000");
	});
}

} // namespace
