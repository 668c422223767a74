#pragma once

#include <SupportDefs.h>

#include <string>
#include <string_view>
#include <vector>

// A plain text matrix in UTF-8: one row a line (LF, CR LF, CR, form feed or vertical tab end
// it), numbers separated by spaces of any kind, tabs, commas or semicolons, '#' starting a
// comment, blank lines ignored; as many rows as each has numbers. A byte-order mark at the start
// is skipped, and the Unicode minus reads as '-'.
class TextMatrix {
public:
	// True for valid UTF-8 without control characters other than tabs and line ends: what a
	// text editor or a spreadsheet writes, and never a matrix file with a zero byte in it.
	static bool IsText(std::string_view bytes);

	// Reads the numbers independently of the locale. Either an error (one line, naming the line
	// it found it on) or a square matrix of dimension 1 … `largest`.
	static TextMatrix Parse(std::string_view text, int largest);

	// One row a line, the values tab-separated, each as the shortest text that reads back to the
	// same 32-bit float: what a spreadsheet takes and Parse gives back bit for bit.
	static std::string Write(int32 dimension, const float* entries);

	std::string error;
	int dimension = 0;
	// dimension² entries row by row.
	std::vector<float> entries;
};
