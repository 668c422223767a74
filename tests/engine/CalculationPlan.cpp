// What a calculation decides before any worker runs: how the first row is shared out, and how
// the rows are reordered so that the rows with the most zeros come first.
#include "EngineTestMatrix.h"

#include <CalculationLinks.h>
#include <KivrelDefs.h>
#include <MatrixCalculation.h>
#include <SlicePlan.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

using engine_test::Expand;
using engine_test::MakeGrid;
using engine_test::Rows;

TEST(SlicePlan, EqualWidthsWithTheRemainderToTheLastSlice)
{
	struct Case {
		int n;
		uint32 cpus;
		std::vector<std::pair<int, int>> slices;
	};
	const Case cases[] = {
		{10, 4, {{0, 1}, {2, 3}, {4, 5}, {6, 9}}},
		{3, 4, {{0, 0}, {1, 1}, {2, 2}}},
		{1, 16, {{0, 0}}},
		{7, 1, {{0, 6}}},
		{12, 5, {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 11}}},
		{8, 8, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}},
		{4, 0, {{0, 3}}},
	};
	for (const Case& c : cases) {
		std::vector<std::pair<int, int>> planned;
		for (ColumnSlice slice : PlanSlices(c.n, c.cpus))
			planned.emplace_back(slice.first, slice.last);
		EXPECT_EQ(planned, c.slices) << c.n << " on " << c.cpus;
	}
}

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
	const Case cases[] = {
		{"zero counts 0, 3, 2 end as 3, 2, 0",
			{{1, 2, 3, 4}, {0, 0, 5, 0}, {0, 6, 0, 7}, {8, 9, 1, 2}},
			{{0, 0, 5, 0}, {0, 6, 0, 7}, {1, 2, 3, 4}, {8, 9, 1, 2}}, 2, 1},
		{"a zero second row goes on top", {{1, 2, 3}, {0, 0, 0}, {4, 5, 6}},
			{{0, 0, 0}, {1, 2, 3}, {4, 5, 6}}, 1, -1},
		{"among equal counts the upper row wins, and the displaced row takes the gap",
			{{1, 2, 0}, {0, 3, 0}, {0, 4, 0}},
			{{0, 3, 0}, {0, 4, 0}, {1, 2, 0}}, 2, 1},
		{"a NaN is not a zero and -0 is", {{nan, nan, 1}, {1, 2, 3}, {-0.0f, 4, 5}},
			{{-0.0f, 4, 5}, {1, 2, 3}, {nan, nan, 1}}, 1, -1},
		{"no zeros, no exchange", {{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}, 0, 1},
	};
	for (const Case& c : cases) {
		auto grid = MakeGrid(c.rows);
		EXPECT_EQ(grid->ReorderRowsByZeros(), c.exchanges) << c.name;
		auto rows = Rows(*grid);
		for (size_t r = 0; r < rows.size(); r++)
			for (size_t col = 0; col < rows.size(); col++) {
				float want = c.reordered[r][col];
				float got = rows[r][col];
				EXPECT_TRUE(std::isnan(want) ? std::isnan(got) :
					(got == want && std::signbit(got) == std::signbit(want)))
					<< c.name << " at row " << r << " column " << col;
			}
		EXPECT_EQ(grid->Koeffizient, c.koeffizient) << c.name;
	}
}

TEST(RowOrder, ReorderingKeepsTheValue)
{
	auto grid = MakeGrid({{3, 1, 4, 1, 5, 9}, {2, 0, 5, 0, 5, 8}, {9, 7, 9, 3, 2, 3},
		{0, 0, 0, 2, 6, 0}, {3, 3, 8, 3, 2, 7}, {9, 5, 0, 2, 8, 8}});
	float before = Expand(*grid);
	EXPECT_GT(grid->ReorderRowsByZeros(), 0);
	EXPECT_EQ(Expand(*grid), before);
}

class NoLinks : public CalculationLinks {
public:
	void PostProgressStep(BMessage*) override {}
	void PostAnswer() override {}
	void RequestProgressWindowQuit() override {}
};

TEST(CalculationStart, OnlyOneCalculationRunsInTheProcess)
{
	auto first = MakeGrid({{0, 1}, {2, 3}});
	auto second = MakeGrid({{0, 1}, {2, 3}});
	auto running = first->BeginCalculation(std::make_unique<NoLinks>());
	ASSERT_NE(running, nullptr);
	EXPECT_TRUE(oneisrunning);
	EXPECT_EQ(MasterMatrix, first.get());
	// Refused without touching the other grid: no reordering, no new owner.
	EXPECT_EQ(second->BeginCalculation(std::make_unique<NoLinks>()), nullptr);
	EXPECT_EQ(first->BeginCalculation(std::make_unique<NoLinks>()), nullptr);
	EXPECT_EQ(Rows(*second), (std::vector<std::vector<float>>{{0, 1}, {2, 3}}));
	EXPECT_EQ(MasterMatrix, first.get());

	running->ReleaseRunning();
	EXPECT_FALSE(oneisrunning);
	EXPECT_NE(second->BeginCalculation(std::make_unique<NoLinks>()), nullptr);
	// A late "calculation over" of the old looper leaves the new calculation's flag alone.
	running->ReleaseRunning();
	EXPECT_TRUE(oneisrunning);
	second->AbandonCalculation();
	EXPECT_FALSE(oneisrunning);
}

}  // namespace
