// The mouse wheel on a real X display: xdotool's wheel buttons over Kivrel's grid scroll it,
// the grid's vertical bar moves with it, and turning back brings the first picture again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "XSession.h"

namespace {

std::string KivrelPath()
{
	char executable[4096];
	ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
	executable[length > 0 ? length : 0] = '\0';
	return (std::filesystem::path(executable).parent_path().parent_path() / "app" / "Kivrel")
	    .string();
}

std::string Contents(const std::string& path)
{
	std::ifstream file(path);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

std::string FirstLine(const std::string& text)
{
	return text.substr(0, text.find('\n'));
}

// The main window's grid and its vertical bar, in the window's content: the grid stands at
// (10, 80) to (480, 370), its bar one pixel to the right of it, 15 wide.
struct Area {
	const char* name;
	const char* crop; // ImageMagick geometry
};
const Area kGrid = {"grid", "471x291+10+80"};
const Area kBar = {"bar", "15x291+481+80"};

class WheelUnderX : public testing::Test {
protected:
	// The window's content as a PNG, read from the X server.
	bool Shoot(const std::string& path)
	{
		return session.Run("xwd -id " + main + " -silent | /usr/bin/convert xwd:- png:" + path) ==
		       0;
	}
	// How many pixels of the area differ between two pictures.
	long Differing(const std::string& a, const std::string& b, const Area& area)
	{
		std::string out =
		    session.Output("/usr/bin/compare -metric AE \\( " + a + " -crop " + area.crop +
		                   " \\) \\( " + b + " -crop " + area.crop + " \\) null: 2>&1");
		return std::atol(out.c_str());
	}

	kivrel_test::XSession session;
	std::string main;
};

TEST_F(WheelUnderX, TheWheelOverTheGridScrollsItAndMovesItsBar)
{
	ASSERT_TRUE(std::filesystem::exists(KivrelPath())) << KivrelPath();
	std::string reason;
	ASSERT_TRUE(session.Start(&reason)) << reason;
	std::string artifacts = KIVREL_TEST_ARTIFACTS;
	std::filesystem::create_directories(artifacts);
	std::string output = artifacts + "/e2e-wheel-output.txt";
	pid_t kivrel = session.Launch(KivrelPath(), output);
	ASSERT_GT(kivrel, 0);
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		main =
		    FirstLine(session.Output("xdotool search --onlyvisible --name '^Kivrel$' 2>/dev/null"));
		return !main.empty() &&
		       FirstLine(session.Output("xdotool getactivewindow 2>/dev/null")) == main;
	})) << Contents(output);

	std::string before = artifacts + "/e2e-wheel-before.png";
	std::string scrolled = artifacts + "/e2e-wheel-scrolled.png";
	std::string back = artifacts + "/e2e-wheel-back.png";
	// The first frame is on screen once two pictures in a row agree.
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		std::string next = artifacts + "/e2e-wheel-settling.png";
		bool same = Shoot(before) && Shoot(next) && Differing(before, next, kGrid) == 0 &&
		            Differing(before, next, kBar) == 0;
		return same;
	}));

	// Over the grid, not over a cell's text: the pointer rests, then the wheel turns down.
	ASSERT_EQ(session.Run("xdotool mousemove --window " + main + " 200 200"), 0);
	ASSERT_EQ(session.Run("xdotool click 5"), 0);
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		return Shoot(scrolled) && Differing(before, scrolled, kGrid) > 1000 &&
		       Differing(before, scrolled, kBar) > 20;
	})) << "grid: "
	    << Differing(before, scrolled, kGrid) << ", bar: " << Differing(before, scrolled, kBar)
	    << "\n"
	    << Contents(output);

	// Turned back up, the grid and its bar look as they did.
	ASSERT_EQ(session.Run("xdotool click 4"), 0);
	EXPECT_TRUE(kivrel_test::XSession::Poll([&] {
		return Shoot(back) && Differing(before, back, kGrid) == 0 &&
		       Differing(before, back, kBar) == 0;
	})) << "grid: "
	    << Differing(before, back, kGrid) << ", bar: " << Differing(before, back, kBar);
	session.End(kivrel);
}

} // namespace
