#include "RowsByZeros.h"

#include <utility>
#include <vector>

int ReorderRowsByZeros(float* matrix, int n, float* koeffizient)
{
	std::vector<int> zeros(n, 0);
	for (int r = 0; r < n; r++)
		for (int c = 0; c < n; c++)
			if (matrix[c + r * n] == 0)
				zeros[r]++;

	int exchanges = 0;
	for (int i = 0; i < n; i++) {
		// The first row with the strictly largest count below i, and only when it has any zero.
		int found = -1;
		int most = 0;
		for (int r = i; r < n; r++) {
			if (zeros[r] > most) {
				most = zeros[r];
				found = r;
			}
		}
		if (found > i) {
			for (int c = 0; c < n; c++)
				std::swap(matrix[c + found * n], matrix[c + i * n]);
			*koeffizient = -*koeffizient;
			std::swap(zeros[found], zeros[i]);
			exchanges++;
		}
	}
	return exchanges;
}
