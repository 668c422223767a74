// The bytes of a matrix file: what a file of any length decodes to, and that encoding and
// decoding agree bit for bit.
#include <MatrixFileFormat.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

std::vector<unsigned char> Floats(const std::vector<float>& values)
{
	std::vector<unsigned char> bytes;
	for (float value : values) {
		uint32_t bits = std::bit_cast<uint32_t>(value);
		for (int i = 0; i < 4; i++)
			bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
	}
	return bytes;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The fraction is dropped before the limit of 500 is applied, so 500.9 passes as 500 and 501 is
// refused. Whatever falls below 1, NaN included, becomes 1.
TEST(MatrixFileFormat, TheDimensionIsTruncatedClampedOrRefused)
{
	struct Case {
		float first;
		MatrixFileRefusal refused;
		int32 dimension;
	};
	for (Case c :
	     {Case{3, MatrixFileRefusal::None, 3}, Case{2.7f, MatrixFileRefusal::None, 2},
	      Case{0.5f, MatrixFileRefusal::None, 1}, Case{-4, MatrixFileRefusal::None, 1},
	      Case{kNaN, MatrixFileRefusal::None, 1}, Case{-kInf, MatrixFileRefusal::None, 1},
	      Case{500.9f, MatrixFileRefusal::None, 500}, Case{501, MatrixFileRefusal::TooLarge, 0},
	      Case{kInf, MatrixFileRefusal::TooLarge, 0}}) {
		std::vector<unsigned char> bytes = Floats({c.first});
		MatrixFileContents contents = DecodeMatrixFile(bytes.data(), bytes.size());
		EXPECT_EQ(contents.refused, c.refused) << c.first;
		EXPECT_EQ(contents.dimension, c.dimension) << c.first;
		// The input holds the dimension alone, yet the entries are always n · n in number; a
		// refusal gives dimension 0 and no entries.
		EXPECT_EQ(contents.entries.size(), static_cast<size_t>(c.dimension * c.dimension));
	}
}

TEST(MatrixFileFormat, FewerThanFourBytesAreRefused)
{
	const unsigned char bytes[3] = {0, 0, 0x40};
	// Size 0 to 3 stays within the array of three bytes.
	for (size_t size = 0; size < 4; size++)
		EXPECT_EQ(DecodeMatrixFile(bytes, size).refused, MatrixFileRefusal::TooShort) << size;
	EXPECT_FALSE(DescribeRefusal(MatrixFileRefusal::TooShort).empty());
	EXPECT_NE(DescribeRefusal(MatrixFileRefusal::TooLarge).find("500"), std::string::npos);
}

TEST(MatrixFileFormat, WhatAShortFileLacksKeepsTheStartValues)
{
	// Dimension 2, coefficient 7, one whole entry and half of the next.
	std::vector<unsigned char> bytes = Floats({2, 7, 9, 9});
	// 14 of the 16 bytes remain. The two left of the second 9 make no whole number, so entry 1
	// keeps its start value, which is its own index.
	bytes.resize(bytes.size() - 2);
	MatrixFileContents contents = DecodeMatrixFile(bytes.data(), bytes.size());
	EXPECT_EQ(contents.coefficient, 7);
	EXPECT_EQ(contents.entries, (std::vector<float>{9, 1, 2, 3}));

	// With the dimension alone, the coefficient falls back to 1 as well.
	bytes = Floats({2});
	contents = DecodeMatrixFile(bytes.data(), bytes.size());
	EXPECT_EQ(contents.coefficient, 1);
	EXPECT_EQ(contents.entries, (std::vector<float>{0, 1, 2, 3}));
}

// The file is the dimension, the coefficient and then the entries row by row, all as floats.
TEST(MatrixFileFormat, EncodingAndDecodingAgreeBitForBit)
{
	std::vector<float> entries = {1, -0.0f, kNaN, kInf};
	std::vector<unsigned char> bytes = EncodeMatrixFile(2, -1.5f, entries.data());
	EXPECT_EQ(bytes, Floats({2, -1.5f, 1, -0.0f, kNaN, kInf}));
	// Bytes after the entries are never read.
	bytes.push_back(0xFF);
	MatrixFileContents contents = DecodeMatrixFile(bytes.data(), bytes.size());
	ASSERT_EQ(contents.dimension, 2);
	// Comparing floats would fail here: NaN never equals itself, and -0.0 equals 0.0, which would
	// hide a lost sign. The bit patterns tell them apart.
	EXPECT_EQ(std::bit_cast<uint32_t>(contents.coefficient), std::bit_cast<uint32_t>(-1.5f));
	for (size_t i = 0; i < entries.size(); i++)
		EXPECT_EQ(std::bit_cast<uint32_t>(contents.entries[i]),
		          std::bit_cast<uint32_t>(entries[i]));
}

} // namespace
