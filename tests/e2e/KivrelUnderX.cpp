// Kivrel itself on the real display backend, driven with xdotool as a person would: the main
// window comes up, the exec button shows the result box, Enter closes it, and closing the main
// window ends the program with status 0.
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
	// Test programs live in <build>/tests, the application in <build>/app.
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

TEST(KivrelUnderX, ExecShowsTheResultAndClosingTheMainWindowEndsKivrel)
{
	ASSERT_TRUE(std::filesystem::exists(KivrelPath())) << KivrelPath();
	kivrel_test::XSession session;
	std::string reason;
	ASSERT_TRUE(session.Start(&reason)) << reason;
	std::string artifacts = KIVREL_TEST_ARTIFACTS;
	std::filesystem::create_directories(artifacts);
	std::string output = artifacts + "/e2e-kivrel-output.txt";
	pid_t kivrel = session.Launch(KivrelPath(), output);
	ASSERT_GT(kivrel, 0);

	std::string main;
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		main = FirstLine(session.Output("xdotool search --onlyvisible --name '^Kivrel$' 2>/dev/null"));
		return !main.empty();
	})) << Contents(output);
	// The window manager's first placement is done once the window has the focus.
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		return FirstLine(session.Output("xdotool getactivewindow 2>/dev/null")) == main;
	}));
	session.Screenshot(artifacts + "/e2e-kivrel-main.png");

	// The exec button is the sixth of the toolbar: x 245 to 290, y 30 to 75 of the content.
	ASSERT_EQ(session.Run("xdotool mousemove --window " + main + " 267 52 click 1"), 0);
	std::string box;
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		box = FirstLine(session.Output("xdotool search --onlyvisible --name '^OKBox$' 2>/dev/null"));
		return !box.empty() &&
			FirstLine(session.Output("xdotool getactivewindow 2>/dev/null")) == box;
	}, std::chrono::seconds(20))) << Contents(output);
	session.Screenshot(artifacts + "/e2e-kivrel-result.png");

	ASSERT_EQ(session.Run("xdotool key Return"), 0);
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		return session.Output("xdotool search --onlyvisible --name '^OKBox$' 2>/dev/null").empty();
	})) << Contents(output);
	session.Screenshot(artifacts + "/e2e-kivrel-after-result.png");

	// Closing the main window, as its frame's close button does.
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] {
		return FirstLine(session.Output("xdotool getactivewindow 2>/dev/null")) == main;
	}));
	ASSERT_EQ(session.Run("xdotool key alt+F4"), 0);
	int status = -1;
	ASSERT_TRUE(kivrel_test::XSession::Poll([&] { return session.HasExited(kivrel, &status); }))
		<< Contents(output);
	EXPECT_EQ(status, 0) << Contents(output);
}

}  // namespace
