#pragma once

#include <string>
#include <string_view>
#include <vector>

// A plain text matrix: one row a line, numbers separated by spaces, tabs, commas or semicolons,
// '#' starting a comment, blank lines ignored; as many rows as each has numbers.
class TextMatrix {
public:
	// True when every byte is printable ASCII, a tab, a line feed or a carriage return: only
	// such files are taken for text, so that no binary matrix file is ever read as one.
	static bool IsText(std::string_view bytes);

	// Reads the numbers independently of the locale. Either an error (one line, naming the line
	// it found it on) or a square matrix of dimension 1 … `largest`.
	static TextMatrix Parse(std::string_view text, int largest);

	std::string error;
	int dimension = 0;
	// dimension² entries row by row.
	std::vector<float> entries;
};
