// What the grid shows: the coefficient, the elements on their baselines, the border, the bars of
// move mode, the cursor in its two phases; its scroll ranges.
#include <CustomScroll.h>
#include <InterfaceDefs.h>
#include <KivrelDefs.h>
#include <alScrollControl.h>

#include <string>

#include "GridTesting.h"

using namespace grid_testing;

namespace {

using GridDrawing = GridTest;

// The band of a text line whose baseline is at y: glyphs of digits stand above it.
BRect TextBand(BPoint start, float width = 50)
{
	return BRect(start.x, start.y - 11, start.x + width, start.y);
}

TEST_F(GridDrawing, ANewGridShowsTheCoefficientAndTheElementsOnTheirBaselinesWithoutACursor)
{
	MatrixControl* grid = AddGrid(3, 100);
	Locked(grid->Window(), [&] {
		EXPECT_FALSE(grid->showcursor);
		// (n + 1)·s = 400 against the 470 × 290 frame: the last row can be scrolled into view.
		EXPECT_EQ(grid->x_maxRange, 0);
		EXPECT_EQ(grid->y_maxRange, 110);
		EXPECT_STREQ(grid->edit->String(), "0.0000");
	});
	GridPixels pixels(grid->Window(), grid);
	EXPECT_GT(pixels.Count(TextBand(BPoint(10, 20)), kBlack), 20);
	// Rows 0 and 1 and columns 0 to 3 are visible in the 470 × 290 frame.
	for (int r = 0; r < 2; r++) {
		for (int c = 0; c < 3; c++) {
			SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
			BPoint start((c + 1) * 100.0f, (r + 1) * 100.0f);
			EXPECT_GT(pixels.Count(TextBand(start), kElementText), 20);
			EXPECT_EQ(pixels.Count(BRect(start.x - 2, start.y + 2, start.x + 60, start.y + 40),
			                       kElementText),
			          0);
			EXPECT_EQ(pixels.Count(BRect(start.x - 20, start.y - 70, start.x - 5, start.y - 20),
			                       kElementText),
			          0);
		}
	}
	EXPECT_EQ(pixels.Count(BRect(0, 0, 469, 289), kWhite), 0);
	// The border of the visible area, and the background inside it.
	EXPECT_TRUE(SameColor(pixels.At(BPoint(0, 150)), kBlack));
	EXPECT_TRUE(SameColor(pixels.At(BPoint(470, 150)), kBlack));
	EXPECT_TRUE(SameColor(pixels.At(BPoint(235, 290)), kBlack));
	EXPECT_TRUE(SameColor(pixels.At(BPoint(60, 60)), kBackground));
	Screenshot(grid->Window(), "grid-3x3-new");

	Locked(grid->Window(), [&] { grid->ResizeTo(300, 250); });
	Locked(grid->Window(), [&] {
		EXPECT_EQ(grid->x_maxRange, 100);
		EXPECT_EQ(grid->y_maxRange, 150);
	});
}

TEST_F(GridDrawing, MoveModeShowsARedBarPerColumnAndABlueBarPerRow)
{
	MatrixControl* grid = AddGrid(4, 55);
	Locked(grid->Window(), [&] { grid->SwitchMode(); });
	GridPixels pixels(grid->Window(), grid);
	Screenshot(grid->Window(), "grid-4x4-move-mode");
	for (int i = 0; i < 4; i++) {
		SCOPED_TRACE(i);
		BRect column, row;
		Locked(grid->Window(), [&] {
			column = grid->ColumnBar(i);
			row = grid->RowBar(i);
		});
		EXPECT_EQ(column, BRect((i + 1) * 55.0f - 10, 20, (i + 1) * 55.0f - 5, 220));
		EXPECT_EQ(row, BRect(20, (i + 1) * 55.0f + 5, 275, (i + 1) * 55.0f + 10));
		// Filled inside, outlined in black.
		EXPECT_TRUE(SameColor(pixels.At(BPoint(column.left + 2, column.top + 2)), kColumnBar));
		EXPECT_TRUE(SameColor(pixels.At(BPoint(column.left, column.top + 2)), kBlack));
		EXPECT_TRUE(SameColor(pixels.At(BPoint(row.right - 2, row.top + 2)), kRowBar));
		EXPECT_TRUE(SameColor(pixels.At(BPoint(row.right - 2, row.bottom)), kBlack));
	}

	// A blink in move mode draws nothing, and a key redraws only the cursor cell; a later
	// invalidation still draws the whole grid with its bars.
	Locked(grid->Window(), [&] {
		grid->Pulse();
		grid->Pulse();
		grid->KeyDown("7", 1);
		grid->Invalidate();
	});
	GridPixels after(grid->Window(), grid);
	EXPECT_EQ(after.Count(BRect(0, 0, 300, 289), kWhite), 0);
	EXPECT_TRUE(SameColor(after.At(BPoint(47, 22)), kColumnBar));
	EXPECT_TRUE(SameColor(after.At(BPoint(270, 227)), kRowBar));
}

struct CursorCase {
	const char* name;
	BPoint click;
	BRect textArea;
	// The colour the cursor's text takes in the blink's hidden phase.
	rgb_color hidden;
	bool markAfterText;
};

TEST_F(GridDrawing, TheCursorBlinksWhiteAndBackOnACellOrOnTheCoefficient)
{
	const CursorCase cases[] = {
	    {"cell of row 0, column 1", BPoint(250, 90), TextBand(BPoint(200, 100), 70), kElementText,
	     true},
	    {"coefficient", BPoint(150, 30), TextBand(BPoint(10, 20), 60), kBlack, false},
	};
	for (const CursorCase& c : cases) {
		SCOPED_TRACE(c.name);
		MatrixControl* grid = AddGrid(3, 100);
		ASSERT_TRUE(TestDriver::Click(OnScreen(grid, c.click)));
		float textWidth = 0;
		Locked(grid->Window(), [&] {
			EXPECT_TRUE(grid->IsFocus());
			EXPECT_TRUE(grid->showcursor);
			EXPECT_TRUE(grid->cursoron);
			textWidth = grid->StringWidth(grid->edit->String());
		});
		GridPixels shown(grid->Window(), grid);
		EXPECT_GT(shown.Count(c.textArea, kWhite), 20);
		EXPECT_EQ(shown.Count(c.textArea, c.hidden), 0);

		Locked(grid->Window(), [&] { grid->Pulse(); });
		GridPixels hidden(grid->Window(), grid);
		EXPECT_EQ(hidden.Count(c.textArea, kWhite), 0);
		EXPECT_GT(hidden.Count(c.textArea, c.hidden), 20);

		Locked(grid->Window(), [&] { grid->Pulse(); });
		GridPixels again(grid->Window(), grid);
		if (c.markAfterText) {
			// The partial redraw shows the buffer in the element colour with the mark "|" right
			// after its text.
			BRect mark(200 + textWidth, 88, 200 + textWidth + 12, 100);
			EXPECT_GT(again.Count(mark, kWhite, 40), 5);
			EXPECT_EQ(shown.Count(mark, kWhite, 40), 0);
			EXPECT_EQ(hidden.Count(mark, kWhite, 40), 0);
			EXPECT_GT(again.Count(c.textArea, kElementText), 20);
		} else {
			EXPECT_GT(again.Count(c.textArea, kWhite), 20);
		}
		if (c.markAfterText)
			Screenshot(grid->Window(), "grid-cursor-cell");
	}
}

TEST_F(GridDrawing, AGridThatLosesTheFocusStopsShowingTheCursor)
{
	MatrixControl* grid = AddGrid(3, 100);
	ASSERT_TRUE(TestDriver::Click(OnScreen(grid, BPoint(150, 90))));
	GridPixels focused(grid->Window(), grid);
	EXPECT_GT(focused.Count(TextBand(BPoint(100, 100), 70), kWhite), 20);
	Locked(grid->Window(), [&] {
		grid->MakeFocus(false);
		grid->Invalidate();
	});
	Locked(grid->Window(), [&] { EXPECT_FALSE(grid->showcursor); });
	GridPixels unfocused(grid->Window(), grid);
	EXPECT_EQ(unfocused.Count(BRect(0, 0, 469, 289), kWhite), 0);
}

TEST_F(GridDrawing, AGridWithoutTheFocusBlinksNothingAndShowsWhatItHolds)
{
	const char kBackspace[] = {B_BACKSPACE, 0};
	struct Case {
		const char* name;
		BPoint click;
		const char* typed;
	};
	const Case cases[] = {
	    {"cell with typed text", BPoint(250, 90), "77"},
	    {"coefficient", BPoint(150, 30), ""},
	    {"coefficient with typed text", BPoint(150, 30), "77"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		MatrixControl* grid = AddGrid(3, 100);
		ASSERT_TRUE(TestDriver::Click(OnScreen(grid, c.click)));
		if (*c.typed) {
			for (int i = 0; i < 8; i++)
				ASSERT_TRUE(TestDriver::TypeKey(kBackspace));
			ASSERT_TRUE(TestDriver::TypeText(c.typed));
		}
		Locked(grid->Window(), [&] {
			grid->MakeFocus(false);
			grid->Invalidate();
		});
		GridPixels full(grid->Window(), grid);
		BRect visible(0, 0, 469, 289);
		EXPECT_EQ(full.Count(visible, kWhite), 0);
		// Both phases of the blink leave the grid as the full redraw showed it.
		for (int phase = 0; phase < 2; phase++) {
			SCOPED_TRACE(phase);
			Locked(grid->Window(), [&] { grid->Pulse(); });
			GridPixels blinked(grid->Window(), grid);
			EXPECT_EQ(blinked.Count(visible, kWhite), 0);
			EXPECT_EQ(blinked.Differing(full, visible), 0);
		}
	}
}

TEST_F(GridDrawing, APartialRedrawClearsAllTheTextItReplaces)
{
	const char kBackspace[] = {B_BACKSPACE, 0};
	struct Case {
		const char* name;
		int elements;
		int size;
		BPoint click;
		int backspaces;
		const char* typed;
		const char* before;
		const char* after;
		BPoint start;
	};
	// In cells of the slider's smallest size, "3.0000" reaches past the cell's cleared square.
	const Case cases[] = {
	    {"a cell", 1, 30, BPoint(35, 42), 5, "", "3.0000", "3|", BPoint(30, 30)},
	    {"the coefficient", 1, 100, BPoint(150, 30), 0, "22", "1.000022", "1.0000", BPoint(10, 20)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		MatrixControl* grid = AddGrid(c.elements, c.size);
		SetRows(grid, {{3}});
		ASSERT_TRUE(TestDriver::Click(OnScreen(grid, c.click)));
		for (int i = 0; i < c.backspaces; i++)
			ASSERT_TRUE(TestDriver::TypeKey(kBackspace));
		ASSERT_TRUE(TestDriver::TypeText(c.typed));
		if (*c.typed) {
			// The longer text, then a shorter one.
			ASSERT_TRUE(TestDriver::TypeKey(kBackspace));
			ASSERT_TRUE(TestDriver::TypeKey(kBackspace));
		}
		float shown = 0, old = 0;
		Locked(grid->Window(), [&] {
			shown = grid->StringWidth(c.after);
			old = grid->StringWidth(c.before);
		});
		for (int phase = 0; phase < 2; phase++) {
			SCOPED_TRACE(phase);
			Locked(grid->Window(), [&] { grid->Pulse(); });
			GridPixels pixels(grid->Window(), grid);
			// The lower part of the digits' band: the coefficient above a cell of this size
			// reaches into the upper rows.
			BRect beyond(c.start.x + shown + 2, c.start.y - 8, c.start.x + old, c.start.y);
			EXPECT_EQ(pixels.Count(beyond, kBackground),
			          (beyond.IntegerWidth() + 1) * (beyond.IntegerHeight() + 1));
		}
		Screenshot(grid->Window(),
		           std::string("grid-shorter-text-") + (c.backspaces ? "cell" : "coefficient"));
	}
}

TEST_F(GridDrawing, APartialRedrawOfOverlappingTextsShowsWhatTheFullRedrawShows)
{
	struct Case {
		const char* name;
		int elements;
		int column, row;
		float scrollX, scrollY;
	};
	const Case cases[] = {
	    {"the first cell", 2, 0, 0, 0, 0},
	    {"a cell inside a scrolled grid", 16, 5, 6, 30, 60},
	};
	GLOBAL_ACCURACY = 8;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		MatrixControl* grid = AddGrid(c.elements, 30);
		std::vector<std::vector<float>> rows(c.elements, std::vector<float>(c.elements));
		for (int r = 0; r < c.elements; r++)
			for (int k = 0; k < c.elements; k++)
				rows[r][k] = (r - k) * 1.25f;
		SetRows(grid, rows);
		alScrollControl* pair = new alScrollControl(grid, true, true);
		Locked(grid->Window(), [&] {
			pair->hBar->SetValue(c.scrollX);
			pair->vBar->SetValue(c.scrollY);
			grid->posx = c.column;
			grid->posy = c.row;
			grid->MakeFocus(false);
			grid->Invalidate();
		});
		BRect visible(0, 0, 0, 0);
		Locked(grid->Window(), [&] {
			EXPECT_EQ(grid->GetScrollX(), c.scrollX);
			EXPECT_EQ(grid->GetScrollY(), c.scrollY);
			visible = grid->Bounds().OffsetToCopy(c.scrollX, c.scrollY);
		});
		GridPixels full(grid->Window(), grid);
		for (int phase = 0; phase < 2; phase++) {
			SCOPED_TRACE(phase);
			Locked(grid->Window(), [&] { grid->Pulse(); });
			GridPixels blinked(grid->Window(), grid);
			EXPECT_EQ(blinked.Differing(full, visible), 0);
		}
		Screenshot(grid->Window(),
		           std::string("grid-overlapping-texts-") + std::to_string(c.elements));
		Locked(grid->Window(), [&] { delete pair; });
	}
	GLOBAL_ACCURACY = 4;
}

TEST_F(GridDrawing, AKeyInMoveModeRedrawsTheCursorCellWithTheBarsAcrossIt)
{
	MatrixControl* grid = AddGrid(3, 100);
	Locked(grid->Window(), [&] { grid->SwitchMode(); });
	// Beside the bars: the click only takes the focus.
	ASSERT_TRUE(TestDriver::Click(OnScreen(grid, BPoint(250, 250))));
	GridPixels full(grid->Window(), grid);
	// A key that types nothing (a character no number takes would show its refusal there).
	const char escape[] = {B_ESCAPE, 0};
	ASSERT_TRUE(TestDriver::TypeKey(escape));
	GridPixels keyed(grid->Window(), grid);
	EXPECT_TRUE(SameColor(keyed.At(BPoint(92, 60)), kColumnBar));
	EXPECT_TRUE(SameColor(keyed.At(BPoint(150, 107)), kRowBar));
	EXPECT_EQ(keyed.Differing(full, BRect(0, 0, 469, 289)), 0);
}

TEST_F(GridDrawing, NumbersAreCutToTheChosenDecimals)
{
	MatrixControl* grid = AddGrid(3, 100);
	SetRows(grid, {{2.99f, -1.75f, 0}, {0, 0, 0}, {0, 0, 0}});
	struct Case {
		int accuracy;
		BPoint click;
		const char* buffer;
	};
	const Case cases[] = {
	    {1, BPoint(150, 90), "2.9"},
	    {1, BPoint(250, 90), "-1.7"},
	    {2, BPoint(150, 30), "1.00"},
	    {8, BPoint(250, 90), "-1.75000000"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.buffer);
		GLOBAL_ACCURACY = c.accuracy;
		ASSERT_TRUE(TestDriver::Click(OnScreen(grid, c.click)));
		Locked(grid->Window(), [&] { EXPECT_STREQ(grid->edit->String(), c.buffer); });
	}
	// Fewer decimals draw shorter texts.
	Locked(grid->Window(), [&] {
		grid->MakeFocus(false);
		grid->Invalidate();
	});
	GridPixels eight(grid->Window(), grid);
	GLOBAL_ACCURACY = 1;
	Locked(grid->Window(), [&] { grid->Invalidate(); });
	GridPixels one(grid->Window(), grid);
	BRect tail(140, 88, 199, 100);
	EXPECT_GT(eight.Count(tail, kElementText), 0);
	EXPECT_EQ(one.Count(tail, kElementText), 0);
	GLOBAL_ACCURACY = 4;
}

// The decimals are shared by every grid, and another window may change them: the next blink then
// redraws the whole grid, in either mode, so that no grid keeps numbers of the old decimals.
TEST_F(GridDrawing, AGridDrawnWithOtherDecimalsRedrawsWholeAtItsNextBlink)
{
	for (bool moveMode : {false, true}) {
		SCOPED_TRACE(moveMode ? "move mode" : "data-entry mode");
		GLOBAL_ACCURACY = 8;
		MatrixControl* grid = AddGrid(3, 100);
		ASSERT_TRUE(TestDriver::Click(OnScreen(grid, BPoint(250, 90))));
		if (moveMode)
			Locked(grid->Window(), [&] { grid->SwitchMode(); });
		// The decimals of element (0, 0) that one decimal no longer shows.
		BRect tail(140, 88, 199, 100);
		ASSERT_TRUE(kivrel_test::WaitUntil(
		    [&] { return GridPixels(grid->Window(), grid).Count(tail, kElementText) > 0; }));
		GLOBAL_ACCURACY = 1;
		Locked(grid->Window(), [&] { grid->Pulse(); });
		EXPECT_TRUE(kivrel_test::WaitUntil(
		    [&] { return GridPixels(grid->Window(), grid).Count(tail, kElementText) == 0; },
		    std::chrono::seconds(2)));
	}
	GLOBAL_ACCURACY = 4;
}

} // namespace
