// Feeds arbitrary bytes to the reader that tells matrix files from text: an accepted matrix is
// square, of 1 to 500 rows, with a refusal only when nothing is accepted; an accepted text,
// written out as a copy writes it, reads back to the same entries bit for bit.
#include <MatrixFileFormat.h>
#include <MatrixReading.h>
#include <TextMatrix.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool holds)
{
	if (!holds)
		std::abort();
}

// NaN keeps being NaN; its payload is not text.
bool Same(float a, float b)
{
	return std::isnan(a) ? std::isnan(b) : std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	MatrixReading reading = ReadMatrixBytes(data, size);
	if (!reading.refusal.empty()) {
		Check(reading.dimension == 0 && reading.entries.empty());
		return 0;
	}
	Check(reading.dimension >= 1 && reading.dimension <= kLargestDimension);
	size_t count = static_cast<size_t>(reading.dimension) * static_cast<size_t>(reading.dimension);
	Check(reading.entries.size() == count);
	if (!reading.text)
		return 0;
	Check(reading.coefficient == 1);
	MatrixReading back =
	    ReadMatrixText(TextMatrix::Write(reading.dimension, reading.entries.data()));
	Check(back.refusal.empty() && back.dimension == reading.dimension);
	for (size_t i = 0; i < count; i++)
		Check(Same(back.entries[i], reading.entries[i]));
	return 0;
}
