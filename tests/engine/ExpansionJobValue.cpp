// The expansion job against the literal form, bit for bit, on a table of generated matrices: the
// same value whatever the number of workers and whatever the memory budget, with n progress
// steps in all.
#include "EngineTestMatrix.h"

#include <DenseFirstRow.h>
#include <DenseLanes.h>
#include <DenseLayers.h>
#include <ExpansionJob.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
// Three times the smallest positive float. The table multiplies it by at most 3 in size, so the
// products stay subnormal and would vanish if a way flushed such numbers to zero.
const float kSubnormal = std::numeric_limits<float>::denorm_min() * 3;

// Elements lie row by row, column + row * n, already in the order the expansion sees. The literal
// form and the job are both handed a pointer into this vector, so it has to outlive them.
struct Generated {
	std::string name;
	int n;
	std::vector<float> elements;
	float koeffizient;
};

// The matrix as a calculation sees it: rows reordered by zeros, the coefficient following them.
Generated Reordered(std::string name, int n, std::vector<float> elements, float koeffizient)
{
	std::vector<std::vector<float>> rows(n, std::vector<float>(n));
	for (int r = 0; r < n; r++)
		for (int c = 0; c < n; c++)
			rows[r][c] = elements[c + r * n];
	// The reordering is the grid's own, so the tests feed the job what a real calculation would.
	// The elements are copied out before the grid goes away.
	auto grid = engine_test::MakeGrid(rows, koeffizient);
	grid->ReorderRowsByZeros();
	std::vector<float> reordered(grid->float_matrix, grid->float_matrix + n * n);
	// The coefficient is read back from the grid and not taken from the argument, because row
	// exchanges may have changed its sign.
	return {name + " " + std::to_string(n), n, reordered, grid->Koeffizient};
}

// Kinds of matrices, each filled from its own seeded generator so that a failure repeats.
std::vector<Generated> Table()
{
	std::vector<Generated> table;
	// The orders stop at 9 because the literal form's work grows with the factorial: 9! is already
	// 362880 products.
	for (int n = 1; n <= 9; n++) {
		// Seeding by order keeps the matrices of one order the same when the range of orders
		// changes. Within an order the kinds share one generator, so adding a kind in the middle
		// changes those after it.
		std::mt19937 random(1000 + n);
		std::uniform_real_distribution<float> uniform(-4, 4);
		std::uniform_int_distribution<int> digit(-3, 3);
		// Fills in index order, which fixes the order in which the element functions draw their
		// random numbers.
		auto make = [&](auto element) {
			std::vector<float> m(n * n);
			for (int i = 0; i < n * n; i++)
				m[i] = element(i);
			return m;
		};
		auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
		table.push_back(Reordered("dense", n, make([&](int) { return uniform(random); }), 1));
		table.push_back(Reordered("small integers", n,
		                          make([&](int) { return static_cast<float>(digit(random)); }),
		                          -0.5f));
		table.push_back(Reordered("a third zeros", n,
		                          make([&](int) { return chance(0.33) ? 0.0f : uniform(random); }),
		                          1.5f));
		table.push_back(Reordered("two thirds zeros", n,
		                          make([&](int) { return chance(0.66) ? 0.0f : uniform(random); }),
		                          1));
		// Minus zero has to be skipped like zero, although its bits differ.
		table.push_back(Reordered(
		    "minus zeros", n, make([&](int) { return chance(0.4) ? -0.0f : uniform(random); }), 1));
		table.push_back(
		    Reordered("NaN among zeros", n, make([&](int i) {
			              // Puts a NaN at indices 3, 10, 17 and so on. Order 1 has no such index
			              // and gets none.
			              return i % 7 == 3 ? kNaN : chance(0.5) ? 0.0f : uniform(random);
		              }),
		              1));
		table.push_back(Reordered("infinities among zeros", n, make([&](int i) {
			                          // The sign alternates from one infinity to the next: index 2
			                          // is even and gets minus infinity, index 7 is odd and gets
			                          // plus infinity. Sums can thus meet opposite infinities,
			                          // which give NaN.
			                          return i % 5 == 2    ? (i % 2 ? kInf : -kInf)
			                                 : chance(0.4) ? 0.0f
			                                               : uniform(random);
		                          }),
		                          1));
		table.push_back(Reordered("subnormals", n, make([&](int) {
			                          return chance(0.5)
			                                     ? kSubnormal * static_cast<float>(digit(random))
			                                     : uniform(random);
		                          }),
		                          1));
		table.push_back(Reordered("huge and tiny", n, make([&](int i) {
			                          // Two factors near 1e30 overflow a float and two near 1e-30
			                          // underflow to zero, so a way that multiplies in another
			                          // order than the literal form can end with a different
			                          // value.
			                          float scale = i % 3 == 0 ? 1e30f : i % 3 == 1 ? 1e-30f : 1;
			                          return chance(0.2) ? 0.0f : uniform(random) * scale;
		                          }),
		                          1));
		table.push_back(Reordered("tridiagonal", n, make([&](int i) {
			                          int r = i / n, c = i % n;
			                          return std::abs(r - c) <= 1 ? uniform(random) : 0.0f;
		                          }),
		                          1));
		// With finite elements a column of zeros makes the determinant 0, which invites a way to
		// drop whole branches. The next kinds put infinities and NaN where such a shortcut could
		// change the result.
		table.push_back(
		    Reordered("a zero column", n,
		              make([&](int i) { return i % n == n / 2 ? 0.0f : uniform(random); }), 1));
		// Infinity times zero is NaN, so a column of zeros no longer guarantees a plain 0 once the
		// coefficient is infinite.
		table.push_back(
		    Reordered("a zero column and an infinite coefficient", n, make([&](int i) {
			              return i % n == n / 2 ? 0.0f : chance(0.3) ? 0.0f : uniform(random);
		              }),
		              kInf));
		table.push_back(Reordered(
		    "a zero column below an infinity", n, make([&](int i) {
			    // The infinity is tested for first, so it ends the first row even at order 1,
			    // where that element also belongs to column 0.
			    return i == n - 1 ? kInf : i % n == 0 ? 0.0f : chance(0.3) ? 0.0f : uniform(random);
		    }),
		    1));
		table.push_back(Reordered(
		    "zero columns beside infinities and NaN in the lower rows", n, make([&](int i) {
			    int r = i / n, c = i % n;
			    // The zero columns take precedence over the special values below. At order 5,
			    // before the reordering, column 4 is all zeros, column 0 is zero except in row 4,
			    // the infinity sits at row 4, column 2 and the NaN at row 3, column 1. At order 2
			    // the infinity's place falls into the zero column, so there is none.
			    if (c == n - 1 || (c == 0 && r < n - 1))
				    return 0.0f;
			    if (r == n - 1 && c == n / 2)
				    return kInf;
			    return r == n - 2 && c == 1 ? kNaN : chance(0.3) ? 0.0f : uniform(random);
		    }),
		    1));
		table.push_back(Reordered("a NaN coefficient", n,
		                          make([&](int) { return chance(0.5) ? 0.0f : uniform(random); }),
		                          kNaN));
		// With finite elements and a zero coefficient the products are zeros of either sign, so a
		// wrong sign in the result would show only in the bits.
		table.push_back(
		    Reordered("a zero coefficient", n, make([&](int) { return uniform(random); }), 0));
	}
	return table;
}

// The reference for the comparisons: the plain recursion over the same reordered elements and
// coefficient that the job receives. Its cost limits the orders at which it can be called.
float Literal(const Generated& g)
{
	auto* root = new Determinante(g.n);
	root->Matrix = g.elements.data();
	root->Koeffizient = g.koeffizient;
	return root->CalculateDeterminante();
}

using engine_test::Describe;
using engine_test::SameBits;

// What a finished run leaves behind, copied out so that the checks do not need the job any more.
struct Outcome {
	float value;
	int steps;
	bool completed;
};

// Every worker on its own thread, as the driver runs them.
Outcome RunJob(const Generated& g, ExpansionSettings settings)
{
	ExpansionJob job(g.elements.data(), g.n, g.koeffizient, settings);
	// Atomic because several workers may report steps at the same moment.
	std::atomic<int> steps{0};
	std::vector<std::thread> threads;
	for (int i = 0; i < job.Workers(); i++)
		threads.emplace_back([&job, &steps, i] { job.Work(i, [&steps](int s) { steps += s; }); });
	// The value and the completion are read after the joins, because the job does not count as
	// completed until its workers have returned.
	for (std::thread& thread : threads)
		thread.join();
	return {job.Value(), steps.load(), job.Completed()};
}

TEST(ExpansionJobValue, SameBitsAsTheLiteralFormForAnyWorkersAndBudget)
{
	struct Setting {
		const char* name;
		ExpansionSettings settings;
	};
	const ExpansionWay dense = ExpansionWay::dense, reachable = ExpansionWay::reachable,
	                   cached = ExpansionWay::cached;
	const Setting settings[] = {
	    {"one worker", {1, false, 0}},
	    {"one worker, 64 bytes", {1, false, 64}},
	    {"five workers, 2 KiB", {5, false, 2048}},
	    {"dense, three workers", {3, false, 0, dense}},
	    {"first-row minors, four workers", {4, false, 0, ExpansionWay::firstRow}},
	    {"reachable, one worker", {1, false, 0, reachable}},
	    {"reachable, four workers", {4, false, 0, reachable}},
	    {"reachable, 1 KiB", {2, false, 1024, reachable}},
	    {"cached, one worker", {1, false, 0, cached}},
	    {"cached, six workers, 4 KiB", {6, false, 4096, cached}},
	    {"cached, no room at all", {3, false, 1, cached}},
	    {"literal on two workers", {2, true, 0}},
	};
	for (const Generated& g : Table()) {
		float expected = Literal(g);
		std::vector<Setting> all(std::begin(settings), std::end(settings));
		// Room for the dense layers' three arrays but not for the fourth that lets a stage do
		// two halves at once.
		all.push_back(
		    {"dense, three arrays",
		     {4, false, ExpansionJob::OwnBytes(g.n) + DenseLayers::PeakBytes(g.n), dense}});
		for (const Setting& s : all) {
			Outcome outcome = RunJob(g, s.settings);
			EXPECT_TRUE(SameBits(outcome.value, expected))
			    << g.name << ", " << s.name << ": " << Describe(outcome.value) << " instead of "
			    << Describe(expected);
			EXPECT_TRUE(outcome.completed) << g.name << ", " << s.name;
			EXPECT_EQ(outcome.steps, g.n) << g.name << ", " << s.name;
		}
	}
}

TEST(ExpansionJobValue, EveryWayGivesTheSameBitsOnLargerMatrices)
{
	struct Way {
		const char* name;
		ExpansionSettings settings;
		bool threeArrays = false; // a budget with room for only three dense arrays
	};
	const Way ways[] = {
	    {"dense", {4, false, 0, ExpansionWay::dense}},
	    {"dense, three arrays", {7, false, 0, ExpansionWay::dense}, true},
	    {"first-row minors", {5, false, 0, ExpansionWay::firstRow}},
	    {"reachable", {3, false, 0, ExpansionWay::reachable}},
	    {"cached", {5, false, 0, ExpansionWay::cached}},
	    {"cached in 32 KiB", {2, false, 32 << 10, ExpansionWay::cached}},
	};
	for (int n : {10, 13}) {
		std::mt19937 random(n);
		std::uniform_real_distribution<float> uniform(-2, 2);
		std::bernoulli_distribution often(0.3);
		std::vector<Generated> table;
		std::vector<float> dense(n * n), sparse(n * n), odd(n * n);
		for (int i = 0; i < n * n; i++) {
			dense[i] = uniform(random);
			sparse[i] = often(random) ? 0.0f : uniform(random);
			odd[i] = i % 11 == 0   ? -0.0f
			         : i % 13 == 0 ? kSubnormal
			         : i % 17 == 0 ? 3e25f
			                       : uniform(random);
		}
		table.push_back(Reordered("dense", n, dense, 1));
		table.push_back(Reordered("sparse", n, sparse, -2));
		table.push_back(Reordered("-0, subnormals, huge", n, odd, 1));
		for (const Generated& g : table) {
			// The literal form itself is only quick enough at the smallest of these orders.
			float expected = n <= 10 ? Literal(g) : RunJob(g, ways[0].settings).value;
			for (Way way : ways) {
				if (way.threeArrays)
					way.settings.memoryBudget =
					    ExpansionJob::OwnBytes(n) + DenseLayers::PeakBytes(n);
				else if (n > 10 && way.settings.memoryBudget != 0)
					continue;
				Outcome outcome = RunJob(g, way.settings);
				EXPECT_TRUE(SameBits(outcome.value, expected))
				    << g.name << ", " << way.name << ": " << Describe(outcome.value)
				    << " instead of " << Describe(expected);
				EXPECT_EQ(outcome.steps, n) << g.name << ", " << way.name;
			}
		}
	}
}

TEST(ExpansionJobValue, WithoutRoomForItsLayersADenseMatrixTakesItsFirstRowsMinors)
{
	const int n = 13;
	std::mt19937 random(31);
	std::uniform_real_distribution<float> uniform(-2, 2);
	std::vector<float> elements(n * n);
	for (float& element : elements)
		element = uniform(random);
	elements[3] = 0; // a first-row term that is skipped with its minor
	Generated g = Reordered("dense", n, elements, -3);
	Outcome whole = RunJob(g, {4, false, 0, ExpansionWay::dense});
	// Room for the minors' layers and not for the matrix's own.
	ExpansionSettings tight{6, false,
	                        ExpansionJob::OwnBytes(n) +
	                            DenseFirstRow::PeakBytes(n, DenseLayers::PeakBytes(n) - 1)};
	ASSERT_NE(tight.memoryBudget, 0u);
	ExpansionJob job(g.elements.data(), n, g.koeffizient, tight);
	EXPECT_STREQ(job.MethodName(), "dense layers by first-row minors");
	Outcome parts = RunJob(g, tight);
	EXPECT_TRUE(SameBits(parts.value, whole.value))
	    << Describe(parts.value) << " instead of " << Describe(whole.value);
	EXPECT_EQ(parts.steps, n);
}

TEST(ExpansionJobValue, WithoutRoomEvenForItsMinorsLayersTheMinorsTakeTheirOwnFirstRows)
{
	const int n = 16;
	std::mt19937 random(37);
	std::uniform_real_distribution<float> uniform(-2, 2);
	std::vector<float> elements(n * n);
	for (float& element : elements)
		element = uniform(random);
	elements[n + 5] = 0; // a term that is skipped with its minor
	Generated g = Reordered("dense", n, elements, 0.5f);
	Outcome whole = RunJob(g, {4, false, 0, ExpansionWay::dense});
	// Room for the layers of order n-2 and not for those of order n-1.
	std::size_t budget = DenseFirstRow::PeakBytes(n, DenseLayers::PeakBytes(n - 1) - 1);
	ASSERT_NE(budget, 0u);
	ASSERT_LT(budget, DenseLayers::PeakBytes(n - 1));
	Outcome parts = RunJob(g, {5, false, ExpansionJob::OwnBytes(n) + budget});
	EXPECT_TRUE(SameBits(parts.value, whole.value))
	    << Describe(parts.value) << " instead of " << Describe(whole.value);
	EXPECT_EQ(parts.steps, n);
	EXPECT_TRUE(parts.completed);
}

// Every width of vector lanes this processor has gives the bits of the sets computed one at a
// time (a budget with room for the three arrays alone) and, where it is quick enough, of the
// literal form: on the generated kinds up to 9, and on matrices of 10 to 16 with zeros, -0,
// infinities, NaN and subnormals, whose blocks end inside a vector and whose chunks begin
// inside a block.
TEST(ExpansionJobValue, EveryLaneWidthGivesTheSameBits)
{
	std::vector<Generated> table;
	for (const Generated& g : Table())
		if (g.n >= 8)
			table.push_back(g);
	for (int n : {10, 12, 16}) {
		std::mt19937 random(100 + n);
		std::uniform_real_distribution<float> uniform(-2, 2);
		std::uniform_int_distribution<int> kind(0, 40);
		std::vector<float> dense(n * n), odd(n * n);
		for (int i = 0; i < n * n; i++) {
			dense[i] = uniform(random);
			int k = kind(random);
			odd[i] = k == 0                      ? 0.0f
			         : k == 1                    ? -0.0f
			         : k == 2                    ? kSubnormal
			         : k == 3                    ? 3e25f
			         : k == 4 && i > n * (n - 3) ? (i % 2 ? kInf : kNaN)
			                                     : uniform(random);
		}
		// The value is finite only where a zero element beside an infinite minor forms no term:
		// the first rows leave one minor of order n-4, of columns 4 on, whose first row has a
		// single nonzero over the infinity below it.
		std::vector<float> single(dense);
		for (int r = 0; r < 5; r++)
			for (int c = 0; c < n; c++)
				single[r * n + c] = c == r ? 1.5f + static_cast<float>(r) : 0.0f;
		single[5 * n + 4] = kInf;
		table.push_back(Reordered("dense", n, dense, 1));
		table.push_back(Reordered("zeros, -0, subnormals, huge, infinities, NaN", n, odd, 1));
		table.push_back({"one infinite minor beside zeros " + std::to_string(n), n, single, 1});
	}
	std::vector<std::string> kernels = dense_lanes::KernelNames();
	ASSERT_FALSE(kernels.empty());
	const std::string chosen = dense_lanes::KernelName();
	for (const Generated& g : table) {
		float expected =
		    g.n <= 10
		        ? Literal(g)
		        : RunJob(g, {3, false, ExpansionJob::OwnBytes(g.n) + DenseLayers::PeakBytes(g.n),
		                     ExpansionWay::dense})
		              .value;
		for (const std::string& kernel : kernels) {
			ASSERT_TRUE(dense_lanes::UseKernel(kernel.c_str()));
			for (int workers : {1, 5}) {
				Outcome outcome = RunJob(g, {workers, false, 0, ExpansionWay::dense});
				EXPECT_TRUE(SameBits(outcome.value, expected))
				    << g.name << ", " << kernel << " on " << workers << ": "
				    << Describe(outcome.value) << " instead of " << Describe(expected);
			}
		}
	}
	dense_lanes::UseKernel(chosen.c_str());
}

TEST(ExpansionJobValue, ConvenienceRunsTheJobOnItsOwnThreads)
{
	Generated g = Reordered(
	    "small integers", 6,
	    [] {
		    std::vector<float> m(36);
		    // The values repeat as -2, 0, 2, -1, 1, so zeros occur and the elements are small
		    // integers.
		    for (int i = 0; i < 36; i++)
			    m[i] = static_cast<float>((i * 7) % 5 - 2);
		    return m;
	    }(),
	    2);
	// One worker and several must agree with the literal form, here without the test starting
	// threads or passing a progress function.
	for (int workers : {1, 4})
		EXPECT_TRUE(
		    SameBits(EvaluateExpansion(g.elements.data(), g.n, g.koeffizient, {workers, false, 0}),
		             Literal(g)))
		    << workers;
}

} // namespace
