// The row order on a plain matrix is the grid's, exchange for exchange: the command-line program
// starts its calculations from it.
#include "EngineTestMatrix.h"

#include <RowsByZeros.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

namespace {

using engine_test::MakeGrid;

TEST(RowsByZeros, ReordersAsTheGridDoes)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	std::mt19937 random(17);
	// Entries drawn mostly from zeros, so that counts tie and differ in every way.
	const float pool[] = {0, -0.0f, 0, 1, -2, nan, 0.5f};
	std::uniform_int_distribution<int> pick(0, 6);
	for (int n = 1; n <= 9; n++) {
		for (int sample = 0; sample < 40; sample++) {
			std::vector<std::vector<float>> rows(n, std::vector<float>(n));
			for (auto& row : rows)
				for (float& entry : row)
					entry = pool[pick(random)];
			auto grid = MakeGrid(rows, 3);
			std::vector<float> plain(grid->float_matrix, grid->float_matrix + n * n);
			float koeffizient = 3;

			int exchanges = ReorderRowsByZeros(plain.data(), n, &koeffizient);
			EXPECT_EQ(exchanges, grid->ReorderRowsByZeros()) << n << "/" << sample;
			EXPECT_EQ(std::memcmp(plain.data(), grid->float_matrix, plain.size() * sizeof(float)),
			          0)
			    << n << "/" << sample;
			EXPECT_EQ(koeffizient, grid->Koeffizient) << n << "/" << sample;
		}
	}
}

} // namespace
