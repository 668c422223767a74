// Kivrel's options, answered as a user runs the program: on standard output, with no display.
#include <gtest/gtest.h>

#include <File.h>
#include <KivrelVersion.h>
#include <Resources.h>

#include <cstdint>
#include <cstring>
#include <sstream>

#include "ProgramRun.h"

using kivrel_test::BuiltProgram;
using kivrel_test::RunProgram;

namespace {

std::string Kivrel()
{
	return BuiltProgram("app/Kivrel");
}

TEST(KivrelCommandLine, HelpAndVersionAnswerWithoutADisplay)
{
	for (const char* option : {"--help", "-h"}) {
		kivrel_test::ProgramOutput help = RunProgram({Kivrel(), option});
		EXPECT_EQ(help.status, 0) << option << help.err;
		EXPECT_EQ(help.out.rfind("Usage: Kivrel [OPTION]... [FILE]...\n", 0), 0u) << help.out;
		EXPECT_EQ(help.err, "");
	}
	for (const char* option : {"--version", "-V"}) {
		kivrel_test::ProgramOutput version = RunProgram({Kivrel(), option, "any-file"});
		EXPECT_EQ(version.status, 0) << option << version.err;
		EXPECT_EQ(version.out, std::string("Kivrel ") + KIVREL_VERSION + "\n");
		EXPECT_EQ(version.err, "");
	}
}

// The version record the desktop reads from the program's resources is kept by hand: it must
// name the version that --version prints.
TEST(KivrelCommandLine, TheVersionRecordNamesTheSameVersion)
{
	BFile file(Kivrel().c_str(), B_READ_ONLY);
	BResources resources(&file);
	ASSERT_EQ(resources.InitCheck(), B_OK);
	size_t size = 0;
	const void* record = resources.LoadResource('APPV', 1, &size);
	ASSERT_NE(record, nullptr);
	ASSERT_GE(size, 3 * sizeof(std::uint32_t));
	std::uint32_t numbers[3];
	std::memcpy(numbers, record, sizeof numbers);
	std::ostringstream version;
	version << numbers[0] << "." << numbers[1] << "." << numbers[2];
	EXPECT_EQ(version.str(), KIVREL_VERSION);
}

TEST(KivrelCommandLine, AnUnknownOptionIsNamedWithTheUsageAndExitsTwo)
{
	kivrel_test::ProgramOutput wrong = RunProgram({Kivrel(), "--frobnicate", "a"});
	EXPECT_EQ(wrong.status, 2);
	EXPECT_EQ(wrong.out, "");
	EXPECT_EQ(wrong.err.rfind("Kivrel: unknown option '--frobnicate'\nUsage: Kivrel", 0), 0u)
	    << wrong.err;
}

TEST(KivrelCommandLine, FilesWithoutADisplayStillMeanRunning)
{
	// Not an option: Kivrel goes on to run and then says it has no display.
	kivrel_test::ProgramOutput run = RunProgram({Kivrel(), "--", "--help"});
	EXPECT_EQ(run.status, 1);
	EXPECT_EQ(run.out, "");
	EXPECT_NE(run.err, "");
}

} // namespace
