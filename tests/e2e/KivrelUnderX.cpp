// Kivrel itself on the real display backend, driven with xdotool as a person would: the main
// window comes up, the exec button shows the result box, Enter closes it, and closing the main
// window ends the program with status 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "E2eSupport.h"

namespace {

using kivrel_test::FileContents;
using kivrel_test::FirstLineOf;
using kivrel_test::KivrelProgramPath;

TEST(KivrelUnderX, ExecShowsTheResultAndClosingTheMainWindowEndsKivrel)
{
	ASSERT_TRUE(std::filesystem::exists(KivrelProgramPath())) << KivrelProgramPath();
	kivrel_test::XSession session;
	std::string reason;
	ASSERT_TRUE(session.Start(&reason)) << reason;
	std::string artifacts = KIVREL_TEST_ARTIFACTS;
	std::filesystem::create_directories(artifacts);
	std::string output = artifacts + "/e2e-kivrel-output.txt";
	pid_t kivrel = session.Launch(KivrelProgramPath(), output);
	ASSERT_GT(kivrel, 0);

	std::string main;
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		main = FirstLineOf(
		    session.Output("xdotool search --onlyvisible --name '^Kivrel$' 2>/dev/null"));
		return !main.empty();
	})) << FileContents(output);
	// The window manager's first placement is done once the window has the focus.
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		return FirstLineOf(session.Output("xdotool getactivewindow 2>/dev/null")) == main;
	}));
	session.Screenshot(artifacts + "/e2e-kivrel-main.png");

	// The exec button is the sixth of the toolbar: x 245 to 290, y 30 to 75 of the content.
	ASSERT_EQ(session.Run("xdotool mousemove --window " + main + " 267 52 click 1"), 0);
	std::string box;
	ASSERT_TRUE(kivrel_test::XSession::Poll(
	    [&] {
		    box = FirstLineOf(
		        session.Output("xdotool search --onlyvisible --name '^OKBox$' 2>/dev/null"));
		    return !box.empty() &&
		           FirstLineOf(session.Output("xdotool getactivewindow 2>/dev/null")) == box;
	    },
	    std::chrono::seconds(40)))
	    << FileContents(output);
	session.Screenshot(artifacts + "/e2e-kivrel-result.png");

	ASSERT_EQ(session.Run("xdotool key Return"), 0);
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		return session.Output("xdotool search --onlyvisible --name '^OKBox$' 2>/dev/null").empty();
	})) << FileContents(output);
	session.Screenshot(artifacts + "/e2e-kivrel-after-result.png");

	EXPECT_EQ(kivrel_test::CloseActiveWindowAndWait(session, main, kivrel), 0)
	    << FileContents(output);
}

// The window manager shows the title that names the launch file, em dash and all, whatever the
// locale the program was started in.
TEST(KivrelUnderX, AWindowOpenedFromAFileIsNamedAfterItInItsFrame)
{
	ASSERT_TRUE(std::filesystem::exists(KivrelProgramPath())) << KivrelProgramPath();
	kivrel_test::XSession session;
	std::string reason;
	ASSERT_TRUE(session.Start(&reason)) << reason;
	std::string artifacts = KIVREL_TEST_ARTIFACTS;
	std::filesystem::create_directories(artifacts);
	std::string folder = artifacts + "/e2e-title-" + std::to_string(getpid());
	std::filesystem::create_directories(folder);
	std::string file = folder + "/dense4.mat";
	kivrel_test::WriteMatrixFile(file, 2, 1, {8, 2, 3, 4});
	std::string output = artifacts + "/e2e-kivrel-title-output.txt";
	pid_t kivrel =
	    session.Launch("/usr/bin/env", output, {"LC_ALL=C", "LANG=", KivrelProgramPath(), file});
	ASSERT_GT(kivrel, 0);

	std::string main;
	std::string title;
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		main = FirstLineOf(
		    session.Output("xdotool search --onlyvisible --classname Kivrel 2>/dev/null"));
		if (main.empty())
			return false;
		title = session.Output("xprop -id " + main + " _NET_WM_NAME 2>/dev/null");
		return title.find("\"dense4.mat \u2014 Kivrel\"") != std::string::npos;
	})) << title
	    << FileContents(output);
	session.Screenshot(artifacts + "/e2e-kivrel-title.png");
	ASSERT_EQ(session.Run("xdotool windowactivate --sync " + main + " key alt+F4"), 0);
	int status = -1;
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] { return session.HasExited(kivrel, &status); }))
	    << FileContents(output);
	EXPECT_EQ(status, 0) << FileContents(output);
	std::filesystem::remove_all(folder);
}

} // namespace
