// Matrices in and out on a real X display, as a person moves them between programs: a
// spreadsheet's cells put on the clipboard by xclip and pasted with Ctrl+V give the value that
// kivrel-det gives for that text, and a large one arrives whole; the grid copied with Ctrl+C comes
// back from the clipboard with the same bits; a CSV file given at launch, or dropped on the window
// as a file manager drops it, opens as its matrix.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "E2eSupport.h"
#include "ProgramRun.h"

namespace {

using kivrel_test::FileContents;
using kivrel_test::FirstLineOf;
using kivrel_test::KivrelProgramPath;
using kivrel_test::XSession;

class TextMatricesUnderX : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_TRUE(std::filesystem::exists(KivrelProgramPath())) << KivrelProgramPath();
		ASSERT_EQ(std::system("command -v xclip >/dev/null"), 0)
		    << "xclip is missing: scripts/setup installs it";
		std::string reason;
		ASSERT_TRUE(session.Start(&reason)) << reason;
		folder = kivrel_test::ArtifactPath("e2e-text-" + std::to_string(getpid()));
		std::filesystem::create_directories(folder);
	}
	void TearDown() override { std::filesystem::remove_all(folder); }

	std::string Write(const std::string& name, const std::string& text)
	{
		std::string path = folder + "/" + name;
		std::ofstream(path, std::ios::binary) << text;
		return path;
	}

	// Starts Kivrel with these arguments and waits until its main window has the focus.
	void StartKivrel(const std::vector<std::string>& arguments, const std::string& name)
	{
		output = kivrel_test::ArtifactPath("e2e-" + name + "-output.txt");
		kivrel = session.Launch(KivrelProgramPath(), output, arguments);
		ASSERT_GT(kivrel, 0);
		ASSERT_TRUE(XSession::Poll([&] {
			main = FirstLineOf(
			    session.Output("xdotool search --onlyvisible --classname Kivrel 2>/dev/null"));
			return !main.empty() &&
			       FirstLineOf(session.Output("xdotool getactivewindow 2>/dev/null")) == main;
		})) << FileContents(output);
	}

	std::string Clipboard()
	{
		std::string text;
		ReadClipboard(&text);
		return text;
	}

	// The clipboard's text as xclip reads it; false when the read was given up. xclip now and
	// then waits forever for a part of a text sent in parts, and so does the xclip that offers
	// it, for that reader: a read that takes far longer than a whole transfer ever does is
	// ended, and the next poll reads anew.
	bool ReadClipboard(std::string* text)
	{
		std::string read = session.Output(
		    "xclip -o -selection clipboard 2>/dev/null; printf '\\n#%d' $?", kReadLimit);
		size_t status = read.rfind("\n#");
		if (status == std::string::npos || status + 2 == read.size() ||
		    read.find_first_not_of("0123456789", status + 2) != std::string::npos) {
			text->clear();
			abandonedReads++;
			return false;
		}
		*text = read.substr(0, status);
		return true;
	}

	// Another program owns the clipboard with this text, as a spreadsheet does after a copy.
	// Its xclip is started anew when a read of it was given up, as that one waits for its
	// reader for good.
	void OfferFromAnotherProgram(const std::string& text)
	{
		std::string file = Write("offered", text);
		std::string read;
		bool offered = XSession::Poll(
		    [&] {
			    if (offering < 0) {
				    offering = session.Launch(
				        {"/usr/bin/xclip", "-quiet", "-selection", "clipboard", "-i", file},
				        kivrel_test::ArtifactPath("e2e-xclip-output.txt"));
			    }
			    if (ReadClipboard(&read))
				    return read == text;
			    session.End(offering);
			    offering = -1;
			    return false;
		    },
		    std::chrono::seconds(40));
		ASSERT_GT(offering, 0);
		ASSERT_TRUE(offered) << read.size() << " bytes: " << read.substr(0, 80);
	}

	// Calculates with the exec button, presses the result box's Copy with its key and gives
	// back the bits of the value copied; the screenshot shows the box.
	uint32_t CalculateAndCopyTheResult(const std::string& screenshot)
	{
		// The exec button is the sixth of the toolbar: x 245 to 290, y 30 to 75 of the content.
		EXPECT_EQ(session.Run("xdotool mousemove --window " + main + " 267 52 click 1"), 0);
		std::string box;
		EXPECT_TRUE(XSession::Poll(
		    [&] {
			    box = FirstLineOf(
			        session.Output("xdotool search --onlyvisible --name '^OKBox$' 2>/dev/null"));
			    return !box.empty() &&
			           FirstLineOf(session.Output("xdotool getactivewindow 2>/dev/null")) == box;
		    },
		    std::chrono::seconds(40)))
		    << FileContents(output);
		session.Screenshot(kivrel_test::ArtifactPath(screenshot));
		EXPECT_EQ(session.Run("xdotool key c"), 0);
		EXPECT_TRUE(XSession::Poll([&] {
			return session.Output("xdotool search --onlyvisible --name '^OKBox$' 2>/dev/null")
			    .empty();
		}));
		std::string copied;
		float value = 0;
		EXPECT_TRUE(XSession::Poll([&] {
			copied = Clipboard();
			auto [end, failure] =
			    std::from_chars(copied.data(), copied.data() + copied.size(), value);
			return failure == std::errc() && end == copied.data() + copied.size();
		})) << copied;
		return std::bit_cast<uint32_t>(value);
	}

	// The bits kivrel-det gives for a file: "value 0x…" with --hex.
	static uint32_t DetBits(const std::string& file)
	{
		kivrel_test::ProgramOutput run =
		    kivrel_test::RunProgram({kivrel_test::BuiltProgram("det/kivrel-det"), "--hex", file});
		EXPECT_EQ(run.status, 0) << run.err;
		size_t hex = run.out.find(" 0x");
		EXPECT_NE(hex, std::string::npos) << run.out;
		return static_cast<uint32_t>(std::stoul(run.out.substr(hex + 3), nullptr, 16));
	}

	void CloseKivrel()
	{
		EXPECT_EQ(kivrel_test::CloseActiveWindowAndWait(session, main, kivrel), 0)
		    << FileContents(output);
	}

	// Far longer than xclip takes for the largest text here on a busy machine.
	static constexpr std::chrono::seconds kReadLimit{10};

	XSession session;
	pid_t offering = -1;
	int abandonedReads = 0;
	std::string folder;
	std::string output;
	std::string main;
	pid_t kivrel = -1;
};

TEST_F(TextMatricesUnderX, ASpreadsheetsCellsPastedWithCtrlVGiveTheValueKivrelDetGivesForThem)
{
	// Four rows of four cells as a spreadsheet copies them: tabs, CR LF, decimals.
	const std::string cells = "1.5\t2\t-3\t4\r\n0.25\t5\t6\t7\r\n8\t9\t10.75\t-11\r\n"
	                          "12\t13\t14\t15.5\r\n";
	StartKivrel({}, "clipboard-paste");
	OfferFromAnotherProgram(cells);
	ASSERT_EQ(session.Run("xdotool key ctrl+v"), 0);
	// The 3 × 3 grid becomes 4 × 4: the window takes its first size again, which it has, so
	// the paste is seen in the result only.
	session.Screenshot(kivrel_test::ArtifactPath("e2e-clipboard-pasted.png"));
	uint32_t shown = CalculateAndCopyTheResult("e2e-clipboard-paste-result.png");
	EXPECT_EQ(shown, DetBits(Write("cells.tsv", cells)));
	session.Screenshot(kivrel_test::ArtifactPath("e2e-clipboard-after-paste.png"));
	CloseKivrel();
}

// More than a megabyte, which an X program hands over in parts: 300 rows of 300 numbers with the
// digits of doubles, as a spreadsheet copies them. The copy back has the floats' own shortest
// digits, so it is told from the text offered.
TEST_F(TextMatricesUnderX, ALargeMatrixThatAnotherProgramHandsOverInPartsArrivesWhole)
{
	std::mt19937 random(300);
	std::uniform_real_distribution<double> anyValue(-1000, 1000);
	std::string cells, copy;
	char number[32];
	for (int row = 0; row < 300; row++) {
		for (int column = 0; column < 300; column++) {
			double value = anyValue(random);
			char end = column < 299 ? '\t' : '\n';
			cells.append(number, std::to_chars(number, number + sizeof number, value).ptr);
			cells += end;
			copy.append(
			    number,
			    std::to_chars(number, number + sizeof number, static_cast<float>(value)).ptr);
			copy += end;
		}
	}
	ASSERT_GT(cells.size(), 1500000u);
	StartKivrel({}, "text-large");
	OfferFromAnotherProgram(cells);
	ASSERT_EQ(session.Run("xdotool key ctrl+v"), 0);
	ASSERT_EQ(session.Run("xdotool key ctrl+c"), 0);
	// The copy takes the clipboard from xclip, which then ends. Read before that, the text might
	// come from xclip, which ends in the middle of handing it over and leaves its reader waiting
	// for the next part for good.
	int offeringStatus = -1;
	EXPECT_TRUE(XSession::Poll([&] { return session.HasExited(offering, &offeringStatus); },
	                           std::chrono::seconds(40)))
	    << "the copy did not take the clipboard" << FileContents(output);
	std::string copied;
	// Room for one read given up and another.
	EXPECT_TRUE(
	    XSession::Poll([&] { return (copied = Clipboard()) == copy; }, std::chrono::seconds(40)))
	    << copied.size() << " bytes: " << copied.substr(0, 80) << FileContents(output);
	if (abandonedReads > 0)
		std::printf("reads of the clipboard given up: %d\n", abandonedReads);
	EXPECT_TRUE(
	    session.Output("xdotool search --onlyvisible --name '^ErrorBox$' 2>/dev/null").empty());
	session.Screenshot(kivrel_test::ArtifactPath("e2e-text-large.png"));
	CloseKivrel();
}

// And pasted back into the window: our own copy, which the program itself must hand over.
TEST_F(TextMatricesUnderX, TheGridCopiedWithCtrlCComesBackWithTheSameBitsAndPastesBack)
{
	std::string file = folder + "/tricky.kivrel";
	kivrel_test::WriteMatrixFile(file, 2, 2, {0.1f, 1.0f / 3, -2.5e-7f, 16777216});
	StartKivrel({file}, "text-copy");
	ASSERT_EQ(session.Run("xdotool key ctrl+c"), 0);
	const std::string expected = "0.1\t0.33333334\n-2.5e-07\t16777216\n";
	std::string copied;
	EXPECT_TRUE(XSession::Poll([&] { return (copied = Clipboard()) == expected; })) << copied;
	session.Screenshot(kivrel_test::ArtifactPath("e2e-text-copied.png"));
	// The paste sets the coefficient 2 to 1: the value is then the text's, as kivrel-det has it.
	ASSERT_EQ(session.Run("xdotool key ctrl+v"), 0);
	EXPECT_EQ(CalculateAndCopyTheResult("e2e-text-copy-pasted-result.png"),
	          DetBits(Write("copied.txt", expected)));
	CloseKivrel();
}

TEST_F(TextMatricesUnderX, ACsvFileGivenAtLaunchOpensAsItsMatrix)
{
	std::string csv = Write("matrix.csv", "2,1,0\n1,3,1\n0,1,4.5\n");
	StartKivrel({csv}, "clipboard-csv");
	std::string title;
	EXPECT_TRUE(XSession::Poll([&] {
		title = session.Output("xprop -id " + main + " _NET_WM_NAME 2>/dev/null");
		return title.find("\"matrix.csv \u2014 Kivrel\"") != std::string::npos;
	})) << title;
	session.Screenshot(kivrel_test::ArtifactPath("e2e-clipboard-csv.png"));
	EXPECT_EQ(CalculateAndCopyTheResult("e2e-clipboard-csv-result.png"), DetBits(csv));
	CloseKivrel();
}

TEST_F(TextMatricesUnderX, ACsvFileDroppedOnTheWindowOpensAsItsMatrix)
{
	std::string csv = Write("dropped.csv", "4;1\n2;3\n");
	StartKivrel({}, "text-drop");
	std::string geometry = session.Output("xdotool getwindowgeometry --shell " + main);
	auto value = [&](const std::string& name) {
		size_t at = geometry.find(name + "=");
		return at == std::string::npos ? -1 : std::stoi(geometry.substr(at + name.size() + 1));
	};
	int x = value("X") + value("WIDTH") / 2;
	int y = value("Y") + value("HEIGHT") / 2;
	ASSERT_GT(x, 0) << geometry;
	std::string dropper = kivrel_test::TestProgramPath("XdndDrop");
	ASSERT_EQ(session.Run(dropper + " " + main + " " + std::to_string(x) + " " + std::to_string(y) +
	                      " '" + csv + "'"),
	          0);
	std::string opened, active;
	ASSERT_TRUE(XSession::Poll([&] {
		opened = FirstLineOf(session.Output(
		    "xdotool search --onlyvisible --name '^dropped.csv \u2014 Kivrel$' 2>/dev/null"));
		active = FirstLineOf(session.Output("xdotool getactivewindow 2>/dev/null"));
		return !opened.empty() && active == opened;
	})) << "opened \""
	    << opened << "\", active \"" << active << "\" ("
	    << session.Output("xdotool getactivewindow getwindowname 2>/dev/null")
	    << "), the windows: " << session.Output("xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null")
	    << "\n"
	    << FileContents(output);
	session.Screenshot(kivrel_test::ArtifactPath("e2e-text-dropped.png"));
	main = opened;
	EXPECT_EQ(CalculateAndCopyTheResult("e2e-text-dropped-result.png"), DetBits(csv));
	ASSERT_EQ(session.Run("xdotool key alt+F4"), 0);
	ASSERT_TRUE(XSession::Poll([&] {
		return FirstLineOf(session.Output("xdotool getactivewindow 2>/dev/null")) != opened;
	}));
	main =
	    FirstLineOf(session.Output("xdotool search --onlyvisible --classname Kivrel 2>/dev/null"));
	CloseKivrel();
}

} // namespace
