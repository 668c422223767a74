// The cursor from the keyboard: arrows, Tab and Shift+Tab move it between the cells and the
// coefficient, keep what was typed as Enter does, and scroll the grid so that the cursor stays
// in view.
#include <InterfaceDefs.h>
#include <KivrelDefs.h>
#include <alScrollControl.h>

#include <string>

#include "EngineTestMatrix.h"
#include "GridTesting.h"

using namespace grid_testing;
using engine_test::Rows;

namespace {

using GridKeyboard = GridTest;
using Matrix = std::vector<std::vector<float>>;

const char kBackspace[] = {B_BACKSPACE, 0};
const char kTab[] = {B_TAB, 0};
const char kLeft[] = {B_LEFT_ARROW, 0};
const char kRight[] = {B_RIGHT_ARROW, 0};
const char kUp[] = {B_UP_ARROW, 0};
const char kDown[] = {B_DOWN_ARROW, 0};

// Where the cursor stands: on the coefficient, or on (column, row).
struct Place {
	bool coefficient;
	int column;
	int row;
	bool operator==(const Place&) const = default;
};

Place CursorOf(MatrixControl* grid)
{
	Place place{};
	if (!grid->Window()->Lock())
		return place;
	place.coefficient = grid->CursorOnKoeff;
	place.column = grid->CursorOnKoeff ? -1 : grid->posx;
	place.row = grid->CursorOnKoeff ? -1 : grid->posy;
	grid->Window()->Unlock();
	return place;
}

std::ostream& operator<<(std::ostream& out, const Place& place)
{
	if (place.coefficient)
		return out << "coefficient";
	return out << "(" << place.column << ", " << place.row << ")";
}

TEST_F(GridKeyboard, ArrowsAndTabMoveTheCursorBetweenTheCellsAndTheCoefficient)
{
	struct Key {
		const char* name;
		const char* bytes;
		uint32 modifiers;
		Place after;
	};
	const Place coefficient{true, -1, -1};
	const Key keys[] = {
	    {"right", kRight, 0, {false, 1, 0}},
	    {"down", kDown, 0, {false, 1, 1}},
	    {"left", kLeft, 0, {false, 0, 1}},
	    {"left at the first column", kLeft, 0, {false, 0, 1}},
	    {"up", kUp, 0, {false, 0, 0}},
	    {"up from the first row", kUp, 0, coefficient},
	    {"up from the coefficient", kUp, 0, coefficient},
	    {"down from the coefficient", kDown, 0, {false, 0, 0}},
	    {"tab", kTab, 0, {false, 1, 0}},
	    {"tab at the end of a row", kTab, 0, {false, 2, 0}},
	    {"tab to the next row", kTab, 0, {false, 0, 1}},
	    {"shift+tab to the row before", kTab, B_SHIFT_KEY, {false, 2, 0}},
	    {"down to the last row", kDown, 0, {false, 2, 1}},
	    {"down", kDown, 0, {false, 2, 2}},
	    {"down at the last row", kDown, 0, {false, 2, 2}},
	    {"right at the last column", kRight, 0, {false, 2, 2}},
	    {"tab from the last cell", kTab, 0, coefficient},
	    {"shift+tab from the coefficient", kTab, B_SHIFT_KEY, {false, 2, 2}},
	    {"tab round again", kTab, 0, coefficient},
	    {"tab from the coefficient", kTab, 0, {false, 0, 0}},
	    {"shift+tab from the first cell", kTab, B_SHIFT_KEY, coefficient},
	};
	MatrixControl* grid = AddGrid(3, 100);
	SetRows(grid, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
	ASSERT_TRUE(TestDriver::Click(OnScreen(grid, BPoint(150, 90))));
	ASSERT_EQ(CursorOf(grid), (Place{false, 0, 0}));
	for (const Key& key : keys) {
		SCOPED_TRACE(key.name);
		ASSERT_TRUE(TestDriver::TypeKey(key.bytes, key.modifiers));
		EXPECT_EQ(CursorOf(grid), key.after);
		// The buffer holds the new place's value, ready for the next digits.
		Locked(grid->Window(), [&] {
			std::string expected =
			    key.after.coefficient
			        ? "1.0000"
			        : std::to_string(1 + key.after.column + 3 * key.after.row) + ".0000";
			EXPECT_EQ(std::string(grid->edit->String()), expected);
		});
	}
	// The cursor shows where it went: the cell's text in white, the old cell's in pink.
	ASSERT_TRUE(TestDriver::TypeKey(kDown));
	ASSERT_TRUE(TestDriver::TypeKey(kRight));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	GridPixels pixels(grid->Window(), grid);
	EXPECT_GT(pixels.Count(BRect(200, 80, 260, 100), kWhite), 0);
	EXPECT_EQ(pixels.Count(BRect(100, 80, 160, 100), kWhite), 0);
	EXPECT_GT(pixels.Count(BRect(100, 80, 160, 100), kElementText), 0);
}

// Leaving a cell keeps what was typed into it, as Enter would; an untyped buffer changes nothing.
TEST_F(GridKeyboard, MovingOnKeepsTheTypedNumber)
{
	MatrixControl* grid = AddGrid(3, 100);
	SetRows(grid, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
	ASSERT_TRUE(TestDriver::Click(OnScreen(grid, BPoint(150, 90))));
	for (int i = 0; i < 6; i++)
		ASSERT_TRUE(TestDriver::TypeKey(kBackspace));
	ASSERT_TRUE(TestDriver::TypeText("-2.5e1"));
	ASSERT_TRUE(TestDriver::TypeKey(kTab));
	ASSERT_TRUE(TestDriver::TypeKey(kDown));
	ASSERT_TRUE(TestDriver::TypeText("5"));
	ASSERT_TRUE(TestDriver::TypeKey(kUp, 0));
	Locked(grid->Window(), [&] {
		EXPECT_EQ(Rows(*grid), (Matrix{{-25, 2, 3}, {4, 5.00005f, 6}, {7, 8, 9}}));
		EXPECT_EQ(grid->Koeffizient, 1);
	});
	ASSERT_TRUE(TestDriver::TypeKey(kUp));
	ASSERT_TRUE(TestDriver::TypeKey(kDown));
	Locked(grid->Window(), [&] {
		EXPECT_EQ(Rows(*grid), (Matrix{{-25, 2, 3}, {4, 5.00005f, 6}, {7, 8, 9}}));
	});
}

TEST_F(GridKeyboard, TheGridScrollsToKeepTheCursorInView)
{
	MatrixControl* grid = AddGrid(8, 100);
	auto* pair = new alScrollControl(grid, true, true);
	ASSERT_TRUE(TestDriver::Click(OnScreen(grid, BPoint(150, 90))));
	auto inView = [&] {
		bool seen = false;
		Locked(grid->Window(), [&] {
			float s = static_cast<float>(grid->square_size);
			BRect cell = grid->CursorOnKoeff
			                 ? BRect(0, 0, s, 40)
			                 : BRect((grid->posx + 1) * s - 10, grid->posy * s + 10,
			                         (grid->posx + 2) * s - 10, (grid->posy + 1) * s + 10);
			BRect shown = grid->Bounds().OffsetToCopy(grid->GetScrollX(), grid->GetScrollY());
			seen = shown.Contains(cell);
		});
		return seen;
	};
	for (int i = 0; i < 7; i++) {
		SCOPED_TRACE(i);
		ASSERT_TRUE(TestDriver::TypeKey(kRight));
		EXPECT_TRUE(inView());
		ASSERT_TRUE(TestDriver::TypeKey(kDown));
		EXPECT_TRUE(inView());
	}
	Locked(grid->Window(), [&] {
		EXPECT_GT(grid->GetScrollX(), 0);
		EXPECT_GT(grid->GetScrollY(), 0);
	});
	// What is drawn follows: the cursor cell (7, 7) is on screen, in white.
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	GridPixels pixels(grid->Window(), grid);
	EXPECT_GT(pixels.Count(BRect(800, 780, 860, 800), kWhite), 0);
	// Round to the coefficient: back at the top left.
	ASSERT_TRUE(TestDriver::TypeKey(kTab));
	EXPECT_TRUE(inView());
	Locked(grid->Window(), [&] {
		EXPECT_EQ(grid->GetScrollX(), 0);
		EXPECT_EQ(grid->GetScrollY(), 0);
		delete pair;
	});
}

} // namespace
