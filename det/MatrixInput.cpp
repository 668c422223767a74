#include "MatrixInput.h"

#include <MatrixReading.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Only files opened here are held with this closer; stdin stays outside it and is left open.
struct FileCloser {
	void operator()(std::FILE* file) const { std::fclose(file); }
};

// As much as the application reads of a file: the longest text matrix and one byte more, which
// tells that there was more.
constexpr std::size_t kMostRead = kLargestMatrixTextSize + 1;

// The file's first kMostRead bytes; false with a reason when it cannot be read. No more is read,
// whatever the file is (/dev/zero, a pipe without end).
bool ReadBounded(const std::string& name, std::string* bytes, std::string* refusal)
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
	while (bytes->size() < kMostRead) {
		std::size_t wanted = std::min(sizeof buffer, kMostRead - bytes->size());
		std::size_t got = std::fread(buffer, 1, wanted, file);
		if (got == 0)
			break;
		// Grown by doubling up to the bound, never past it, so that a limited address space
		// holds the largest input.
		if (bytes->capacity() < bytes->size() + got)
			bytes->reserve(
			    std::min(kMostRead, std::max(bytes->capacity() * 2, bytes->size() + got)));
		bytes->append(buffer, got);
	}
	if (std::ferror(file)) {
		*refusal = std::string("cannot be read: ") + std::strerror(errno);
		return false;
	}
	return true;
}

} // namespace

MatrixInput MatrixInput::Read(const std::string& file)
{
	MatrixInput input;
	std::string bytes;
	if (!ReadBounded(file, &bytes, &input.refusal))
		return input;
	MatrixReading reading =
	    ReadMatrixBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
	input.refusal = std::move(reading.refusal);
	input.dimension = reading.dimension;
	input.coefficient = reading.coefficient;
	input.entries = std::move(reading.entries);
	return input;
}
