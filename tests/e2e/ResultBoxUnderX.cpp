// The result box on a real display: under the value's own line it shows a second one, the exact
// value and how many of the value's digits are right, drawn where a person reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "E2eSupport.h"

namespace {

using kivrel_test::FileContents;
using kivrel_test::FirstLineOf;
using kivrel_test::KivrelProgramPath;

// The mean brightness (0 black … 1 white) of a part of a screenshot.
double Brightness(const kivrel_test::XSession& session, const std::string& png, int x, int y,
                  int width, int height)
{
	std::ostringstream crop;
	crop << width << "x" << height << "+" << x << "+" << y;
	std::string mean = session.Output("/usr/bin/convert " + png + " -crop " + crop.str() +
	                                  " -colorspace Gray -format '%[fx:mean]' info: 2>/dev/null");
	return mean.empty() ? -1 : std::stod(mean);
}

// A number that xwininfo reports, such as "Absolute upper-left X:  341".
int GeometryValue(const std::string& report, const std::string& name)
{
	std::size_t at = report.find(name + ":");
	return at == std::string::npos ? -1 : std::stoi(report.substr(at + name.size() + 1));
}

// Both products of 4097 · 4097 − 4096 · 4098 round to the same float: the box shows 0.000, and
// the line under it that the exact value is 1.
TEST(ResultBoxUnderX, TheBoxShowsTheExactValueUnderTheValue)
{
	ASSERT_TRUE(std::filesystem::exists(KivrelProgramPath())) << KivrelProgramPath();
	kivrel_test::XSession session;
	std::string reason;
	ASSERT_TRUE(session.Start(&reason)) << reason;
	std::string artifacts = KIVREL_TEST_ARTIFACTS;
	std::filesystem::create_directories(artifacts);
	std::string file = artifacts + "/e2e-cancelling.kivrel";
	std::filesystem::remove(file);
	kivrel_test::WriteMatrixFile(file, 2, 1, {4097, 4096, 4098, 4097});
	std::string output = artifacts + "/e2e-result-box-output.txt";
	pid_t kivrel = session.Launch(KivrelProgramPath(), output, {file});
	ASSERT_GT(kivrel, 0);

	std::string main;
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		main = FirstLineOf(
		    session.Output("xdotool search --onlyvisible --classname Kivrel 2>/dev/null"));
		return !main.empty() &&
		       FirstLineOf(session.Output("xdotool getactivewindow 2>/dev/null")) == main;
	})) << FileContents(output);

	// The exec button is the sixth of the toolbar: x 245 to 290, y 30 to 75 of the content.
	ASSERT_EQ(session.Run("xdotool mousemove --window " + main + " 267 52 click 1"), 0);
	std::string box;
	ASSERT_TRUE(kivrel_test::XSession::Poll(
	    [&] {
		    box = FirstLineOf(
		        session.Output("xdotool search --onlyvisible --name '^OKBox$' 2>/dev/null"));
		    return !box.empty();
	    },
	    std::chrono::seconds(40)))
	    << FileContents(output);
	// xwininfo, not xdotool: the latter counts the frame's offset twice under openbox.
	std::string geometry = session.Output("xwininfo -id " + box);
	int left = GeometryValue(geometry, "Absolute upper-left X");
	int top = GeometryValue(geometry, "Absolute upper-left Y");
	ASSERT_GE(left, 0) << geometry;
	ASSERT_GE(top, 0) << geometry;

	// The text starts right of the icon strip, 12 pixels down; a line is some 15 pixels high.
	std::string shot = artifacts + "/e2e-result-box-two-lines.png";
	double firstLine = -1, secondLine = -1, belowText = -1;
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		if (!session.Screenshot(shot))
			return false;
		firstLine = Brightness(session, shot, left + 60, top + 14, 200, 10);
		secondLine = Brightness(session, shot, left + 60, top + 30, 200, 10);
		belowText = Brightness(session, shot, left + 60, top + 46, 200, 8);
		// Lines of dark text on the panel, and the bare panel under them.
		return belowText > 0 && firstLine > 0 && firstLine < belowText - 0.03 && secondLine > 0 &&
		       secondLine < belowText - 0.03;
	})) << firstLine
	    << " " << secondLine << " " << belowText << " " << geometry;

	ASSERT_EQ(session.Run("xdotool key Return"), 0);
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		return session.Output("xdotool search --onlyvisible --name '^OKBox$' 2>/dev/null").empty();
	})) << FileContents(output);
	EXPECT_EQ(kivrel_test::CloseActiveWindowAndWait(session, main, kivrel), 0)
	    << FileContents(output);
}

} // namespace
