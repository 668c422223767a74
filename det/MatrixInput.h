#pragma once

#include <string>
#include <vector>

// One matrix that kivrel-det was given, a matrix file or a text matrix, read as the application
// opens files.
class MatrixInput {
public:
	// `file` names a file, or is "-" for the standard input.
	static MatrixInput Read(const std::string& file);

	// Empty, or why the file gives no matrix (one line, without the file's name).
	std::string refusal;
	int dimension = 0;
	float coefficient = 1;
	// dimension² entries row by row.
	std::vector<float> entries;
};
