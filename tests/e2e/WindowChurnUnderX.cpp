// Windows and boxes that come and go by the hundred under a window manager, while another
// window repaints all the time, never end the program: an X error is no reason to stop.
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
	pid_t program = session.Launch(TestProgramPath("WindowChurn"), output);
	ASSERT_GT(program, 0);
	int status = -1;
	ASSERT_TRUE(XSession::Poll([&] { return session.HasExited(program, &status); },
	                           std::chrono::seconds(90)))
	    << FileContents(output);
	EXPECT_EQ(status, 0) << FileContents(output);
	EXPECT_NE(FileContents(output).find("done"), std::string::npos) << FileContents(output);
}

} // namespace
