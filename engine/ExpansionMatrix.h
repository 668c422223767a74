#pragma once

// What every way of expanding needs to know about the matrix: its elements, its order, the
// coefficient, and for column sets of any width (n bits in 64-bit words) which columns are zero
// from a row down, so that a minor with such a column can be answered +0 when its rows are finite.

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
	// What one of order n holds.
	static std::size_t Bytes(int n)
	{
		std::size_t order = static_cast<std::size_t>(n);
		std::size_t words = (order + 63) / 64;
		return order * order * sizeof(float) + (order + 1) +
		       (2 * order + 1) * words * sizeof(std::uint64_t) + sizeof(ExpansionMatrix);
	}

	float At(int row, int column) const
	{
		return elements[column + static_cast<std::size_t>(row) * n];
	}
	const float* Row(int row) const { return elements.data() + static_cast<std::size_t>(row) * n; }
	const std::vector<float>& Elements() const { return elements; }
	int Order() const { return n; }
	float Koeffizient() const { return koeffizient; }
	int Words() const { return words; }
	double NonzeroFraction() const { return nonzeroFraction; }

	// Row `row`'s columns whose element is not zero (NaN is not zero), Words() words.
	const std::uint64_t* NonzeroColumns(int row) const
	{
		return nonzero.data() + static_cast<std::size_t>(row) * words;
	}
	// Whether the minor of rows `row` … n-1 and the columns of `set` (Words() words) is +0 for
	// certain: one of its columns is zero in all its rows and all its rows are finite. Then each
	// of its terms is skipped or ±0 times a finite element, down to the last row; with an
	// infinity among them, inf × 0 would be NaN.
	bool IsZeroMinor(const std::uint64_t* set, int row) const;

private:
	std::vector<float> elements;
	int n;
	float koeffizient;
	int words;
	std::vector<char> finiteFrom; // rows r … n-1 hold only finite elements
	double nonzeroFraction;
	// Row r's words: the columns zero in rows r … n-1.
	std::vector<std::uint64_t> zeroFrom;
	std::vector<std::uint64_t> nonzero;
};
