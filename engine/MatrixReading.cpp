/*
 * Decides whether bytes are a matrix file or a text matrix and turns either into the same kind of
 * result. ReadMatrixBytes tries the strictest sign first, the exact size of a matrix file, then
 * text, then the looser signs of a matrix file. Failure is reported through the refusal string,
 * and the dimension then stays 0.
 */
#include "MatrixReading.h"

#include "MatrixFileFormat.h"
#include "TextMatrix.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

// The first float as the matrix file's dimension, 0 when it is none of 1 … kLargestDimension.
int32 DimensionOf(const unsigned char* bytes, size_t size)
{
	if (size < 4)
		return 0;
	uint32_t bits = 0;
	for (int i = 0; i < 4; i++)
		bits |= static_cast<uint32_t>(bytes[i]) << (8 * i);
	float dim = std::bit_cast<float>(bits);
	// NaN needs its own test, as both comparisons are false for it. The upper bound lets 500.9
	// pass, which is then truncated to 500.
	if (std::isnan(dim) || dim < 1 || dim >= kLargestDimension + 1.0f)
		return 0;
	return static_cast<int32>(dim);
}

// A matrix file of a dimension beyond the largest, as earlier versions without a limit wrote
// them: an integral first float and the size that follows from it.
bool IsTooLargeMatrixFile(const unsigned char* bytes, size_t size)
{
	uint32_t bits = 0;
	for (int i = 0; i < 4; i++)
		bits |= static_cast<uint32_t>(bytes[i]) << (8 * i);
	float dim = std::bit_cast<float>(bits);
	// Written as a negation so that NaN is refused too; the bound of 1e6 keeps the size computed
	// below from overflowing a 64-bit size_t.
	if (!(dim >= kLargestDimension + 1.0f && dim < 1e6f) || dim != std::trunc(dim))
		return false;
	size_t n = static_cast<size_t>(dim);
	return size == 4 * (n * n + 2);
}

MatrixReading FromFile(const unsigned char* bytes, size_t size)
{
	MatrixReading reading;
	MatrixFileContents contents = DecodeMatrixFile(bytes, size);
	if (contents.refused != MatrixFileRefusal::None) {
		reading.refusal = DescribeRefusal(contents.refused);
		if (!reading.refusal.empty() && reading.refusal.back() == '.')
			reading.refusal.pop_back();
		return reading;
	}
	reading.dimension = contents.dimension;
	reading.coefficient = contents.coefficient;
	reading.entries = std::move(contents.entries);
	return reading;
}

} // namespace

MatrixReading ReadMatrixBytes(const unsigned char* bytes, size_t size)
{
	int32 n = DimensionOf(bytes, size);
	size_t count = static_cast<size_t>(n) * static_cast<size_t>(n);
	// Comes before the text test because a matrix file's bytes can also be valid UTF-8. A
	// dimension of 3 needs 4 · (9 + 2) = 44 bytes.
	if (n > 0 && size == 4 * (count + 2))
		return FromFile(bytes, size);
	std::string_view text(reinterpret_cast<const char*>(bytes), size);
	if (size > kLargestMatrixTextSize && n == 0) {
		MatrixReading reading;
		reading.refusal = "is too large for a text matrix and no matrix file of Kivrel";
		return reading;
	}
	if (size <= kLargestMatrixTextSize && TextMatrix::IsText(text))
		return ReadMatrixText(text);
	// The check for fewer than 4 bytes must precede IsTooLargeMatrixFile, which reads the first
	// four without looking at the size.
	if (n > 0 || size < 4 || IsTooLargeMatrixFile(bytes, size))
		return FromFile(bytes, size);
	MatrixReading reading;
	reading.refusal = "is neither a matrix file of Kivrel nor a text matrix in UTF-8";
	return reading;
}

MatrixReading ReadMatrixText(std::string_view text)
{
	MatrixReading reading;
	reading.text = true;
	TextMatrix matrix = TextMatrix::Parse(text, kLargestDimension);
	if (!matrix.error.empty()) {
		reading.refusal = matrix.error;
		return reading;
	}
	// A text carries no coefficient here, so the reading keeps its default of 1.
	reading.dimension = matrix.dimension;
	reading.entries = std::move(matrix.entries);
	return reading;
}
