#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What kivrel-det was asked to do, read from its arguments.
struct DetOptions {
	enum class Action { Calculate, Help, Version, UsageError };
	// How each file's record is written: a line as the box shows it, CSV with a header line, or
	// one JSON object a line.
	enum class Format { Text, Csv, Json };

	Action action = Action::Calculate;
	// For UsageError: the one line saying what is wrong.
	std::string error;
	int precision = 3;
	bool hex = false;
	// 0: one for each processor.
	int workers = 0;
	bool literal = false;
	// Bytes; 0: the engine's default budget.
	std::size_t memory = 0;
	bool time = false;
	// The exact value and how many digits of the value are right.
	bool reference = false;
	// Processor seconds the exact value may take before it gives up.
	double referenceSeconds = 60;
	Format format = Format::Text;
	std::vector<std::string> files;

	// Options and files may come in any order; after "--" every argument is a file, and "-" is
	// the standard input. Values follow their option as the next argument or after '='.
	static DetOptions Parse(const std::vector<std::string>& arguments);
	static const char* Usage();
};

// "8M" and the like: bytes, or with a K, M or G suffix (powers of 1024). False when the text is no
// such size or the size does not fit.
bool ParseMemorySize(const std::string& text, std::size_t* bytes);
