#pragma once

// What kivrel-det says of one input, and how it writes it: a line as the result box shows the
// value (refusals on the standard error), CSV rows under a header line, or one JSON object a
// line; refusals are records of the same form in the last two.

#include "DetOptions.h"

#include <ReferenceVerdict.h>

#include <cstdio>
#include <string>

struct DetRecord {
	std::string file;
	// Empty, or why the input gives no value.
	std::string error;
	int dimension = 0;
	float value = 0;
	std::string way;
	double seconds = 0;
	bool hasReference = false;
	ReferenceVerdict verdict;
	// From the start of the expansion until the exact value was there.
	double referenceSeconds = 0;

	// The value as the result box writes it, with `precision` decimals.
	std::string Text(int precision) const;
};

// The shortest decimal that reads back as the same float ("0.375"), or inf, -inf, nan.
std::string ShortestText(float value);
// The float's 32 bits: "0x3ec00000".
std::string BitsText(float value);

class DetRecordWriter {
public:
	DetRecordWriter(std::FILE* out, const DetOptions& options);
	// The CSV header line; nothing for the other forms.
	void Begin();
	void Write(const DetRecord& record);

private:
	void WriteText(const DetRecord& record);
	void WriteCsv(const DetRecord& record);
	void WriteJson(const DetRecord& record);

	std::FILE* out;
	const DetOptions& options;
	bool named;
};
