/*
 * Plans the row swaps on zero counts alone, then replays them in that order on the matrix.
 * Swapping two rows flips a determinant's sign, so the factor is negated once per swap.
 */
#include "RowsByZeros.h"

std::vector<std::pair<int, int>> RowExchangesByZeros(const float* matrix, int n)
{
	std::vector<int> zeros(n, 0);
	for (int r = 0; r < n; r++)
		for (int c = 0; c < n; c++)
			if (matrix[c + r * n] == 0)
				zeros[r]++;

	std::vector<std::pair<int, int>> exchanges;
	for (int i = 0; i < n; i++) {
		// The first row with the strictly largest count below i, and only when it has any zero.
		int found = -1;
		// Starting at 0 leaves rows without zeros unpicked; counts 0, 2, 2 give (1, 0), then (2,
		// 1).
		int most = 0;
		for (int r = i; r < n; r++) {
			if (zeros[r] > most) {
				most = zeros[r];
				found = r;
			}
		}
		if (found > i) {
			exchanges.emplace_back(found, i);
			std::swap(zeros[found], zeros[i]);
		}
	}
	return exchanges;
}

int ReorderRowsByZeros(float* matrix, int n, float* koeffizient)
{
	std::vector<std::pair<int, int>> exchanges = RowExchangesByZeros(matrix, n);
	for (auto [found, i] : exchanges) {
		for (int c = 0; c < n; c++)
			std::swap(matrix[c + found * n], matrix[c + i * n]);
		*koeffizient = -*koeffizient;
	}
	return static_cast<int>(exchanges.size());
}
