// Kivrel's options, answered as a user runs the program: on standard output, with no display.
#include <gtest/gtest.h>

#include <KivrelVersion.h>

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
