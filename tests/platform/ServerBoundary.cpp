// The display server's boundary, read from the sources' include lines: the kits reach the server
// only through its connection, a backend reaches neither the kits nor the server's inside, and
// the painter stays behind the window's surface.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the platform sources as text and fails when an include line crosses from one layer into
// another it must not know. IncludesUnder turns a folder or a single file into Include records,
// the include tests filter these by prefix or by name, and whatever remains is printed through
// Describe. One test searches a header's text directly instead. The tree under KIVREL_SOURCE_DIR
// is read at run time, so the sources must be present where the test runs. File names are kept
// relative to platform/, which is what lets prefixes such as "server/backend/" match them.
const fs::path kPlatform = fs::path(KIVREL_SOURCE_DIR) / "platform";
const std::vector<std::string> kKits = {"support", "kernel",  "app",        "interface",
                                        "storage", "tracker", "translation"};

struct Include {
	std::string file; // relative to platform/
	int line = 0;
	std::string name; // as written between the quotes or angle brackets
};

std::vector<Include> IncludesUnder(const std::string& folder)
{
	// Anchored at the start of the line, so an include quoted behind a // is not taken. Conditions
	// are not evaluated: an include inside an #if block counts like the others.
	static const std::regex kInclude(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
	std::vector<Include> includes;
	std::vector<fs::path> files;
	if (fs::is_regular_file(kPlatform / folder)) {
		files.push_back(kPlatform / folder);
	} else {
		for (const auto& entry : fs::recursive_directory_iterator(kPlatform / folder)) {
			std::string extension = entry.path().extension().string();
			if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp"))
				files.push_back(entry.path());
		}
	}
	for (const fs::path& path : files) {
		std::ifstream in(path);
		std::string text;
		for (int line = 1; std::getline(in, text); line++) {
			// The match points into text, so the name is copied into the record before the next
			// getline overwrites the line.
			std::smatch match;
			if (std::regex_search(text, match, kInclude))
				includes.push_back({fs::relative(path, kPlatform).string(), line, match[1]});
		}
	}
	return includes;
}

// Every header a kit offers, by the name code includes it with.
std::set<std::string> KitHeaders()
{
	std::set<std::string> headers;
	for (const std::string& kit : kKits) {
		// Looks at the kit's top level only and keeps the bare file name, since kit headers are
		// included without their folder.
		for (const auto& entry : fs::directory_iterator(kPlatform / kit)) {
			if (entry.path().extension() == ".h")
				headers.insert(entry.path().filename().string());
		}
	}
	return headers;
}

std::string Describe(const std::vector<Include>& includes)
{
	std::string text;
	for (const Include& include : includes)
		text +=
		    "  " + include.file + ":" + std::to_string(include.line) + " " + include.name + "\n";
	return text;
}

TEST(ServerBoundary, TheKitsReachTheServerOnlyThroughItsConnection)
{
	std::vector<Include> crossing;
	for (const std::string& kit : kKits) {
		for (const Include& include : IncludesUnder(kit)) {
			// rfind with position 0 can match only at the start, which makes it a prefix test. The
			// test driver's folder counts as inside too, so a kit may not include it either.
			bool inside =
			    include.name.rfind("server/", 0) == 0 || include.name.rfind("testing/", 0) == 0;
			if (inside && include.name != "server/ServerConnection.h")
				crossing.push_back(include);
		}
	}
	EXPECT_TRUE(crossing.empty()) << "kit files reaching past the connection:\n"
	                              << Describe(crossing);
}

TEST(ServerBoundary, OnlyTheRegistryNamesABackend)
{
	std::vector<Include> named;
	for (const std::string& folder : {std::string("server"), std::string("testing")}) {
		for (const Include& include : IncludesUnder(folder)) {
			// The first flag looks at what is included, the second at who includes it: files below
			// server/backend/ may name each other, the rest of server/ and testing/ may not.
			bool backend = include.name.rfind("server/backend/", 0) == 0;
			bool own = include.file.rfind("server/backend/", 0) == 0;
			if (backend && !own && include.file != "server/BackendRegistry.cpp")
				named.push_back(include);
		}
	}
	EXPECT_TRUE(named.empty()) << "files choosing a backend past the registry:\n"
	                           << Describe(named);
}

TEST(ServerBoundary, ABackendSpeaksItsOwnVocabulary)
{
	// The server's headers a backend may see; the rest is the server's inside.
	const std::set<std::string> backendSide = {"server/ServerBackend.h", "server/BackendTypes.h"};
	const std::set<std::string> kitHeaders = KitHeaders();
	std::vector<Include> upward;
	for (const std::string& folder :
	     {std::string("server/backend"), std::string("server/BackendTypes.h"),
	      std::string("server/ServerBackend.h")}) {
		for (const Include& include : IncludesUnder(folder)) {
			// Every name below server/ counts except the backends' own folder:
			// "server/DisplayServer.h" is caught here, while a name starting with
			// "server/backend/" is not.
			bool serverHeader = include.name.rfind("server/", 0) == 0 &&
			                    include.name.rfind("server/backend/", 0) != 0;
			// A kit header is recognised by its bare name. SupportDefs.h is the exception a
			// backend may include.
			bool kitHeader = kitHeaders.count(include.name) != 0 && include.name != "SupportDefs.h";
			if (kitHeader || (serverHeader && backendSide.count(include.name) == 0))
				upward.push_back(include);
		}
	}
	EXPECT_TRUE(upward.empty()) << "backend files reaching into the kits:\n" << Describe(upward);
}

TEST(ServerBoundary, TheServerSpeaksItsOwnTypes)
{
	// The connection is the kits' side and converts; the rest of the server knows no kit.
	const std::set<std::string> kitHeaders = KitHeaders();
	std::vector<Include> kits;
	for (const Include& include : IncludesUnder("server")) {
		bool connection = include.file.rfind("server/ServerConnection.", 0) == 0;
		bool backend = include.file.rfind("server/backend/", 0) == 0;
		if (!connection && !backend && kitHeaders.count(include.name) != 0 &&
		    include.name != "SupportDefs.h")
			kits.push_back(include);
	}
	EXPECT_TRUE(kits.empty()) << "server files including the kits' headers:\n" << Describe(kits);
}

TEST(ServerBoundary, UsingAWindowOrAViewBringsNoPainterAlong)
{
	// The framebuffer and its painter sit behind the window's surface.
	std::vector<Include> painter;
	for (const std::string& header :
	     {std::string("interface/Window.h"), std::string("interface/View.h")}) {
		for (const Include& include : IncludesUnder(header)) {
			if (include.name.rfind("Painter", 0) == 0 || include.name == "WindowSurface.h")
				painter.push_back(include);
		}
	}
	EXPECT_TRUE(painter.empty()) << "headers bringing the painter along:\n" << Describe(painter);
}

TEST(ServerBoundary, TheServerKeepsItsStateToItself)
{
	// The input router asks through InputRouterHost; nothing edits the server's fields.
	std::ifstream in(kPlatform / "server/DisplayServer.h");
	std::string text;
	// A plain text search: the word fails the test wherever it stands in the header, even in a
	// comment.
	for (int line = 1; std::getline(in, text); line++)
		EXPECT_EQ(text.find("friend"), std::string::npos)
		    << "DisplayServer.h:" << line << " " << text;
}

TEST(ServerBoundary, OnlyTheTestDriverReachesTheProbe)
{
	// The server implements the probe; production code never asks it anything.
	std::vector<Include> probing;
	for (const std::string& folder : {std::string("server"), std::string("app"),
	                                  std::string("interface"), std::string("tracker")}) {
		for (const Include& include : IncludesUnder(folder)) {
			// DisplayServer.h needs the include to implement the probe. The testing folder is not
			// scanned, as the driver is the one user the rule allows.
			if (include.name == "server/ServerProbe.h" && include.file != "server/DisplayServer.h")
				probing.push_back(include);
		}
	}
	EXPECT_TRUE(probing.empty()) << "production files including the probe:\n" << Describe(probing);
}

TEST(ServerBoundary, ThePlatformReachesNothingOutsideIt)
{
	// What the platform shares with the build's tools lives in the platform, and they use it.
	std::vector<Include> outside;
	for (const Include& include : IncludesUnder(".")) {
		if (include.name.find("../") != std::string::npos)
			outside.push_back(include);
	}
	EXPECT_TRUE(outside.empty()) << "platform files reaching outside it:\n" << Describe(outside);
}

TEST(ServerBoundary, TheServerIncludesNoTestDriver)
{
	std::vector<Include> upward;
	// The kits are held to the same rule by the first test, which treats testing/ as inside.
	for (const Include& include : IncludesUnder("server")) {
		if (include.name.rfind("testing/", 0) == 0)
			upward.push_back(include);
	}
	EXPECT_TRUE(upward.empty()) << "server files including the test driver:\n" << Describe(upward);
}

} // namespace
