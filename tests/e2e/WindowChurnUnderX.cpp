// Windows and boxes that come and go by the hundred under a window manager, while another
// window repaints all the time, never end the program: an X error is no reason to stop. Nor do
// they leave the display a backlog of windows to make for a program that has closed them.
#include <gtest/gtest.h>

#include "E2eSupport.h"

namespace {

using namespace kivrel_test;

TEST(WindowChurnUnderX, FiveHundredWindowsOpenedAndClosedUnderLoadLeaveTheProgramRunning)
{
	XSession session;
	std::string reason;
	ASSERT_TRUE(session.Start(&reason)) << reason;
	std::string output = ArtifactPath("e2e-churn-output.txt");
	auto launched = std::chrono::steady_clock::now();
	pid_t program = session.Launch(TestProgramPath("WindowChurn"), output);
	ASSERT_GT(program, 0);
	int status = -1;
	bool exited = false;
	ASSERT_TRUE(XSession::Poll(
	    [&] {
		    exited = exited || session.HasExited(program, &status);
		    return exited || FileContents(output).find("done") != std::string::npos;
	    },
	    std::chrono::seconds(90)))
	    << FileContents(output);
	auto churned = std::chrono::steady_clock::now();
	ASSERT_TRUE(XSession::Poll([&] { return exited || session.HasExited(program, &status); },
	                           std::chrono::seconds(90)))
	    << FileContents(output);
	// Measured against the churn itself, so that a loaded machine slows both alike: ending
	// takes no more than a moment once the last window is closed.
	auto ending = std::chrono::steady_clock::now() - churned;
	EXPECT_LT(ending, churned - launched) << FileContents(output);
	EXPECT_EQ(status, 0) << FileContents(output);
	EXPECT_NE(FileContents(output).find("done"), std::string::npos) << FileContents(output);
}

} // namespace
