// The input a desktop user expects, on a real X display with xdotool: the wheel over Kivrel's
// grid scrolls it and its bar moves with it; F10 opens the menus, the keys walk them, Escape
// closes them and Enter chooses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "E2eSupport.h"

namespace {

using kivrel_test::FileContents;
using kivrel_test::FirstLineOf;
using kivrel_test::KivrelProgramPath;

// Parts of the main window's content (ImageMagick geometry): the grid stands at (10, 80) to
// (480, 370), its vertical bar one pixel to the right of it, 15 wide.
const char kGrid[] = "471x291+10+80";
const char kBar[] = "15x291+481+80";

// Each look spawns xdotool or ImageMagick; on a busy machine a few looks take seconds, so a
// condition is given this long before it counts as never reached.
const auto kLimit = std::chrono::seconds(60);

class DesktopInputUnderX : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_TRUE(std::filesystem::exists(KivrelProgramPath())) << KivrelProgramPath();
		std::string reason;
		ASSERT_TRUE(session.Start(&reason)) << reason;
		std::filesystem::create_directories(artifacts);
		output = Artifact("output.txt");
		kivrel = session.Launch(KivrelProgramPath(), output);
		ASSERT_GT(kivrel, 0);
		ASSERT_TRUE(kivrel_test::XSession::Poll(
		    [&] {
			    main = FirstLineOf(
			        session.Output("xdotool search --onlyvisible --name '^Kivrel$' 2>/dev/null"));
			    return !main.empty() &&
			           FirstLineOf(session.Output("xdotool getactivewindow 2>/dev/null")) == main;
		    },
		    kLimit))
		    << FileContents(output);
		// The first frame is on screen once two pictures in a row agree.
		ASSERT_TRUE(kivrel_test::XSession::Poll(
		    [&] {
			    std::string next = Artifact("settling.png");
			    return ShootWindow(Artifact("before.png")) && ShootWindow(next) &&
			           Differing(Artifact("before.png"), next, kGrid) == 0 &&
			           Differing(Artifact("before.png"), next, kBar) == 0;
		    },
		    kLimit));
	}
	void TearDown() override { session.End(kivrel); }

	std::string Artifact(const std::string& name)
	{
		return artifacts + "/e2e-" + test_info_name() + "-" + name;
	}
	static std::string test_info_name()
	{
		return testing::UnitTest::GetInstance()->current_test_info()->name();
	}
	// The main window's content, or the whole screen, as a PNG read from the X server.
	bool ShootWindow(const std::string& path)
	{
		return session.Run("xwd -id " + main + " -silent | /usr/bin/convert xwd:- png:" + path) ==
		       0;
	}
	bool ShootScreen(const std::string& path) { return session.Screenshot(path); }
	// How many pixels of an area (all of it when none is named) differ between two pictures.
	long Differing(const std::string& a, const std::string& b, const char* crop = nullptr)
	{
		std::string cut = crop != nullptr ? std::string(" -crop ") + crop : "";
		std::string out = session.Output("/usr/bin/compare -metric AE \\( " + a + cut +
		                                 " \\) \\( " + b + cut + " \\) null: 2>&1");
		return std::atol(out.c_str());
	}
	bool Keys(const std::string& keys) { return session.Run("xdotool key " + keys) == 0; }

	kivrel_test::XSession session;
	std::string artifacts = KIVREL_TEST_ARTIFACTS;
	std::string output;
	pid_t kivrel = -1;
	std::string main;
};

TEST_F(DesktopInputUnderX, TheWheelOverTheGridScrollsItAndMovesItsBar)
{
	std::string before = Artifact("before.png");
	std::string scrolled = Artifact("scrolled.png");
	std::string back = Artifact("back.png");
	// Over the grid, not over a cell's text: the pointer rests, then the wheel turns down.
	ASSERT_EQ(session.Run("xdotool mousemove --window " + main + " 200 200"), 0);
	ASSERT_EQ(session.Run("xdotool click 5"), 0);
	ASSERT_TRUE(kivrel_test::XSession::Poll(
	    [&] {
		    return ShootWindow(scrolled) && Differing(before, scrolled, kGrid) > 1000 &&
		           Differing(before, scrolled, kBar) > 20;
	    },
	    kLimit))
	    << "grid: " << Differing(before, scrolled, kGrid)
	    << ", bar: " << Differing(before, scrolled, kBar) << "\n"
	    << FileContents(output);

	// Turned back up, the grid and its bar look as they did.
	ASSERT_EQ(session.Run("xdotool click 4"), 0);
	EXPECT_TRUE(kivrel_test::XSession::Poll(
	    [&] {
		    return ShootWindow(back) && Differing(before, back, kGrid) == 0 &&
		           Differing(before, back, kBar) == 0;
	    },
	    kLimit))
	    << "grid: " << Differing(before, back, kGrid) << ", bar: " << Differing(before, back, kBar);
}

TEST_F(DesktopInputUnderX, F10OpensTheMenusEscapeClosesThemAndEnterChooses)
{
	// An open menu is a pop-up window of its own, named after the menu.
	auto shown = [&](const char* menu) {
		return !session
		            .Output(std::string("xdotool search --onlyvisible --name '^") + menu +
		                    "$' 2>/dev/null")
		            .empty();
	};
	ASSERT_TRUE(Keys("F10"));
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] { return shown("Matrix"); }, kLimit))
	    << FileContents(output);
	ShootScreen(Artifact("matrix-menu.png"));
	ASSERT_TRUE(Keys("Escape"));
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] { return !shown("Matrix"); }, kLimit));

	// Right to "Precision", down to its first item, "1 digit": the grid's numbers get shorter.
	ASSERT_TRUE(Keys("F10 Right"));
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] { return shown("Precision") && !shown("Matrix"); },
	                                        kLimit));
	ShootScreen(Artifact("precision-menu.png"));
	ASSERT_TRUE(Keys("Down Return"));
	std::string chosen = Artifact("one-digit.png");
	ASSERT_TRUE(kivrel_test::XSession::Poll(
	    [&] {
		    return !shown("Precision") && ShootWindow(chosen) &&
		           Differing(Artifact("before.png"), chosen, kGrid) > 100;
	    },
	    kLimit))
	    << FileContents(output);
}

} // namespace
