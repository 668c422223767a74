/*
 * Builds tables from the last row up, so that whether a minor is sure to be +0 takes only a flag
 * and a few word operations. No method changes them after construction, so workers can read them
 * without a lock.
 */
#include "ExpansionMatrix.h"

#include <cmath>

// The members' declaration order matters, as the bit tables' sizes use words: order 65 gives (65 +
// 63) / 64 = 2 words a row.
ExpansionMatrix::ExpansionMatrix(const float* elementsX, int nX, float koeffizientX)
    : elements(elementsX, elementsX + static_cast<std::size_t>(nX) * nX), n(nX),
      koeffizient(koeffizientX), words((nX + 63) / 64), finiteFrom(nX + 1, 1), nonzeroFraction(0),
      zeroFrom(static_cast<std::size_t>(nX + 1) * words, 0),
      nonzero(static_cast<std::size_t>(nX) * words, 0)
{
	std::size_t nonzeroCount = 0;
	for (float element : elements)
		nonzeroCount += element != 0;
	for (int r = n - 1; r >= 0; r--) {
		bool finite = finiteFrom[r + 1];
		for (int c = 0; c < n; c++)
			finite = finite && std::isfinite(At(r, c));
		finiteFrom[r] = finite;
	}
	nonzeroFraction = static_cast<double>(nonzeroCount) / static_cast<double>(elements.size());
	// Row n stands for no rows at all: every column is zero there.
	for (int c = 0; c < n; c++)
		zeroFrom[static_cast<std::size_t>(n) * words + c / 64] |= std::uint64_t(1) << (c % 64);
	for (int r = n - 1; r >= 0; r--)
		for (int c = 0; c < n; c++) {
			std::uint64_t bit = std::uint64_t(1) << (c % 64);
			std::size_t below = static_cast<std::size_t>(r + 1) * words + c / 64;
			// A column of 5, 0, 0 is marked from row 1 down but not at row 0. -0 counts as zero
			// here, NaN does not.
			if (At(r, c) == 0 && (zeroFrom[below] & bit))
				zeroFrom[static_cast<std::size_t>(r) * words + c / 64] |= bit;
			if (At(r, c) != 0)
				nonzero[static_cast<std::size_t>(r) * words + c / 64] |= bit;
		}
}

bool ExpansionMatrix::IsZeroMinor(const std::uint64_t* set, int row) const
{
	// Whole rows are judged, so an infinity outside the set also gives false, which only means
	// "not certain".
	if (!finiteFrom[row])
		return false;
	const std::uint64_t* zero = zeroFrom.data() + static_cast<std::size_t>(row) * words;
	for (int w = 0; w < words; w++)
		if (set[w] & zero[w])
			return true;
	return false;
}
