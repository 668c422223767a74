#pragma once

// What every way of expanding needs to know about the matrix: its elements, its order, the
// coefficient, and for column sets of any width (n bits in 64-bit words) which columns are zero
// from a row down, so that a minor with such a column can be answered +0 when all is finite.

#include <cstddef>
#include <cstdint>
#include <vector>

// The number of columns in one word of a set; by hand, since the baseline instruction set has
// no population count and the library call would cost more than this.
inline int CountColumns(std::uint64_t word)
{
	word = word - ((word >> 1) & 0x5555555555555555ULL);
	word = (word & 0x3333333333333333ULL) + ((word >> 2) & 0x3333333333333333ULL);
	word = (word + (word >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
	return static_cast<int>((word * 0x0101010101010101ULL) >> 56);
}

class ExpansionMatrix {
public:
	ExpansionMatrix(const float* elements, int n, float koeffizient);

	float At(int row, int column) const { return elements[column + static_cast<std::size_t>(row) * n]; }
	const float* Row(int row) const { return elements.data() + static_cast<std::size_t>(row) * n; }
	const std::vector<float>& Elements() const { return elements; }
	int Order() const { return n; }
	float Koeffizient() const { return koeffizient; }
	int Words() const { return words; }
	// Every element and the coefficient are finite: only then is a minor with a column of
	// zeros exactly +0 (each of its terms is skipped or ±0; inf × 0 would be NaN).
	bool AllFinite() const { return allFinite; }
	double NonzeroFraction() const { return nonzeroFraction; }

	// Row `row`'s columns whose element is not zero (NaN is not zero), Words() words.
	const std::uint64_t* NonzeroColumns(int row) const
	{
		return nonzero.data() + static_cast<std::size_t>(row) * words;
	}
	// Whether the set (Words() words) holds a column that is zero in every row from `row` down.
	bool HasZeroColumnFrom(const std::uint64_t* set, int row) const;

private:
	std::vector<float> elements;
	int n;
	float koeffizient;
	int words;
	bool allFinite;
	double nonzeroFraction;
	// Row r's words: the columns zero in rows r … n-1.
	std::vector<std::uint64_t> zeroFrom;
	std::vector<std::uint64_t> nonzero;
};
