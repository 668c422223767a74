/*
 * Turns the bytes of a matrix file into a dimension, a coefficient and entries, and back. Decoding
 * settles the dimension first, because the number of entries to allocate and look for follows from
 * it, and then gives start values to whatever the bytes do not cover. Both directions handle a
 * float as four bytes, lowest first, so the layout does not depend on the machine's byte order.
 */
#include "MatrixFileFormat.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

void PutFloat(float value, unsigned char* to)
{
	uint32_t bits = std::bit_cast<uint32_t>(value);
	for (int i = 0; i < 4; i++)
		to[i] = static_cast<unsigned char>(bits >> (8 * i));
}

float GetFloat(const unsigned char* from)
{
	uint32_t bits = 0;
	for (int i = 0; i < 4; i++)
		bits |= static_cast<uint32_t>(from[i]) << (8 * i);
	return std::bit_cast<float>(bits);
}

} // namespace

MatrixFileContents DecodeMatrixFile(const unsigned char* bytes, size_t size)
{
	MatrixFileContents contents;
	if (size < 4) {
		contents.refused = MatrixFileRefusal::TooShort;
		return contents;
	}
	float dim = GetFloat(bytes);
	int32 dimension = 1;
	if (!std::isnan(dim) && dim >= 1) {
		// Compared as a float before the cast, so that infinity or a value beyond int32 never
		// reaches the conversion: 500.9 passes and becomes 500, 501 is refused.
		if (dim >= kLargestDimension + 1.0f) {
			contents.refused = MatrixFileRefusal::TooLarge;
			return contents;
		}
		dimension = static_cast<int32>(dim);
	}
	contents.dimension = dimension;
	if (size >= 8)
		contents.coefficient = GetFloat(bytes + 4);
	size_t count = static_cast<size_t>(dimension) * static_cast<size_t>(dimension);
	// The test keeps size - 8 from wrapping around. A file of 19 bytes has (19 - 8) / 4 = 2
	// entries; its last 3 bytes count for nothing.
	size_t inFile = size >= 8 ? (size - 8) / 4 : 0;
	contents.entries.resize(count);
	for (size_t i = 0; i < count; i++)
		contents.entries[i] = i < inFile ? GetFloat(bytes + 8 + 4 * i) : static_cast<float>(i);
	return contents;
}

std::vector<unsigned char> EncodeMatrixFile(int32 dimension, float coefficient,
                                            const float* entries)
{
	size_t count = static_cast<size_t>(dimension) * static_cast<size_t>(dimension);
	std::vector<unsigned char> bytes(4 * (count + 2));
	PutFloat(static_cast<float>(dimension), bytes.data());
	PutFloat(coefficient, bytes.data() + 4);
	for (size_t i = 0; i < count; i++)
		PutFloat(entries[i], bytes.data() + 8 + 4 * i);
	return bytes;
}

std::string DescribeRefusal(MatrixFileRefusal refusal)
{
	switch (refusal) {
	case MatrixFileRefusal::None:
		return {};
	case MatrixFileRefusal::TooShort:
		return "holds no matrix: it is shorter than the 4 bytes of its dimension.";
	case MatrixFileRefusal::TooLarge:
		return "asks for a matrix of more than " + std::to_string(kLargestDimension) +
		       " rows and columns, which Kivrel does not open.";
	}
	return {};
}
