// kivrel-det run as a user runs it: matrix files of the application and plain text matrices in,
// the value the result box shows out, a clear line for every file it refuses.
#include <gtest/gtest.h>

#include <KivrelVersion.h>
#include <MatrixFileFormat.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ProgramRun.h"

using kivrel_test::BuiltProgram;
using kivrel_test::ProgramOutput;
using kivrel_test::RunProgram;

namespace {

namespace fs = std::filesystem;

// Each test gets an empty folder of its own, writes its input there, runs the built program as a
// child process and compares exit status, standard output and standard error. Nothing of the
// program is linked in to be called directly, so the checks hold for what a user's shell would
// see.
class KivrelDet : public testing::Test {
protected:
	void SetUp() override
	{
		// The process id keeps test processes that run at the same time apart. Tests of one
		// process share the name one after the other, which works because TearDown removes the
		// folder with all its files.
		folder = fs::temp_directory_path() / ("kivrel-det-" + std::to_string(getpid()));
		fs::create_directories(folder);
	}
	void TearDown() override { fs::remove_all(folder); }

	// Binary mode and a std::string keep zero bytes and CR as they are. The stream is a temporary,
	// so the file is flushed and closed at the end of that statement, before a program run can
	// read it. A name used twice in one test replaces the first file.
	std::string Write(const std::string& name, const std::string& bytes)
	{
		fs::path file = folder / name;
		std::ofstream(file, std::ios::binary) << bytes;
		return file.string();
	}
	// The encoder gets a bare pointer and no length, so entries must hold n * n floats; a shorter
	// vector would be read past its end.
	std::string WriteMatrixFile(const std::string& name, int n, float coefficient,
	                            const std::vector<float>& entries)
	{
		std::vector<unsigned char> bytes = EncodeMatrixFile(n, coefficient, entries.data());
		return Write(name, std::string(bytes.begin(), bytes.end()));
	}
	// The arguments are taken by value because the program's path is put in front of them. The
	// input is the path of a file that becomes standard input; with /dev/null, a run that reads it
	// by mistake meets its end at once instead of waiting.
	ProgramOutput Det(std::vector<std::string> arguments, const std::string& input = "/dev/null",
	                  const std::vector<std::string>& environment = {})
	{
		arguments.insert(arguments.begin(), BuiltProgram("det/kivrel-det"));
		return RunProgram(arguments, input, environment);
	}

	// kivrel-det through the shell, so that its standard input may be a pipe and its address
	// space limited (`ulimit -v`, in KiB; not under the sanitizers, which reserve far more).
	ProgramOutput Shell(const std::string& command, long kibibytes = 0)
	{
		std::string limit;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
		// The limit is set in the shell itself, so every command the shell starts afterwards
		// inherits it, the other parts of a pipe included. With 0 no limit is set.
		if (kibibytes > 0)
			limit = "ulimit -v " + std::to_string(kibibytes) + "; ";
#else
		(void)kibibytes;
#endif
		// With "sh -c", the argument after the script becomes $0. The program's path thus reaches
		// the script without being pasted into it, and commands name it as "$det".
		std::string script = limit + "det=\"$0\"; " + command;
		return RunProgram({"/bin/sh", "-c", script, BuiltProgram("det/kivrel-det")});
	}

	// The line ends are dropped, a last line without one still counts, and empty text gives no
	// lines at all. A size of 1 therefore means exactly one line of output.
	static std::vector<std::string> Lines(const std::string& text)
	{
		std::vector<std::string> lines;
		std::istringstream stream(text);
		for (std::string line; std::getline(stream, line);)
			lines.push_back(line);
		return lines;
	}

	fs::path folder;
};

TEST_F(KivrelDet, PrintsTheValueOfEachKindOfFile)
{
	// The rows mix commas, a semicolon, a tab and spaces, and one number has a plus sign: 1 * (50
	// - 48) - 2 * (40 - 42) + 3 * (32 - 35) = -3. In the binary files below, the explicit lengths
	// are needed because a string built from the literal alone would end at its first zero byte.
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
	// Worked values: the matrix file gives -2 * (0 * 2 - 3 * 1) = 6 after its rows change places.
	// In the editor case the CR ends the comment, so the 2 before it is no entry; the rows 3 1 and
	// -1 2 give 6 + 1 = 7. The locale case must read and write a decimal point all the same: 0.5 *
	// 5 - 1 = 1.5. File names appear in the output only when several files are given.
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

// The time line names the way that ran: "kivrel-det: -: 0.000012 s (dense layers)".
TEST_F(KivrelDet, ReadsTheStandardInputAndTellsTheTimeAndTheWay)
{
	struct Case {
		std::vector<std::string> arguments;
		const char* way;
	};
	const Case cases[] = {
	    {{"--time", "-"}, "dense layers"},
	    {{"--time", "--literal", "-"}, "literal"},
	};
	for (const Case& c : cases) {
		// The argument "-" stands for standard input, and the written file is what the program
		// finds there.
		ProgramOutput run = Det(c.arguments, Write("input", "2 1\n1 2\n"));
		EXPECT_EQ(run.status, 0) << run.err;
		EXPECT_EQ(run.out, "3.000\n");
		std::string prefix = "kivrel-det: -: ", suffix = std::string(" s (") + c.way + ")\n";
		// The lengths are unsigned: without this check a short message would make the subtractions
		// below wrap and substr throw. Being strictly longer also leaves at least one character
		// for the time.
		ASSERT_GT(run.err.size(), prefix.size() + suffix.size()) << run.err;
		EXPECT_EQ(run.err.substr(0, prefix.size()), prefix) << run.err;
		EXPECT_EQ(run.err.substr(run.err.size() - suffix.size()), suffix) << run.err;
		std::string seconds =
		    run.err.substr(prefix.size(), run.err.size() - prefix.size() - suffix.size());
		// Digits and a point are all that may stand there, so a very short time written with an
		// exponent, such as 1e-05, would fail.
		EXPECT_EQ(seconds.find_first_not_of("0123456789."), std::string::npos) << run.err;
	}
}

TEST_F(KivrelDet, RefusesBadFilesOneLineEachAndComputesTheRest)
{
	struct Case {
		const char* name;
		std::string file;
		std::string line;
	};
	// The refusals sit close to their limits where there is one: 501 rows are one too many, 2
	// bytes are fewer than the 4 of a dimension, and 1e39 is above the largest float, about
	// 3.4e38. The missing file is only named, never written.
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
		// The bad file comes first, so the value of the good one proves that the program went on
		// after the refusal. One refused file is enough for exit status 1, and its message goes to
		// standard error only.
		ProgramOutput run = Det({c.file, good});
		EXPECT_EQ(run.status, 1) << c.name;
		EXPECT_EQ(run.err, "kivrel-det: " + c.file + ": " + c.line + "\n") << c.name;
		EXPECT_EQ(run.out, good + ": 5.000\n") << c.name;
	}
}

TEST_F(KivrelDet, UsageErrorsExitTwoAndHelpAndVersionZero)
{
	std::string file = Write("one", "1\n");
	// The edges here are a precision of 9, one more than the 8 used above, an option that lacks
	// its value, and a value given to --hex, which takes none.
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
		// The reason must come first and the usage line after it, on a line of its own; standard
		// output stays empty so that a script never takes the usage text for a value.
		EXPECT_EQ(run.err.rfind("kivrel-det: ", 0), 0u) << run.err;
		EXPECT_NE(run.err.find("\nUsage: kivrel-det [OPTION]... FILE...\n"), std::string::npos)
		    << run.err;
	}
	ProgramOutput help = Det({"--help"});
	EXPECT_EQ(help.status, 0);
	EXPECT_EQ(help.out.rfind("Usage: kivrel-det [OPTION]... FILE...\n", 0), 0u);
	// The file is named but not calculated: the output is the version line alone.
	ProgramOutput version = Det({"--version", file});
	EXPECT_EQ(version.status, 0);
	EXPECT_EQ(version.out, std::string("kivrel-det ") + KIVREL_VERSION + "\n");
}

// The value cut off as the box shows it, the shortest text that reads back as the same float
// (0.375 where the box shows 0.374), its bits, the way, the time, and with --reference the
// exact value: in each of the three forms, refusals as records of the same form.
TEST_F(KivrelDet, WritesEveryFormWithTheExactValueWhenAsked)
{
	std::string eighths = Write("eighths", "0.375\n");
	// The exact value is 16785409 - 16785408 = 1. Above 2^24 floats are 2 apart, so the first
	// product rounds to 16785408 as well and the float result is 0.
	std::string cancel = Write("cancel", "4097 4096\n4098 4097\n");
	std::string missing = (folder / "missing").string();

	ProgramOutput text = Det({"--reference", "--hex", eighths, cancel});
	EXPECT_EQ(text.status, 0) << text.err;
	EXPECT_EQ(text.out, eighths + ": 0.374 0x3ec00000 (reference 0.375: the first 2 digits are " +
	                        "right)\n" + cancel +
	                        ": 0.000 0x00000000 (reference 1.000: no digit is right)\n");

	// In this form a refusal is a row of the table, so standard error stays empty, while the exit
	// status still is 1.
	ProgramOutput csv = Det({"--format", "csv", "--reference", eighths, missing});
	EXPECT_EQ(csv.status, 1);
	std::vector<std::string> rows = Lines(csv.out);
	ASSERT_EQ(rows.size(), 3u) << csv.out;
	EXPECT_EQ(rows[0], "file,n,text,value,bits,way,seconds,reference,right_digits,verdict,"
	                   "reference_seconds,error");
	// Only the start of the row is compared, since the way and the seconds after it may differ
	// from run to run.
	EXPECT_EQ(rows[1].rfind(eighths + ",1,0.374,0.375,0x3ec00000,", 0), 0u) << rows[1];
	EXPECT_NE(rows[1].find(",0.375,2,the first 2 digits are right,"), std::string::npos) << rows[1];
	// Twelve columns need eleven commas: a refused file fills the first and the last, and the ones
	// between stay empty.
	EXPECT_EQ(rows[2], missing + ",,,,,,,,,,,cannot be opened: No such file or directory");
	EXPECT_EQ(csv.err, "");

	// Without --reference its four columns are left out of the header, not left empty.
	ProgramOutput plainCsv = Det({"--format=csv", eighths});
	EXPECT_EQ(Lines(plainCsv.out).at(0), "file,n,text,value,bits,way,seconds,error");

	// Each file is one JSON object on a line of its own, with no array around them, so the output
	// can be read line by line.
	ProgramOutput json = Det({"--format", "json", "--reference", cancel, missing});
	EXPECT_EQ(json.status, 1);
	rows = Lines(json.out);
	ASSERT_EQ(rows.size(), 2u) << json.out;
	EXPECT_EQ(rows[0].rfind("{\"file\":\"" + cancel +
	                            "\",\"n\":2,\"text\":\"0.000\",\"value\":0,\"bits\":"
	                            "\"0x00000000\",\"way\":\"",
	                        0),
	          0u)
	    << rows[0];
	EXPECT_NE(rows[0].find("\"reference\":\"1.000\",\"right_digits\":0,\"verdict\":\"no "
	                       "digit is right\",\"reference_seconds\":"),
	          std::string::npos)
	    << rows[0];
	EXPECT_EQ(rows[1], "{\"file\":\"" + missing +
	                       "\",\"error\":\"cannot be opened: No such file or directory\"}");

	ProgramOutput notFinite =
	    Det({"--format", "json", "--reference", Write("inf", "inf 1\n1 1\n")});
	// JSON has no number for infinity, so the value is written as a string; the reference and its
	// digits are null.
	EXPECT_NE(notFinite.out.find("\"value\":\"inf\""), std::string::npos) << notFinite.out;
	EXPECT_NE(notFinite.out.find("\"reference\":null,\"right_digits\":null,\"verdict\":\"no "
	                             "reference: the matrix holds inf/NaN\""),
	          std::string::npos)
	    << notFinite.out;

	// A time limit this small may end the exact value's work early. That is no error: the exit
	// status stays 0 and the file still has its one line. The check holds whether or not the work
	// was finished in time.
	ProgramOutput slow = Det({"--reference", "--reference-time", "0.000001",
	                          Write("dense", std::string(40, ' ') + "1 2 3\n4 5 6\n7 8 10\n")});
	EXPECT_EQ(slow.status, 0) << slow.err;
	EXPECT_EQ(Lines(slow.out).size(), 1u) << slow.out;
	for (const char* wrong : {"--format=xml", "--reference-time=0", "--reference=1"})
		EXPECT_EQ(Det({wrong, eighths}).status, 2) << wrong;
}

// Input no matrix can be: each gives one line and an exit status of its own in bounded memory,
// and nothing is read beyond what a matrix can need.
TEST_F(KivrelDet, HostileInputGivesOneLineInBoundedMemory)
{
	std::string small =
	    WriteMatrixFile("small", 4, 1, {2, 1, 0, 0, 1, 3, 1, 0, 0, 1, 4, 1, 0, 0, 1, 5});
	std::string padded =
	    WriteMatrixFile("padded", 4, 1, {2, 1, 0, 0, 1, 3, 1, 0, 0, 1, 4, 1, 0, 0, 1, 5});
	// The file grows to 1 GiB behind its 16 entries, which are the same as in the small file, so
	// the small file's value is the one to expect.
	fs::resize_file(padded, std::uintmax_t{1} << 30);
	ProgramOutput expected = Det({small});
	ASSERT_EQ(expected.status, 0);

	struct Case {
		const char* name;
		std::string command;
	};
	// In the pipes the program stands last, because the shell returns the status of a pipe's last
	// command; elsewhere exec puts the program in the shell's place.
	const Case cases[] = {
	    {"/dev/zero", "exec \"$det\" --workers 2 /dev/zero"},
	    // Four zero bytes first: a random dimension of 40 or more would make an expansion of
	    // random floats that takes years.
	    {"/dev/urandom", "(printf '\\0\\0\\0\\0'; cat /dev/urandom) | \"$det\" --workers 2 -"},
	    {"a line of 2 GB", "head -c 2147483648 /dev/zero | tr '\\0' 1 | \"$det\" --workers 2 -"},
	    {"a 4 x 4 in 1 GiB", "exec \"$det\" --workers 2 " + padded},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// 256 MiB is less than the padded file or the long line, so a program that read either of
		// them whole into memory could not finish normally.
		ProgramOutput run = Shell(c.command, 256 * 1024);
		// Both a value and a refusal are accepted; what counts is that the run ends by itself with
		// a single line on the two outputs together.
		EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status << run.err;
		EXPECT_EQ(Lines(run.out + run.err).size(), 1u) << run.out << run.err;
		if (std::string(c.name) == "a 4 x 4 in 1 GiB" && run.status == 0) {
			EXPECT_EQ(run.out, expected.out);
		}
	}

	// The message quotes the first 40 characters and gives the full length, so a token of ten
	// million characters still makes a line of under 160.
	std::string token(10 * 1000 * 1000, 'x');
	ProgramOutput bad = Det({Write("token", "1 " + token + "\n")});
	EXPECT_EQ(bad.status, 1);
	EXPECT_LT(bad.err.size(), 160u);
	EXPECT_NE(
	    bad.err.find("'" + std::string(40, 'x') + "...' (10000000 characters) is not a number"),
	    std::string::npos)
	    << bad.err;
}

// Where a worker thread cannot be started (an address space too small for all their stacks)
// the calculation runs on the threads that can be had.
TEST_F(KivrelDet, RunsOnTheThreadsItCanHave)
{
	std::string file = Write("three", "2 1 0\n1 2 1\n0 1 2\n");
	// If each stack took 8 MiB, for example, 32 of them would already fill the 256 MiB, far from
	// the 1024 asked for. The value must not depend on how many start: 2 * (4 - 1) - 1 * (2 - 0) =
	// 4.
	ProgramOutput run = Shell("exec \"$det\" --workers 1024 --reference " + file, 256 * 1024);
	EXPECT_EQ(run.status, 0) << run.err;
	EXPECT_EQ(run.out, "4.000 (reference 4.000: all digits shown are right)\n");
}

} // namespace
