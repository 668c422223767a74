#pragma once

// What a file or a pasted text holds: a matrix file of the application, or a text matrix. The
// application's open and paste and kivrel-det all decide and read here, so a file gives the same
// matrix wherever it is opened.

#include <SupportDefs.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The longest text matrix read: far more than 500 rows of 500 numbers at full precision take.
// A reader needs no more than one byte beyond it to decide.
constexpr size_t kLargestMatrixTextSize = size_t{64} << 20;

struct MatrixReading {
	// Empty, or why the bytes give no matrix: the end of "The file "name" …", without a full
	// stop.
	std::string refusal;
	// Read as a text matrix rather than as a matrix file.
	bool text = false;
	int32 dimension = 0;
	float coefficient = 1;
	// dimension² entries row by row.
	std::vector<float> entries;
};

// A matrix file is told from a text by its own shape: a first float of 1 to 500 (its dimension
// n, truncated) and exactly 4 · (n² + 2) bytes, whatever its bytes look like. Else valid UTF-8
// text is a text matrix; else a file whose first float is such a dimension is a matrix file read
// as far as it goes; anything else is neither. Bytes past kLargestMatrixTextSize are no text.
MatrixReading ReadMatrixBytes(const unsigned char* bytes, size_t size);

// Text alone, as the clipboard gives it.
MatrixReading ReadMatrixText(std::string_view text);
