// The matrix model and the recursive expansion along the first row: values, signs, the zero
// skipping, the coefficient, exchanges, and one progress step per first-row column.
#include "EngineTestMatrix.h"

#include <KivrelDefs.h>
#include <ProgressRoute.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using engine_test::Expand;
using engine_test::ExpandRange;
using engine_test::MakeGrid;
using engine_test::Rows;

// Used as a tracer: a product or sum that takes it in becomes NaN, so a finite result proves that
// the element was not used.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(MatrixModel, NewGridIsClampedAndCountsUpInStorageOrder)
{
	struct Case {
		int requested;
		int order;
	};
	// Requests below 1 are raised to 1, so 0 and -5 both give a grid with a single element.
	for (Case c : {Case{3, 3}, Case{1, 1}, Case{0, 1}, Case{-5, 1}}) {
		MatrixControl grid(c.requested, 70);
		ASSERT_EQ(grid.matrix_dimension, c.order) << c.requested;
		for (int i = 0; i < c.order * c.order; i++)
			EXPECT_EQ(grid.float_matrix[i], static_cast<float>(i));
		EXPECT_EQ(grid.Koeffizient, 1.0f);
		EXPECT_EQ(grid.MatrixResult, 0.0f);
		EXPECT_STREQ(grid.edit->String(), "0.0000");
	}
	MatrixControl grid(3, 100);
	// The column comes first in GetAtPosition, while storage runs row by row: column 0 of row 2 in
	// a 3x3 grid is index 0 + 2 * 3 = 6.
	EXPECT_EQ(grid.GetAtPosition(2, 0), 2.0f); // column 2 of row 0
	EXPECT_EQ(grid.GetAtPosition(0, 2), 6.0f); // column 0 of row 2
}

// One exchange flips the sign of the determinant, and negating the coefficient cancels that. Here
// the determinant goes from -2 to 2 while the coefficient goes from 1 to -1, so their product
// stays -2.
TEST(MatrixModel, ExchangesMoveWholeRowsOrColumnsAndNegateTheCoefficient)
{
	auto grid = MakeGrid({{1, 2}, {3, 4}});
	grid->SwitchRows(0, 1);
	EXPECT_EQ(Rows(*grid), (std::vector<std::vector<float>>{{3, 4}, {1, 2}}));
	EXPECT_EQ(grid->Koeffizient, -1.0f);
	EXPECT_EQ(Expand(*grid), -2.0f);

	grid->SwitchColumns(1, 0);
	EXPECT_EQ(Rows(*grid), (std::vector<std::vector<float>>{{4, 3}, {2, 1}}));
	EXPECT_EQ(grid->Koeffizient, 1.0f);
	EXPECT_EQ(Expand(*grid), -2.0f);

	// The same matrix as the 5x5 case below, whose value is 196. Three exchanges leave the
	// coefficient at (-1)^3 = -1, and the value must not move.
	auto big = MakeGrid(
	    {{2, 0, 1, 3, 4}, {1, 1, 0, 2, 1}, {0, 3, 1, 1, 2}, {4, 1, 2, 0, 1}, {1, 2, 3, 1, 0}});
	big->SwitchRows(4, 1);
	big->SwitchColumns(0, 3);
	big->SwitchRows(2, 3);
	EXPECT_EQ(big->Koeffizient, -1.0f);
	EXPECT_EQ(Expand(*big), 196.0f);
}

// Exact comparison works because these elements and coefficients are small integers or halves. In
// the last case the zeros leave only -(5 * 7) = -35, and the NaN would spoil that if the zero in
// front of it were expanded.
TEST(Expansion, KnownValuesOfKoeffizientTimesDeterminant)
{
	struct Case {
		const char* name;
		std::vector<std::vector<float>> rows;
		float koeffizient;
		float expected;
	};
	const Case cases[] = {
	    {"1x1 gives k times the element", {{3.5f}}, 2, 7},
	    {"2x2 gives k(ad - bc)", {{1, 2}, {3, 4}}, 3, -6},
	    {"the default 3x3 is singular", {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}, 1, 0},
	    {"5x5",
	     {{2, 0, 1, 3, 4}, {1, 1, 0, 2, 1}, {0, 3, 1, 1, 2}, {4, 1, 2, 0, 1}, {1, 2, 3, 1, 0}},
	     1,
	     196},
	    {"6x6 with k = -0.5",
	     {{3, 1, 4, 1, 5, 9},
	      {2, 6, 5, 3, 5, 8},
	      {9, 7, 9, 3, 2, 3},
	      {8, 4, 6, 2, 6, 4},
	      {3, 3, 8, 3, 2, 7},
	      {9, 5, 0, 2, 8, 8}},
	     -0.5f,
	     -6930},
	    {"k = 0 gives 0 however large the matrix", {{1, 2, 3}, {4, 5, 7}, {9, 8, 1}}, 0, 0},
	    {"zeros in a lower level's first row add nothing",
	     {{1, 0, 0}, {0, 0, 5}, {0, 7, kNaN}},
	     1,
	     -35},
	};
	for (const Case& c : cases) {
		auto grid = MakeGrid(c.rows, c.koeffizient);
		EXPECT_EQ(Expand(*grid), c.expected) << c.name;
	}
}

TEST(Expansion, MinusZeroIsSkippedWhileNaNIsExpanded)
{
	// Expanding the -0 column would multiply by a NaN minor and spoil the sum.
	auto minusZero = MakeGrid({{-0.0f, 1}, {3, kNaN}});
	EXPECT_EQ(Expand(*minusZero), -3.0f);

	// NaN compares unequal to zero, so the test that skips zeros must let it through, both as a
	// first-row factor and inside a minor.
	auto nanFirst = MakeGrid({{kNaN, 1}, {3, 4}});
	EXPECT_TRUE(std::isnan(Expand(*nanFirst)));
	auto nanBelow = MakeGrid({{1, 2}, {3, kNaN}});
	EXPECT_TRUE(std::isnan(Expand(*nanBelow)));
}

TEST(Expansion, FirstRowOfZerosFormsNoTermButReportsEveryColumn)
{
	// A NaN below would surface in the sum if any sub-level had been expanded.
	auto grid = MakeGrid({{0, 0, 0, -0.0f}, {1, kNaN, 3, 4}, {5, 6, kNaN, 8}, {9, 1, 2, kNaN}});
	// The counter keeps running from test to test, so the difference is what counts.
	int64 before = ProgressStepsPosted();
	float value = Expand(*grid);
	EXPECT_EQ(value, 0.0f);
	// -0 compares equal to 0, so the sign needs a check of its own: an empty sum has to stay +0.
	EXPECT_FALSE(std::signbit(value));
	EXPECT_EQ(ProgressStepsPosted() - before, 4);
}

TEST(Expansion, OneProgressStepPerFirstRowColumnOfTheRootOnly)
{
	auto grid = MakeGrid(engine_test::DenseSmallIntegers(6));
	int64 before = ProgressStepsPosted();
	// Both bounds are inclusive, so 2 to 4 is three columns. Steps from the levels below would
	// push the count past 3.
	ExpandRange(*grid, 2, 4);
	EXPECT_EQ(ProgressStepsPosted() - before, 3);
}

TEST(Expansion, SlicesOfTheFirstRowAddUpToTheWholeRow)
{
	// Adding in groups may round differently from adding in one run. These binary fractions keep
	// the sums exact: 4.5 + 5.2734375 is 9.7734375 either way.
	auto pair = MakeGrid({{1.5f, -2.25f}, {3.125f, 4}}, 0.75f);
	EXPECT_EQ(ExpandRange(*pair, 0, 0) + ExpandRange(*pair, 1, 1), Expand(*pair));

	auto dense = MakeGrid(engine_test::DenseSmallIntegers(7));
	float whole = Expand(*dense);
	float slices =
	    ExpandRange(*dense, 0, 1) + ExpandRange(*dense, 2, 3) + ExpandRange(*dense, 4, 6);
	EXPECT_EQ(slices, whole);
}

TEST(Expansion, EveryProductAndSumIsRoundedToSinglePrecisionInColumnOrder)
{
	const float a = 0.1f, b = 0.7f, c = 0.3f, d = 1.9f, k = 1.3f;
	auto grid = MakeGrid({{a, b}, {c, d}}, k);
	// Column 0: (a k) d; column 1: (-(b k)) c; each rounded, then added in that order.
	float ap0 = a * k;
	// Each product is stored in a float of its own to force the rounding that the expansion is
	// expected to do. Folding these lines into one expression could let a compiler keep extra
	// precision.
	float term0 = d * ap0;
	float bk = b * k;
	float ap1 = -bk;
	float term1 = c * ap1;
	float expected = 0.0f + term0;
	expected = expected + term1;
	double wide =
	    static_cast<double>(k) * (static_cast<double>(a) * d - static_cast<double>(b) * c);
	ASSERT_NE(static_cast<double>(expected), wide); // the case tells the two apart
	EXPECT_EQ(Expand(*grid), expected);
}

TEST(Expansion, PotAlternatesFromOne)
{
	struct Case {
		int num;
		float value;
	};
	// Even exponents give 1 and odd ones -1, but -3 is odd and still gives 1.
	for (Case c : {Case{0, 1}, Case{1, -1}, Case{2, 1}, Case{7, -1}, Case{-3, 1}})
		EXPECT_EQ(pot(c.num), c.value) << c.num;
}

TEST(Expansion, SubLevelReadsItsMinorThroughTheChain)
{
	// Row 0 column 1 is being expanded: the level below sees rows 1..2 and columns 0 and 2.
	auto grid = MakeGrid({{0, 1, 2}, {3, 4, 5}, {6, 7, 8}});
	Determinante root(3);
	root.Matrix = grid->float_matrix;
	root.Position = 1;
	EXPECT_EQ(root.GetAtPosition(0, 0), 3.0f);
	EXPECT_EQ(root.GetAtPosition(1, 0), 5.0f);
	EXPECT_EQ(root.GetAtPosition(1, 1), 8.0f);
	Determinante below(2);
	// The lower level is given no matrix of its own. Its column 0 of row 0 becomes column 1 of row
	// 1 in the root's minor, which is column 2 of row 2 in the grid, the 8.
	below.SetMyParent(&root);
	EXPECT_FALSE(below.isParent);
	below.Position = 0;
	EXPECT_EQ(below.GetAtPosition(0, 0), 8.0f);
}

} // namespace
