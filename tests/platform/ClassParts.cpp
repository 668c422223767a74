// A class whose member functions are defined in several source files says in its header which
// part is where: the header names every one of those files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kFolders = {"platform", "zentil", "engine", "app"};

std::string Read(const fs::path& path)
{
	std::ifstream in(path);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

std::vector<fs::path> FilesEndingIn(const std::string& extension)
{
	std::vector<fs::path> files;
	for (const std::string& folder : kFolders) {
		for (const auto& entry :
		     fs::recursive_directory_iterator(fs::path(KIVREL_SOURCE_DIR) / folder)) {
			if (entry.is_regular_file() && entry.path().extension() == extension)
				files.push_back(entry.path());
		}
	}
	return files;
}

// Class name -> the source files that define its member functions (a definition starts a line).
std::map<std::string, std::set<std::string>> DefiningFiles()
{
	static const std::regex kDefinition(R"(^(?:[\w:<>,*&]+[\s*&]+)*(\w+)::~?\w+\()");
	std::map<std::string, std::set<std::string>> files;
	for (const fs::path& source : FilesEndingIn(".cpp")) {
		std::ifstream in(source);
		std::string line;
		while (std::getline(in, line)) {
			std::smatch match;
			if (std::regex_search(line, match, kDefinition))
				files[match[1]].insert(source.filename().string());
		}
	}
	return files;
}

TEST(ClassParts, AClassInSeveralFilesNamesThemInItsHeader)
{
	std::map<std::string, std::string> headers; // class -> text of the header that defines it
	for (const fs::path& header : FilesEndingIn(".h")) {
		std::string text = Read(header);
		static const std::regex kClass(R"((?:^|\n)(?:class|struct)\s+(\w+)\b[^;\n]*(?:\n|$))");
		for (std::sregex_iterator it(text.begin(), text.end(), kClass), end; it != end; ++it)
			headers[(*it)[1]] = text;
	}
	int spread = 0;
	for (const auto& [name, sources] : DefiningFiles()) {
		auto header = headers.find(name);
		if (sources.size() < 2 || header == headers.end())
			continue; // one file, or a namespace
		spread++;
		for (const std::string& source : sources)
			EXPECT_NE(header->second.find(source), std::string::npos)
			    << name << "'s header does not say what " << source << " holds";
	}
	// The classes known to span files are found at all.
	EXPECT_GE(spread, 3);
}

} // namespace
