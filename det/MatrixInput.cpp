#include "MatrixInput.h"

#include "TextMatrix.h"

#include <MatrixFileFormat.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
	void operator()(std::FILE* file) const { std::fclose(file); }
};

// The most bytes of text that a matrix of the largest order can take: 500 × 500 numbers of up
// to 64 characters each, separators and comments included. No binary matrix file is as long.
constexpr std::size_t kLargestTextSize = std::size_t{16} << 20;
constexpr std::size_t kMostRead = std::max(kLargestTextSize, kLargestMatrixFileSize);

// The file's first kMostRead bytes and whether it holds more; false with a reason when it cannot
// be read. No more is read, whatever the file is (/dev/zero, a pipe without end).
bool ReadBounded(const std::string& name, std::string* bytes, bool* longer, std::string* refusal)
{
	std::unique_ptr<std::FILE, FileCloser> opened;
	std::FILE* file = stdin;
	if (name != "-") {
		opened.reset(std::fopen(name.c_str(), "rb"));
		if (!opened) {
			*refusal = std::string("cannot be opened: ") + std::strerror(errno);
			return false;
		}
		file = opened.get();
		struct stat info;
		if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
			*refusal = "is a folder, not a matrix file";
			return false;
		}
	}
	char buffer[65536];
	*longer = false;
	while (bytes->size() <= kMostRead) {
		std::size_t wanted = std::min(sizeof buffer, kMostRead + 1 - bytes->size());
		std::size_t got = std::fread(buffer, 1, wanted, file);
		if (got == 0)
			break;
		bytes->append(buffer, got);
	}
	if (std::ferror(file)) {
		*refusal = std::string("cannot be read: ") + std::strerror(errno);
		return false;
	}
	if (bytes->size() > kMostRead) {
		bytes->resize(kMostRead);
		*longer = true;
	}
	return true;
}

} // namespace

MatrixInput MatrixInput::Read(const std::string& file)
{
	MatrixInput input;
	std::string bytes;
	bool longer = false;
	if (!ReadBounded(file, &bytes, &longer, &input.refusal))
		return input;
	if (longer && TextMatrix::IsText(bytes)) {
		input.refusal = "holds more than " + std::to_string(kLargestTextSize >> 20) +
		                " MB of text, more than a matrix of " + std::to_string(kLargestDimension) +
		                " rows needs";
		return input;
	}
	// Beyond its entries the application reads nothing of a matrix file, however long it is.
	if (longer)
		bytes.resize(kLargestMatrixFileSize);
	if (TextMatrix::IsText(bytes)) {
		TextMatrix text = TextMatrix::Parse(bytes, kLargestDimension);
		if (!text.error.empty()) {
			input.refusal = text.error;
			return input;
		}
		input.dimension = text.dimension;
		input.entries = std::move(text.entries);
		return input;
	}
	MatrixFileContents contents =
	    DecodeMatrixFile(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
	if (contents.refused != MatrixFileRefusal::None) {
		input.refusal = DescribeRefusal(contents.refused);
		// The application's sentence ends with a full stop; a line of ours does not.
		if (!input.refusal.empty() && input.refusal.back() == '.')
			input.refusal.pop_back();
		return input;
	}
	input.dimension = contents.dimension;
	input.coefficient = contents.coefficient;
	input.entries = std::move(contents.entries);
	return input;
}
