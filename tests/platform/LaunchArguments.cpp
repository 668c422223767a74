// The launch files a program hands to its application object: options are never taken for files.
#include <gtest/gtest.h>

#include <LaunchArguments.h>

namespace {

struct ArgumentsCase {
	const char* name;
	std::vector<std::string> arguments;
	std::vector<std::string> files;
};

TEST(LaunchArguments, OptionsAreNoFilesUntilTheDoubleDash)
{
	const ArgumentsCase cases[] = {
	    {"nothing", {"Kivrel"}, {}},
	    {"files", {"Kivrel", "a", "/b/c"}, {"a", "/b/c"}},
	    {"options among files", {"Kivrel", "--help", "a", "-x", "b"}, {"a", "b"}},
	    {"a lone dash is a name", {"Kivrel", "-"}, {"-"}},
	    {"after the double dash",
	     {"Kivrel", "a", "--", "-x", "--", "--help"},
	     {"a", "-x", "--", "--help"}},
	};
	for (const ArgumentsCase& c : cases)
		EXPECT_EQ(LaunchFileArguments(c.arguments), c.files) << c.name;
}

} // namespace
