// Runs every file of a corpus folder (or the files named) through the fuzz entry once, so that the
// corpus stays a regression test in every build, sanitized or not.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static int Replay(const std::filesystem::path& file)
{
	std::ifstream in(file, std::ios::binary);
	if (!in) {
		std::fprintf(stderr, "cannot read %s\n", file.c_str());
		return 1;
	}
	std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
	                           std::istreambuf_iterator<char>());
	LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
	return 0;
}

int main(int argc, char** argv)
{
	int failures = 0;
	int replayed = 0;
	for (int i = 1; i < argc; i++) {
		std::filesystem::path path(argv[i]);
		if (std::filesystem::is_directory(path)) {
			for (const auto& entry : std::filesystem::directory_iterator(path)) {
				if (entry.is_regular_file()) {
					failures += Replay(entry.path());
					replayed++;
				}
			}
		} else {
			failures += Replay(path);
			replayed++;
		}
	}
	std::printf("replayed %d inputs\n", replayed);
	return failures == 0 ? 0 : 1;
}
