// Editing the grid: typing into a cell or the coefficient, exchanging rows and columns by
// dragging their bars (also on a scrolled grid), refusing a drop from another window, the
// mirrors and clearing.
#include <AlertView.h>
#include <CustomScroll.h>
#include <InterfaceDefs.h>
#include <KivrelDefs.h>
#include <alScrollControl.h>

#include <string>

#include "EngineTestMatrix.h"
#include "GridTesting.h"
#include "Watchdog.h"

using namespace grid_testing;
using engine_test::Rows;

namespace {

using GridEditing = GridTest;
using Matrix = std::vector<std::vector<float>>;

// Drives a MatrixControl the way a user would and then checks its state. Most tests open a grid in
// a real window, send clicks, keys, drags or wheel turns at screen points, and afterwards read the
// matrix, the coefficient, the edit buffer or the drawn pixels. Points are given in the grid's
// content and pass through OnScreen, which takes off the scrolling. Input is sent while the test
// does not hold the window's lock, since the window's own thread needs that lock to handle it. The
// mirrors and clearing are called directly, on grids without a window.
const char kBackspace[] = {B_BACKSPACE, 0};
const char kEnter[] = {B_ENTER, 0};

// Joins the lines of the alert's text with single spaces, so that a message broken over several
// lines compares as one string. The caller must hold the alert's lock, because its children are
// walked here. An alert without an AlertView gives an empty string.
std::string ShownText(BWindow* alert)
{
	std::string text;
	for (int32 i = 0; i < alert->CountChildren(); i++) {
		if (auto* body = dynamic_cast<AlertView*>(alert->ChildAt(i))) {
			for (const std::string& line : body->Lines())
				text += (text.empty() ? "" : " ") + line;
		}
	}
	return text;
}

// After Enter the cell shows what it holds, in the chosen decimals, whatever was typed.
TEST_F(GridEditing, TypingEditsTheBufferAndEnterStoresIt)
{
	struct Case {
		const char* name;
		BPoint click;
		int backspaces;
		const char* typed;
		const char* buffer;
		// Chooses which value Enter must change: the coefficient, or the cell at (posx, posy). The
		// other one must stay as it was.
		bool coefficient;
		float stored;
		const char* shown;
	};
	// A new 3 by 3 grid holds 0 to 8 row by row and a coefficient of 1, each shown with four
	// decimals. Six backspaces therefore empty a buffer such as "1.0000", and nine go on three
	// times past empty. Enter stores the longest number at the start of the buffer: "1.50-2" gives
	// 1.5, "7e" gives 7, and "-" has none and gives 0.
	const Case cases[] = {
	    {"digits appended to the coefficient", BPoint(150, 30), 0, "2", "1.00002", true, 1.00002f,
	     "1.0000"},
	    {"a new number for row 1, column 2", BPoint(350, 190), 6, "-2.5", "-2.5", false, -2.5f,
	     "-2.5000"},
	    {"backspace on an empty buffer", BPoint(150, 190), 9, "", "", false, 0, "0.0000"},
	    {"a lone minus", BPoint(150, 190), 6, "-", "-", false, 0, "0.0000"},
	    {"text after a complete number", BPoint(250, 90), 6, "1.50-2", "1.50-2", false, 1.5f,
	     "1.5000"},
	    {"keys that are not part of a number", BPoint(250, 90), 6, "3a x", "3", false, 3, "3.0000"},
	    {"a small exponent", BPoint(250, 90), 6, "1e-5", "1e-5", false, 1e-5f, "0.0000"},
	    {"a capital exponent", BPoint(250, 90), 6, "-2.5E3", "-2.5E3", false, -2500, "-2500.0000"},
	    {"an exponent with its sign", BPoint(150, 30), 6, "1.5e+2", "1.5e+2", true, 150,
	     "150.0000"},
	    {"an exponent without digits", BPoint(250, 90), 6, "7e", "7e", false, 7, "7.0000"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		MatrixControl* grid = AddGrid(3, 100);
		ASSERT_TRUE(TestDriver::Click(OnScreen(grid, c.click)));
		for (int i = 0; i < c.backspaces; i++)
			ASSERT_TRUE(TestDriver::TypeKey(kBackspace));
		ASSERT_TRUE(TestDriver::TypeText(c.typed));
		// Taken just before Enter, so that the comparison below shows what Enter alone changed.
		Matrix before;
		Locked(grid->Window(), [&] {
			EXPECT_STREQ(grid->edit->String(), c.buffer);
			before = Rows(*grid);
		});
		ASSERT_TRUE(TestDriver::TypeKey(kEnter));
		Locked(grid->Window(), [&] {
			EXPECT_STREQ(grid->edit->String(), c.shown);
			Matrix expected = before;
			if (c.coefficient) {
				EXPECT_EQ(grid->Koeffizient, c.stored);
			} else {
				EXPECT_EQ(grid->Koeffizient, 1);
				// Rows come first in the matrix, so the cursor's row posy is the outer index and
				// its column posx the inner one.
				expected[grid->posy][grid->posx] = c.stored;
			}
			EXPECT_EQ(Rows(*grid), expected);
		});
	}
}

// A character no number takes is refused where it is seen: the cursor cell turns the refusal
// colour until its next blink, and the buffer keeps what it had. A number key leaves no mark.
TEST_F(GridEditing, ACharacterANumberCannotTakeIsRefusedVisibly)
{
	const rgb_color kRefused = {240, 170, 170, 255};
	for (bool coefficient : {false, true}) {
		SCOPED_TRACE(coefficient ? "the coefficient" : "a cell");
		MatrixControl* grid = AddGrid(3, 100);
		ASSERT_TRUE(
		    TestDriver::Click(OnScreen(grid, coefficient ? BPoint(150, 30) : BPoint(250, 90))));
		// As wide as the cells of a 3 by 3 grid with their margin and as high as the window, so
		// the refusal colour is found wherever the cursor stands.
		const BRect cursor(0, 0, 399, 399);
		ASSERT_TRUE(TestDriver::TypeText("7"));
		EXPECT_EQ(GridPixels(grid->Window(), grid).Count(cursor, kRefused), 0);
		ASSERT_TRUE(TestDriver::TypeText(","));
		std::string buffer;
		Locked(grid->Window(), [&] { buffer = grid->edit->String(); });
		EXPECT_EQ(buffer.back(), '7');
		// A filled cell gives far more than 50 pixels, while a few stray ones of the same colour
		// would not pass.
		EXPECT_GT(GridPixels(grid->Window(), grid).Count(cursor, kRefused), 50);
		// AddGrid sets the pulse rate to 0, so no blink comes by itself and the colour stays until
		// this call. The count above therefore does not depend on timing.
		Locked(grid->Window(), [&] { grid->Pulse(); });
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
		EXPECT_EQ(GridPixels(grid->Window(), grid).Count(cursor, kRefused), 0);
	}
}

// A number that no float holds is refused with a box that names it, and nothing changes: the
// buffer keeps what was typed, to be mended.
TEST_F(GridEditing, ANumberBeyondAFloatIsRefusedWithABoxAndNothingStored)
{
	// The largest float is about 3.4e38, so 1e39 and -4e38 are too large. The smallest above zero
	// is about 1.4e-45, so 1e-50 would turn into 0, and 1e-400 is too small even for a double. A
	// small number that a float does hold, such as 1e-5, is stored.
	for (const char* typed : {"1e39", "-4e38", "1e-50", "1e-400"}) {
		SCOPED_TRACE(typed);
		MatrixControl* grid = AddGrid(3, 100);
		ASSERT_TRUE(TestDriver::Click(OnScreen(grid, BPoint(250, 90))));
		for (int i = 0; i < 6; i++)
			ASSERT_TRUE(TestDriver::TypeKey(kBackspace));
		ASSERT_TRUE(TestDriver::TypeText(typed));
		ASSERT_TRUE(TestDriver::TypeKey(kEnter));
		BWindow* box = nullptr;
		ASSERT_TRUE(kivrel_test::WaitUntil([&] {
			box = TestDriver::FindWindow("ErrorBox");
			// Being found is not enough: the next Enter goes to the active window, and must close
			// the box rather than reach the grid again.
			return box != nullptr && box->IsActive();
		}));
		ASSERT_TRUE(box->Lock());
		std::string text = ShownText(box);
		box->Unlock();
		EXPECT_NE(text.find(typed), std::string::npos) << text;
		ASSERT_TRUE(TestDriver::TypeKey(kEnter));
		ASSERT_TRUE(
		    kivrel_test::WaitUntil([] { return TestDriver::FindWindow("ErrorBox") == nullptr; }));
		Locked(grid->Window(), [&] {
			EXPECT_STREQ(grid->edit->String(), typed);
			EXPECT_EQ(Rows(*grid), (Matrix{{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}));
			// Undo finds nothing to take back, so a refused number leaves no step behind.
			EXPECT_FALSE(grid->Undo());
		});
	}
}

TEST_F(GridEditing, AClickOutsideTheCellsGivesUpTheFocus)
{
	MatrixControl* grid = AddGrid(2, 100);
	// With two columns of 100 the cells end near x = 300, so this point is inside the window but
	// beside the grid's cells. The cursor keeps its place at (0, 0).
	ASSERT_TRUE(TestDriver::Click(OnScreen(grid, BPoint(400, 250))));
	Locked(grid->Window(), [&] {
		EXPECT_FALSE(grid->IsFocus());
		EXPECT_EQ(grid->posx, 0);
		EXPECT_EQ(grid->posy, 0);
	});
	// Column 1 starts at x = 200 and y = 160 already belongs to row 1. That cell of a new 2 by 2
	// grid holds 1 + 1 * 2 = 3.
	ASSERT_TRUE(TestDriver::Click(OnScreen(grid, BPoint(250, 160))));
	Locked(grid->Window(), [&] {
		EXPECT_TRUE(grid->IsFocus());
		EXPECT_EQ(grid->posx, 1);
		EXPECT_EQ(grid->posy, 1);
		EXPECT_FALSE(grid->CursorOnKoeff);
		EXPECT_STREQ(grid->edit->String(), "3.0000");
	});
}

// A point of a bar, as a point of the grid's content, that no bar of the other kind covers.
BPoint Middle(BRect bar)
{
	// Three tenths of the way along both sides, not the centre: a bar from 100 to 200 is met at
	// 130.
	return BPoint(bar.left + 0.3f * bar.Width(), bar.top + 0.3f * bar.Height());
}

TEST_F(GridEditing, DraggingABarOntoAnotherExchangesTheRowsOrColumns)
{
	struct Case {
		const char* name;
		bool fromRow;
		int from;
		bool ontoRow;
		int onto;
		Matrix expected;
		float koeffizient;
	};
	// Exchanging two rows or columns turns the sign of the determinant, so the coefficient turns
	// too and their product stays: 1 * -2 before, -1 * 2 after. A drop on the bar's own place or
	// on a bar of the other kind changes neither.
	const Case cases[] = {
	    {"row 1 onto row 0", true, 1, true, 0, {{3, 4}, {1, 2}}, -1},
	    {"column 0 onto column 1", false, 0, false, 1, {{2, 1}, {4, 3}}, -1},
	    {"row 0 onto its own bar", true, 0, true, 0, {{1, 2}, {3, 4}}, 1},
	    {"row 1 onto a column bar", true, 1, false, 1, {{1, 2}, {3, 4}}, 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// Each case needs its own grid, because an exchange leaves the rows changed and the
		// coefficient at -1.
		MatrixControl* grid = AddGrid(2, 100);
		SetRows(grid, {{1, 2}, {3, 4}});
		BRect from, onto;
		Locked(grid->Window(), [&] {
			grid->SwitchMode();
			from = c.fromRow ? grid->RowBar(c.from) : grid->ColumnBar(c.from);
			onto = c.ontoRow ? grid->RowBar(c.onto) : grid->ColumnBar(c.onto);
		});
		ASSERT_TRUE(TestDriver::Drag(OnScreen(grid, Middle(from)), OnScreen(grid, Middle(onto))));
		Locked(grid->Window(), [&] {
			EXPECT_EQ(Rows(*grid), c.expected);
			EXPECT_EQ(grid->Koeffizient, c.koeffizient);
		});
	}
}

TEST_F(GridEditing, ADropOnAScrolledGridMeetsTheBarDrawnUnderThePointer)
{
	MatrixControl* grid = AddGrid(4, 100);
	// The diagonal makes every row different, so an exchange of the wrong pair would show.
	SetRows(grid, {{1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 3, 0}, {0, 0, 0, 4}});
	alScrollControl* pair = new alScrollControl(grid, true, true);
	Locked(grid->Window(), [&] {
		grid->SwitchMode();
		pair->vBar->SetValue(100);
	});
	BRect row1, row2;
	Locked(grid->Window(), [&] {
		EXPECT_EQ(grid->GetScrollY(), 100);
		row1 = grid->RowBar(1);
		row2 = grid->RowBar(2);
	});
	// Row 2's bar is drawn 100 pixels higher than unscrolled, where row 1's bar would be.
	GridPixels pixels(grid->Window(), grid);
	EXPECT_TRUE(SameColor(pixels.At(Middle(row2)), kRowBar));
	// RowBar answers in content coordinates and OnScreen takes off the 100 scrolled pixels. Row
	// 1's bar is thus met where row 0's would be unscrolled, and a drop that left out the
	// scrolling would exchange the wrong rows.
	ASSERT_TRUE(TestDriver::Drag(OnScreen(grid, Middle(row2)), OnScreen(grid, Middle(row1))));
	Locked(grid->Window(), [&] {
		EXPECT_EQ(Rows(*grid), (Matrix{{1, 0, 0, 0}, {0, 0, 3, 0}, {0, 2, 0, 0}, {0, 0, 0, 4}}));
		EXPECT_EQ(grid->Koeffizient, -1);
		// The scroll control goes while its window still exists, since TearDown quits the window
		// afterwards.
		delete pair;
	});
}

TEST_F(GridEditing, TheWheelScrollsTheGridDownOrSidewaysWithShift)
{
	// Eight cells of 100 are larger than the 500 by 400 window, which leaves room to scroll both
	// ways.
	MatrixControl* grid = AddGrid(8, 100);
	alScrollControl* pair = new alScrollControl(grid, true, true);
	BPoint over = OnScreen(grid, BPoint(150, 150));
	struct Turn {
		const char* what;
		float dx, dy;
		uint32 modifiers;
		float scrollX, scrollY;
	};
	// The turns add up on one grid, so their order matters. A notch is 48 pixels: one down gives y
	// = 48, two with Shift give x = 96 and leave y alone, and one back sideways gives x = 96 - 48
	// = 48.
	const Turn turns[] = {
	    {"a notch down", 0, 1, 0, 0, 48},
	    {"Shift: sideways", 0, 2, B_SHIFT_KEY, 96, 48},
	    {"a sideways wheel back", -1, 0, 0, 48, 48},
	};
	for (const Turn& turn : turns) {
		SCOPED_TRACE(turn.what);
		ASSERT_TRUE(TestDriver::TurnWheel(over, turn.dx, turn.dy, turn.modifiers));
		Locked(grid->Window(), [&] {
			EXPECT_FLOAT_EQ(grid->GetScrollX(), turn.scrollX);
			EXPECT_FLOAT_EQ(grid->GetScrollY(), turn.scrollY);
			// The origin is the negative of the scrolling, so that drawing in content coordinates
			// lands in the right place.
			EXPECT_EQ(grid->Origin(), BPoint(-turn.scrollX, -turn.scrollY));
		});
	}
	// What is drawn moved with the bars: row 2's blue bar is where the scrolled content puts it.
	Locked(grid->Window(), [&] { grid->SwitchMode(); });
	BRect row2;
	Locked(grid->Window(), [&] { row2 = grid->RowBar(2); });
	GridPixels pixels(grid->Window(), grid);
	EXPECT_TRUE(SameColor(pixels.At(Middle(row2)), kRowBar));
	Locked(grid->Window(), [&] { delete pair; });
}

TEST_F(GridEditing, ADropFromAnotherWindowsGridIsRefusedWithABox)
{
	MatrixControl* source = AddGrid(2, 100, BPoint(10, 10));
	// The first window ends at x = 509, so the two do not overlap and both bars can be reached by
	// the pointer.
	MatrixControl* target = AddGrid(2, 100, BPoint(520, 10));
	SetRows(source, {{1, 2}, {3, 4}});
	SetRows(target, {{5, 6}, {7, 8}});
	BRect from, onto;
	Locked(source->Window(), [&] {
		source->SwitchMode();
		from = source->RowBar(1);
	});
	Locked(target->Window(), [&] {
		target->SwitchMode();
		onto = target->RowBar(0);
	});
	// The result of the drag is not checked; that the drop arrived is shown by the box awaited
	// next.
	TestDriver::Drag(OnScreen(source, Middle(from)), OnScreen(target, Middle(onto)));
	BWindow* box = nullptr;
	ASSERT_TRUE(kivrel_test::WaitUntil([&] {
		box = TestDriver::FindWindow("OKBox");
		return box != nullptr && box->IsActive();
	}));
	ASSERT_TRUE(box->Lock());
	std::string text = ShownText(box);
	box->Unlock();
	// The comparison is exact, and the mark in the message is an acute accent, not an apostrophe.
	EXPECT_EQ(text, "You can´t drag from another window!");
	ASSERT_TRUE(TestDriver::TypeKey(kEnter));
	ASSERT_TRUE(kivrel_test::WaitUntil([] { return TestDriver::FindWindow("OKBox") == nullptr; }));
	Locked(source->Window(), [&] {
		EXPECT_EQ(Rows(*source), (Matrix{{1, 2}, {3, 4}}));
		EXPECT_EQ(source->Koeffizient, 1);
	});
	Locked(target->Window(), [&] {
		EXPECT_EQ(Rows(*target), (Matrix{{5, 6}, {7, 8}}));
		EXPECT_EQ(target->Koeffizient, 1);
	});
}

// Both mirrors keep the determinant, here -2, so unlike an exchange of rows they need no change of
// sign. The coefficient of -3 would show a reset to 1 as well as a turned sign.
TEST(GridOperations, MirrorsAndClearingKeepTheCoefficient)
{
	struct Case {
		const char* name;
		void (MatrixControl::*operation)();
		Matrix expected;
	};
	const Case cases[] = {
	    {"main diagonal", &MatrixControl::SpiegelnHaupt, {{1, 3}, {2, 4}}},
	    {"minor diagonal", &MatrixControl::SpiegelnNeben, {{4, 2}, {3, 1}}},
	    {"cleared", &MatrixControl::ClearMatrix, {{0, 0}, {0, 0}}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		auto grid = engine_test::MakeGrid({{1, 2}, {3, 4}}, -3);
		((*grid).*c.operation)();
		EXPECT_EQ(Rows(*grid), c.expected);
		EXPECT_EQ(grid->Koeffizient, -3);
	}
	// On a larger matrix the minor mirror takes (r, c) from (n − 1 − c, n − 1 − r).
	auto grid = engine_test::MakeGrid({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
	// For n = 3 the new (0, 1) comes from (2 - 1, 2 - 0) = (1, 2), which holds 6.
	grid->SpiegelnNeben();
	EXPECT_EQ(Rows(*grid), (Matrix{{9, 6, 3}, {8, 5, 2}, {7, 4, 1}}));
}

} // namespace
