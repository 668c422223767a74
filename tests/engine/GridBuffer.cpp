// The edit buffer follows what the grid holds: whatever changes the cursor cell or the
// coefficient by other means than typing (a file read into a new grid, the mirrors, clearing,
// the exchanges, the reordering of a calculation, fewer or more decimals) gives the buffer the
// stored text again, so that no stale text is shown, and Enter stores no stale number.
#include <InterfaceDefs.h>
#include <KivrelDefs.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "EngineTestMatrix.h"
#include "GridTesting.h"

using namespace grid_testing;
using engine_test::Rows;

namespace {

using GridBuffer = GridTest;
using Matrix = std::vector<std::vector<float>>;

const char kBackspace[] = {B_BACKSPACE, 0};
const char kEnter[] = {B_ENTER, 0};

// Row 1 has the most zeros, so a calculation's reordering moves it to the top.
const Matrix kStart = {{1, 2, 3}, {4, 0, 6}, {7, 8, 9}};
const BPoint kRow0Column1(250, 90);
const BPoint kCoefficient(150, 30);

TEST_F(GridBuffer, AChangeByOtherMeansThanTypingGivesTheBufferTheStoredValue)
{
	struct Case {
		const char* name;
		BPoint cursor;
		std::function<void(MatrixControl*)> change;
		const char* buffer;
	};
	const Case cases[] = {
	    {"mirror on the main diagonal", kRow0Column1, [](MatrixControl* g) { g->SpiegelnHaupt(); },
	     "4.0000"},
	    {"mirror on the minor diagonal", kRow0Column1, [](MatrixControl* g) { g->SpiegelnNeben(); },
	     "6.0000"},
	    {"clearing", kRow0Column1, [](MatrixControl* g) { g->ClearMatrix(); }, "0.0000"},
	    {"rows exchanged", kRow0Column1, [](MatrixControl* g) { g->SwitchRows(0, 2); }, "8.0000"},
	    {"columns exchanged", kRow0Column1, [](MatrixControl* g) { g->SwitchColumns(1, 2); },
	     "3.0000"},
	    {"rows reordered", kRow0Column1, [](MatrixControl* g) { g->ReorderRowsByZeros(); },
	     "0.0000"},
	    {"fewer decimals", kRow0Column1, [](MatrixControl*) { GLOBAL_ACCURACY = 2; }, "2.00"},
	    {"coefficient, rows exchanged", kCoefficient, [](MatrixControl* g) { g->SwitchRows(0, 1); },
	     "-1.0000"},
	    {"coefficient, columns exchanged", kCoefficient,
	     [](MatrixControl* g) { g->SwitchColumns(0, 2); }, "-1.0000"},
	    {"coefficient, rows reordered", kCoefficient,
	     [](MatrixControl* g) { g->ReorderRowsByZeros(); }, "-1.0000"},
	    {"coefficient, more decimals", kCoefficient, [](MatrixControl*) { GLOBAL_ACCURACY = 6; },
	     "1.000000"},
	};
	// The buffer as the click filled it, and after the user typed into it without Enter.
	for (const char* typed : {"", "77"}) {
		for (const Case& c : cases) {
			SCOPED_TRACE(std::string(c.name) + (*typed ? ", after typing" : ""));
			GLOBAL_ACCURACY = 4;
			MatrixControl* grid = AddGrid(3, 100);
			SetRows(grid, kStart);
			ASSERT_TRUE(TestDriver::Click(OnScreen(grid, c.cursor)));
			if (*typed) {
				for (int i = 0; i < 10; i++)
					ASSERT_TRUE(TestDriver::TypeKey(kBackspace));
				ASSERT_TRUE(TestDriver::TypeText(typed));
			}
			Matrix changed;
			float koeffizient = 0;
			Locked(grid->Window(), [&] {
				c.change(grid);
				grid->Invalidate();
			});
			Locked(grid->Window(), [&] {
				EXPECT_STREQ(grid->edit->String(), c.buffer);
				changed = Rows(*grid);
				koeffizient = grid->Koeffizient;
			});
			// Enter stores what is shown, which is what the grid already holds.
			ASSERT_TRUE(TestDriver::TypeKey(kEnter));
			Locked(grid->Window(), [&] {
				EXPECT_EQ(Rows(*grid), changed);
				EXPECT_EQ(grid->Koeffizient, koeffizient);
				EXPECT_EQ(grid->CursorOnKoeff ? grid->Koeffizient : grid->GetAtPosition(1, 0),
				          static_cast<float>(std::atof(c.buffer)));
			});
		}
	}
	GLOBAL_ACCURACY = 4;
}

// A file read into a new grid writes its elements and coefficient straight into the grid, and
// the grid is drawn; the cursor cell (0, 0) is then shown, blinked and edited with the file's
// value, not the start value.
TEST_F(GridBuffer, AMatrixWrittenIntoANewGridIsWhatItsCursorCellShowsAndEdits)
{
	MatrixControl* grid = AddGrid(3, 100);
	SetRows(grid, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
	Locked(grid->Window(), [&] { EXPECT_STREQ(grid->edit->String(), "1.0000"); });
	GridPixels full(grid->Window(), grid);
	BRect cell(90, 80, 200, 110);
	for (int phase = 0; phase < 2; phase++) {
		SCOPED_TRACE(phase);
		Locked(grid->Window(), [&] { grid->Pulse(); });
		GridPixels blinked(grid->Window(), grid);
		EXPECT_EQ(blinked.Differing(full, cell), 0);
	}
	// Move mode: a click only takes the focus and leaves the cursor and the buffer as they are.
	Locked(grid->Window(), [&] { grid->SwitchMode(); });
	ASSERT_TRUE(TestDriver::Click(OnScreen(grid, BPoint(250, 250))));
	Locked(grid->Window(), [&] { EXPECT_TRUE(grid->IsFocus()); });
	ASSERT_TRUE(TestDriver::TypeKey(kBackspace));
	ASSERT_TRUE(TestDriver::TypeKey(kEnter));
	// The file's 1 with a digit less is still 1, which the cell then shows in full.
	Locked(grid->Window(), [&] {
		EXPECT_STREQ(grid->edit->String(), "1.0000");
		EXPECT_EQ(Rows(*grid), (Matrix{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
	});
}

} // namespace
