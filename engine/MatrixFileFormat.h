#pragma once

// The bytes of a matrix file, with no file system in sight: 4 · (n² + 2) bytes of little-endian
// 32-bit floats (n, the coefficient, then the entries row by row), no header. The application's
// reader and writer, the fuzz target and the command-line program all go through these two
// functions, so the rules below hold in one place.

#include <SupportDefs.h>

#include <cstddef>
#include <string>
#include <vector>

// The largest dimension that a file or the keypad may ask for: a grid that a person can still
// scroll through and edit, and whose matrix fits easily in memory.
constexpr int32 kLargestDimension = 500;

// The most bytes a decodable file can use: everything after them is never read.
constexpr size_t kLargestMatrixFileSize = 4 * (size_t{kLargestDimension} * kLargestDimension + 2);

enum class MatrixFileRefusal {
	None,
	// Fewer than the 4 bytes of the dimension.
	TooShort,
	// A dimension of kLargestDimension + 1 or more, infinity included.
	TooLarge,
};

struct MatrixFileContents {
	MatrixFileRefusal refused = MatrixFileRefusal::None;
	// 1 … kLargestDimension when not refused; 0 when refused.
	int32 dimension = 0;
	// The file's, or the start value 1 when the file ends before it.
	float coefficient = 1;
	// dimension² entries row by row: the file's where it has them (bit for bit), the start value
	// of a new grid (the entry's index) where the file ends before them.
	std::vector<float> entries;
};

// Decodes `size` bytes. The dimension is the file's first float truncated toward zero; NaN and
// anything below 1 give 1 × 1. A trailing part of a float counts as missing; bytes after the
// entries are ignored.
MatrixFileContents DecodeMatrixFile(const unsigned char* bytes, size_t size);

// The file of an n × n matrix: `entries` holds n² floats row by row.
std::vector<unsigned char> EncodeMatrixFile(int32 dimension, float coefficient,
                                            const float* entries);

// The end of "The file "name" …" for a refusal, in plain words; empty for None.
std::string DescribeRefusal(MatrixFileRefusal refusal);
