#pragma once

// Small helpers shared by the engine tests: grids with given contents and a plain expansion.

#include <Determinante.h>
#include <MatrixFunctionality.h>
#include <ProgressRoute.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace engine_test {

// The same bits, any NaN counting as any other: which NaN comes out is not promised.
inline bool SameBits(float a, float b)
{
	if (std::isnan(a) && std::isnan(b))
		return true;
	std::uint32_t x, y;
	std::memcpy(&x, &a, sizeof x);
	std::memcpy(&y, &b, sizeof y);
	return x == y;
}

// A value with its bits, for a failure's message.
inline std::string Describe(float value)
{
	std::uint32_t bits;
	std::memcpy(&bits, &value, sizeof bits);
	char text[64];
	std::snprintf(text, sizeof text, "%.9g (0x%08x)", value, bits);
	return text;
}

// A grid of order rows.size() holding the rows as given.
inline std::unique_ptr<MatrixControl> MakeGrid(const std::vector<std::vector<float>>& rows,
                                               float koeffizient = 1)
{
	auto grid = std::make_unique<MatrixControl>(static_cast<int>(rows.size()), 100);
	int n = grid->matrix_dimension;
	for (int r = 0; r < n; r++)
		for (int c = 0; c < n; c++)
			grid->float_matrix[c + r * n] = rows[r][c];
	grid->Koeffizient = koeffizient;
	return grid;
}

inline std::vector<std::vector<float>> Rows(const MatrixControl& grid)
{
	int n = grid.matrix_dimension;
	std::vector<std::vector<float>> rows(n, std::vector<float>(n));
	for (int r = 0; r < n; r++)
		for (int c = 0; c < n; c++)
			rows[r][c] = grid.float_matrix[c + r * n];
	return rows;
}

// One root over the first-row columns first … last, outside any calculation.
inline float ExpandRange(MatrixControl& grid, int first, int last)
{
	auto* root = new Determinante(grid.matrix_dimension);
	root->Matrix = grid.float_matrix;
	root->Koeffizient = grid.Koeffizient;
	root->Range_start = first;
	root->Range_end = last;
	root->ColumnDone = [] { PostProgressStep(nullptr, nullptr); };
	return root->CalculateDeterminante();
}

inline float Expand(MatrixControl& grid)
{
	return ExpandRange(grid, 0, grid.matrix_dimension - 1);
}

// A dense matrix of small integers whose minors all stay exact in single precision.
inline std::vector<std::vector<float>> DenseSmallIntegers(int n)
{
	std::vector<std::vector<float>> rows(n, std::vector<float>(n));
	for (int r = 0; r < n; r++)
		for (int c = 0; c < n; c++)
			rows[r][c] = static_cast<float>(1 + (r * 7 + c * 3 + r * c) % 2);
	for (int i = 0; i < n; i++)
		rows[i][i] = 2;
	return rows;
}

} // namespace engine_test
