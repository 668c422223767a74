// What a calculation decides before any worker runs: how the rows are reordered so that the rows
// with the most zeros come first, and which form of the expansion it uses.
#include "EngineTestMatrix.h"

#include <ExpansionChoice.h>
#include <KivrelDefs.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace {

using engine_test::Expand;
using engine_test::MakeGrid;
using engine_test::Rows;

// Builds small grids and checks what is settled on them before a worker exists. Reordering is
// judged by the rows it leaves, the number of exchanges and the sign of Koeffizient, then by
// expanding one grid before and after. The form of the expansion follows the environment variable
// KIVREL_EXPANSION, which belongs to the whole process.
TEST(RowOrder, RowsWithMoreZerosMoveUpByUnstableSelection)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	struct Case {
		const char* name;
		std::vector<std::vector<float>> rows;
		std::vector<std::vector<float>> reordered;
		int exchanges;
		float koeffizient;
	};
	// Koeffizient starts at 1 and changes sign with each exchange, so two exchanges give 1 and one
	// gives -1. In the third case the zero counts are 1, 2, 2: row 1 goes up first, row 0 drops
	// into its place and is then exchanged with row 2.
	const Case cases[] = {
	    {"zero counts 0, 3, 2 end as 3, 2, 0",
	     {{1, 2, 3, 4}, {0, 0, 5, 0}, {0, 6, 0, 7}, {8, 9, 1, 2}},
	     {{0, 0, 5, 0}, {0, 6, 0, 7}, {1, 2, 3, 4}, {8, 9, 1, 2}},
	     2,
	     1},
	    {"a zero second row goes on top",
	     {{1, 2, 3}, {0, 0, 0}, {4, 5, 6}},
	     {{0, 0, 0}, {1, 2, 3}, {4, 5, 6}},
	     1,
	     -1},
	    {"among equal counts the upper row wins, and the displaced row takes the gap",
	     {{1, 2, 0}, {0, 3, 0}, {0, 4, 0}},
	     {{0, 3, 0}, {0, 4, 0}, {1, 2, 0}},
	     2,
	     1},
	    {"a NaN is not a zero and -0 is",
	     {{nan, nan, 1}, {1, 2, 3}, {-0.0f, 4, 5}},
	     {{-0.0f, 4, 5}, {1, 2, 3}, {nan, nan, 1}},
	     1,
	     -1},
	    {"no zeros, no exchange", {{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}, 0, 1},
	};
	for (const Case& c : cases) {
		auto grid = MakeGrid(c.rows);
		EXPECT_EQ(grid->ReorderRowsByZeros(), c.exchanges) << c.name;
		auto rows = Rows(*grid);
		for (size_t r = 0; r < rows.size(); r++)
			for (size_t col = 0; col < rows.size(); col++) {
				// NaN does not equal itself and -0 equals 0, so isnan and the sign bit are needed
				// beside the plain comparison.
				float want = c.reordered[r][col];
				float got = rows[r][col];
				EXPECT_TRUE(std::isnan(want)
				                ? std::isnan(got)
				                : (got == want && std::signbit(got) == std::signbit(want)))
				    << c.name << " at row " << r << " column " << col;
			}
		EXPECT_EQ(grid->Koeffizient, c.koeffizient) << c.name;
	}
}

TEST(RowOrder, ReorderingKeepsTheValue)
{
	auto grid = MakeGrid({{3, 1, 4, 1, 5, 9},
	                      {2, 0, 5, 0, 5, 8},
	                      {9, 7, 9, 3, 2, 3},
	                      {0, 0, 0, 2, 6, 0},
	                      {3, 3, 8, 3, 2, 7},
	                      {9, 5, 0, 2, 8, 8}});
	float before = Expand(*grid);
	// The zero counts 0, 2, 0, 4, 0, 1 take two exchanges; without this check the test would also
	// pass if no row moved.
	EXPECT_GT(grid->ReorderRowsByZeros(), 0);
	EXPECT_EQ(Expand(*grid), before);
}

TEST(ExpansionChoice, OnlyTheWordLiteralChoosesTheLiteralForm)
{
	struct Case {
		const char* value;
		bool literal;
	};
	const Case cases[] = {
	    {nullptr, false}, {"literal", true}, {"fast", false}, {"", false}, {"Literal", false}};
	for (const Case& c : cases) {
		if (c.value != nullptr)
			setenv("KIVREL_EXPANSION", c.value, 1);
		else
			unsetenv("KIVREL_EXPANSION");
		EXPECT_EQ(LiteralExpansionChosen(), c.literal) << (c.value ? c.value : "unset");
	}
	// The last case leaves the variable set, and later tests in this process would inherit it.
	unsetenv("KIVREL_EXPANSION");
}

} // namespace
