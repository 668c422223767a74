#pragma once

// C(a, b) for a, b < 64, exact in 64 bits: the ranks of column sets in colex order, so that the
// minors of one size lie in one flat array.

#include <cstdint>

class BinomialTable {
public:
	static const int kLimit = 64;

	BinomialTable()
	{
		for (int a = 0; a < kLimit; a++) {
			values[a][0] = 1;
			for (int b = 1; b <= kLimit; b++)
				values[a][b] = a == 0 ? 0 : values[a - 1][b - 1] + values[a - 1][b];
		}
	}

	std::uint64_t operator()(int a, int b) const { return values[a][b]; }
	const std::uint64_t* Row(int a) const { return values[a]; }

	// The set of `size` columns whose colex rank is `rank`, as a bit mask.
	std::uint64_t Unrank(std::uint64_t rank, int size) const
	{
		std::uint64_t mask = 0;
		for (int j = size; j >= 1; j--) {
			int c = j - 1;
			while (values[c + 1][j] <= rank)
				c++;
			rank -= values[c][j];
			mask |= std::uint64_t(1) << c;
		}
		return mask;
	}

private:
	std::uint64_t values[kLimit][kLimit + 1];
};

// The next set of the same size in colex order (the next larger mask with as many bits).
inline std::uint64_t NextColumnSet(std::uint64_t mask)
{
	std::uint64_t lowest = mask & (~mask + 1);
	std::uint64_t ripple = mask + lowest;
	// Dividing by the lowest bit is shifting by its position, which costs far less.
	return ripple | (((mask ^ ripple) >> 2) >> __builtin_ctzll(lowest));
}
