#include "MatrixInput.h"

#include <MatrixReading.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
	void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole file; false with a reason when it cannot be read.
bool ReadAll(const std::string& name, std::string* bytes, std::string* refusal)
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
	std::size_t got;
	while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
		bytes->append(buffer, got);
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
	if (!ReadAll(file, &bytes, &input.refusal))
		return input;
	MatrixReading reading =
	    ReadMatrixBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
	input.refusal = std::move(reading.refusal);
	input.dimension = reading.dimension;
	input.coefficient = reading.coefficient;
	input.entries = std::move(reading.entries);
	return input;
}
