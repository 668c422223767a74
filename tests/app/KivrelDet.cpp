// kivrel-det run as a user runs it: matrix files of the application and plain text matrices in,
// the value the result box shows out, a clear line for every file it refuses.
#include <gtest/gtest.h>

#include <KivrelVersion.h>
#include <MatrixFileFormat.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ProgramRun.h"

using kivrel_test::BuiltProgram;
using kivrel_test::ProgramOutput;
using kivrel_test::RunProgram;

namespace {

namespace fs = std::filesystem;

class KivrelDet : public testing::Test {
protected:
	void SetUp() override
	{
		folder = fs::temp_directory_path() / ("kivrel-det-" + std::to_string(getpid()));
		fs::create_directories(folder);
	}
	void TearDown() override { fs::remove_all(folder); }

	std::string Write(const std::string& name, const std::string& bytes)
	{
		fs::path file = folder / name;
		std::ofstream(file, std::ios::binary) << bytes;
		return file.string();
	}
	std::string WriteMatrixFile(const std::string& name, int n, float coefficient,
	                            const std::vector<float>& entries)
	{
		std::vector<unsigned char> bytes = EncodeMatrixFile(n, coefficient, entries.data());
		return Write(name, std::string(bytes.begin(), bytes.end()));
	}
	ProgramOutput Det(std::vector<std::string> arguments, const std::string& input = "/dev/null",
	                  const std::vector<std::string>& environment = {})
	{
		arguments.insert(arguments.begin(), BuiltProgram("det/kivrel-det"));
		return RunProgram(arguments, input, environment);
	}

	fs::path folder;
};

TEST_F(KivrelDet, PrintsTheValueOfEachKindOfFile)
{
	std::string text = Write("text", "# a comment, then a blank line\n\n1, 2; 3\n4\t5 6 # six\n"
	                                 "7 8 +10\n");
	// The first row has no zero and the second one: the rows change places and the coefficient
	// its sign, as in the application.
	std::string file = WriteMatrixFile("matrix", 2, 2, {1, 2, 0, 3});
	// Ends after the coefficient: the entries are the start values 0, 1, 2, 3.
	std::string shortFile = Write("short", std::string("\0\0\0\x40\0\0\x80\x3f", 8));
	// A dimension of 2.5 is read as 2, as the application reads it.
	std::string fractional =
	    Write("fractional", std::string("\0\0\x20\x40\0\0\x80\x3f\0\0\0\x40\0\0\x80\x3f"
	                                    "\0\0\x80\x3f\0\0\0\x40",
	                                    24));
	struct Case {
		const char* name;
		std::vector<std::string> arguments;
		std::vector<std::string> environment;
		std::string out;
	};
	const Case cases[] = {
	    {"text", {text}, {}, "-3.000\n"},
	    {"a matrix file", {file}, {}, "6.000\n"},
	    {"a file shorter than its matrix", {shortFile}, {}, "-2.000\n"},
	    {"a fractional dimension", {fractional}, {}, "3.000\n"},
	    {"bits", {"--hex", file}, {}, "6.000 0x40c00000\n"},
	    {"no decimals", {"--precision", "0", text}, {}, "-3.\n"},
	    {"eight decimals, as the result box shows them",
	     {"--precision=8", Write("third", "0.6666667\n")},
	     {},
	     "0.66666670\n"},
	    {"the literal form on one worker",
	     {"--literal", "--workers", "1", "--memory", "1K", text},
	     {},
	     "-3.000\n"},
	    {"a comma locale", {Write("half", "0.5 1\n1 5\n")}, {"LC_ALL=de_DE.UTF-8"}, "1.500\n"},
	    {"a byte-order mark, a German comment, no-break space, CR line ends, form feed and the "
	     "Unicode minus",
	     {Write("editor", "\xEF\xBB\xBF# Gr\u00F6\u00DFe 2\r3\u00A01\r\f\u22121 2\n")},
	     {},
	     "7.000\n"},
	    {"several files are named", {text, file}, {}, text + ": -3.000\n" + file + ": 6.000\n"},
	};
	for (const Case& c : cases) {
		ProgramOutput run = Det(c.arguments, "/dev/null", c.environment);
		EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
		EXPECT_EQ(run.out, c.out) << c.name;
		EXPECT_EQ(run.err, "") << c.name;
	}
}

TEST_F(KivrelDet, ReadsTheStandardInputAndTellsTheTime)
{
	ProgramOutput run = Det({"--time", "-"}, Write("input", "2 1\n1 2\n"));
	EXPECT_EQ(run.status, 0) << run.err;
	EXPECT_EQ(run.out, "3.000\n");
	EXPECT_EQ(run.err.rfind("kivrel-det: -: ", 0), 0u) << run.err;
	EXPECT_NE(run.err.find(" s\n"), std::string::npos) << run.err;
}

TEST_F(KivrelDet, RefusesBadFilesOneLineEachAndComputesTheRest)
{
	struct Case {
		const char* name;
		std::string file;
		std::string line;
	};
	const Case cases[] = {
	    {"not square", Write("wide", "1 2 3\n4 5 6\n"),
	     "2 rows of 3 numbers: the matrix is not square"},
	    {"ragged", Write("ragged", "1 2\n3\n"),
	     "line 2 has 1 number and the first row 2: every row of a matrix is as long"},
	    {"a letter", Write("letter", "1 2\n3 x\n"), "line 2: 'x' is not a number"},
	    {"out of range", Write("huge", "1e39\n"),
	     "line 1: '1e39' lies outside the range of 32-bit floats"},
	    {"empty", Write("empty", ""), "holds no numbers"},
	    {"a decimal comma", Write("komma", "1,5;2\n3;4\n"),
	     "line 1: '1,5' has a comma between digits, which may be a decimal comma or a separator: "
	     "write decimal points, and commas only between numbers"},
	    {"neither", Write("neither", std::string("\0\0\0\x3f\0\0\x80\x40", 8)),
	     "is neither a matrix file of Kivrel nor a text matrix in UTF-8"},
	    {"too short", Write("stub", std::string("\0\x01", 2)),
	     "holds no matrix: it is shorter than the 4 bytes of its dimension"},
	    {"too large", WriteMatrixFile("large", 501, 1, std::vector<float>(501 * 501, 1.0f)),
	     "asks for a matrix of more than 500 rows and columns, which Kivrel does not open"},
	    {"missing", (folder / "missing").string(), "cannot be opened: No such file or directory"},
	};
	std::string good = Write("good", "5\n");
	for (const Case& c : cases) {
		ProgramOutput run = Det({c.file, good});
		EXPECT_EQ(run.status, 1) << c.name;
		EXPECT_EQ(run.err, "kivrel-det: " + c.file + ": " + c.line + "\n") << c.name;
		EXPECT_EQ(run.out, good + ": 5.000\n") << c.name;
	}
}

TEST_F(KivrelDet, UsageErrorsExitTwoAndHelpAndVersionZero)
{
	std::string file = Write("one", "1\n");
	const std::vector<std::string> wrong[] = {
	    {},
	    {"--frobnicate", file},
	    {"--precision", "9", file},
	    {"--precision", "x", file},
	    {"--workers", "0", file},
	    {"--memory", "8X", file},
	    {"--memory"},
	    {"--hex=1", file},
	};
	for (const std::vector<std::string>& arguments : wrong) {
		ProgramOutput run = Det(arguments);
		EXPECT_EQ(run.status, 2) << testing::PrintToString(arguments);
		EXPECT_EQ(run.out, "");
		EXPECT_EQ(run.err.rfind("kivrel-det: ", 0), 0u) << run.err;
		EXPECT_NE(run.err.find("\nUsage: kivrel-det [OPTION]... FILE...\n"), std::string::npos)
		    << run.err;
	}
	ProgramOutput help = Det({"--help"});
	EXPECT_EQ(help.status, 0);
	EXPECT_EQ(help.out.rfind("Usage: kivrel-det [OPTION]... FILE...\n", 0), 0u);
	ProgramOutput version = Det({"--version", file});
	EXPECT_EQ(version.status, 0);
	EXPECT_EQ(version.out, std::string("kivrel-det ") + KIVREL_VERSION + "\n");
}

} // namespace
