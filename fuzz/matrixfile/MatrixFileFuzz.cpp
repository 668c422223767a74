// Feeds arbitrary bytes to the matrix file reader and checks its answer against the bytes
// themselves: the dimension is the first float truncated (or 1, or refused), and the coefficient
// and the entries are the file's bit for bit where it has them and the start values elsewhere.
#include <MatrixFileFormat.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

uint32_t WordAt(const uint8_t* data, size_t offset)
{
	return uint32_t{data[offset]} | uint32_t{data[offset + 1]} << 8 |
	       uint32_t{data[offset + 2]} << 16 | uint32_t{data[offset + 3]} << 24;
}

void Check(bool holds)
{
	if (!holds)
		std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	MatrixFileContents contents = DecodeMatrixFile(data, size);
	if (size < 4) {
		Check(contents.refused == MatrixFileRefusal::TooShort);
		return 0;
	}
	float first = std::bit_cast<float>(WordAt(data, 0));
	double whole = std::isnan(first) ? 1.0 : std::trunc(static_cast<double>(first));
	if (whole > kLargestDimension) {
		Check(contents.refused == MatrixFileRefusal::TooLarge);
		return 0;
	}
	int32 dimension = whole < 1 ? 1 : static_cast<int32>(whole);
	Check(contents.refused == MatrixFileRefusal::None);
	Check(contents.dimension == dimension);
	uint32_t coefficient = size >= 8 ? WordAt(data, 4) : std::bit_cast<uint32_t>(1.0f);
	Check(std::bit_cast<uint32_t>(contents.coefficient) == coefficient);
	size_t count = static_cast<size_t>(dimension) * static_cast<size_t>(dimension);
	Check(contents.entries.size() == count);
	for (size_t i = 0; i < count; i++) {
		size_t offset = 8 + 4 * i;
		uint32_t expected = offset + 4 <= size ? WordAt(data, offset)
		                                       : std::bit_cast<uint32_t>(static_cast<float>(i));
		Check(std::bit_cast<uint32_t>(contents.entries[i]) == expected);
	}
	// Writing the decoded matrix gives back the file's bytes after the dimension, bit for bit.
	std::vector<unsigned char> written =
	    EncodeMatrixFile(contents.dimension, contents.coefficient, contents.entries.data());
	Check(written.size() == 4 * (count + 2));
	size_t common = size < written.size() ? size : written.size();
	size_t wholeWords = common / 4 * 4;
	if (wholeWords > 4)
		Check(std::memcmp(written.data() + 4, data + 4, wholeWords - 4) == 0);
	Check(std::bit_cast<float>(WordAt(written.data(), 0)) == static_cast<float>(dimension));
	return 0;
}
