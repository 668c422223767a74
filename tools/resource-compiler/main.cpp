// Turns a resource definition into a resource blob for embedding into an executable.
//   resource_compiler <definition> <blob> [--depfile <file>] [-I <folder>]...
#include <cstdio>
#include <fstream>
#include <string>

#include "ResourceDefinition.h"

namespace {

int Usage()
{
	std::fprintf(
	    stderr,
	    "usage: resource_compiler <definition> <blob> [--depfile <file>] [-I <folder>]...\n");
	// Status 2 marks a wrong command line; failures in loading or writing end with 1.
	return 2;
}

// Make's rule syntax: blanks in paths are escaped.
std::string Escaped(const std::string& path)
{
	std::string escaped;
	for (char c : path) {
		if (c == ' ' || c == '#')
			escaped.push_back('\\');
		escaped.push_back(c);
	}
	return escaped;
}

} // namespace

int main(int argc, char** argv)
{
	std::vector<std::string> positional;
	std::vector<std::filesystem::path> folders;
	std::string depfile;
	for (int i = 1; i < argc; i++) {
		std::string argument = argv[i];
		// An option counts only with a value after it. A trailing "-I" falls through to the
		// positional arguments, so "a b -I" yields three of them and prints the usage.
		if ((argument == "-I" || argument == "--depfile") && i + 1 < argc) {
			if (argument == "-I")
				folders.emplace_back(argv[++i]);
			else
				depfile = argv[++i];
		} else if (argument.rfind("-I", 0) == 0 && argument.size() > 2) {
			folders.emplace_back(argument.substr(2));
		} else {
			positional.push_back(argument);
		}
	}
	if (positional.size() != 2)
		return Usage();

	ResourceDefinition definition;
	std::string error;
	if (!definition.Load(positional[0], folders, &error)) {
		std::fprintf(stderr, "resource_compiler: %s\n", error.c_str());
		return 1;
	}
	std::vector<unsigned char> blob = definition.Blob();
	std::ofstream out(positional[1], std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char*>(blob.data()),
	          static_cast<std::streamsize>(blob.size()));
	// Closing flushes the buffered bytes, so a disk that fills up at the last moment still shows
	// in the stream state tested next.
	out.close();
	if (!out) {
		std::fprintf(stderr, "resource_compiler: cannot write %s\n", positional[1].c_str());
		return 1;
	}
	// Reached only after the blob is written. The target keeps its command-line spelling, while
	// the inputs become absolute and so do not depend on make's working directory.
	if (!depfile.empty()) {
		std::ofstream deps(depfile, std::ios::trunc);
		deps << Escaped(positional[1]) << ":";
		for (const std::filesystem::path& input : definition.Inputs())
			deps << " " << Escaped(std::filesystem::absolute(input).string());
		deps << "\n";
	}
	return 0;
}
