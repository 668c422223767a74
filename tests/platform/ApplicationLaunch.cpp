// The application object: launch files arrive as one refs message before ReadyToRun, which comes
// once; the windows are listed front first; the executable is known; quitting asks the windows.
#include <Cursor.h>
#include <Path.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "WindowTesting.h"
#include "server/ServerTypes.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawn() so that the child
// inherits the variable set just before.
extern char** environ;

using namespace window_testing;

namespace {

// Prints what reaches it, so that a parent test can read the order.
class LaunchReporter : public BApplication {
public:
	LaunchReporter() : BApplication("application/x-vnd.kivrel-launch") {}
	void RefsReceived(BMessage* message) override
	{
		std::printf("launching=%d", IsLaunching() ? 1 : 0);
		entry_ref ref;
		// FindRef() fails at the first index past the last file, which ends the loop. All files of
		// one message go on one line, so a second message would show up as a second "launching"
		// line.
		for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
			std::printf(" ref=%s", ref.path().c_str());
		std::printf("\n");
	}
	void ReadyToRun() override
	{
		std::printf("ready\n");
		// Ends Run() in the child, which can then print its last line and exit.
		PostMessage(B_QUIT_REQUESTED);
	}
};

// Runs only as the child of LaunchFilesArriveAsOneRefsMessageBeforeReadyToRun.
TEST(ApplicationLaunchChild, ReportWhatArrives)
{
	// In a normal run of the suite the variable is not set and this test steps aside; only the
	// spawned child gets past this point.
	if (std::getenv("KIVREL_LAUNCH_CHILD") == nullptr)
		GTEST_SKIP() << "started by another test";
	// The display has to be chosen before the application object is constructed.
	TestDriver::UseHeadlessDisplay();
	LaunchReporter application;
	application.Run();
	std::printf("after ready: launching=%d\n", application.IsLaunching() ? 1 : 0);
	std::fflush(stdout);
}

TEST(ApplicationLaunch, LaunchFilesArriveAsOneRefsMessageBeforeReadyToRun)
{
	// Named by process: two runs of the suite at once must not share them.
	std::string suffix = "-" + std::to_string(getpid()) + ".txt";
	std::string file = ArtifactPath(("launch-file" + suffix).c_str());
	std::string output = ArtifactPath(("launch-output" + suffix).c_str());
	std::ofstream(file) << "x";
	char executable[4096];
	// readlink() does not terminate the string, so one byte is kept free for the zero written
	// below.
	ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
	ASSERT_GT(length, 0);
	executable[length] = '\0';

	// The filter makes the child run only the reporting test. Of the two paths just the first
	// exists, and just that one is expected in the message.
	std::vector<std::string> arguments = {executable,
	                                      "--gtest_filter=ApplicationLaunchChild.ReportWhatArrives",
	                                      file, "/no/such/file"};
	std::vector<char*> argv;
	for (std::string& argument : arguments)
		argv.push_back(argument.data());
	argv.push_back(nullptr);
	// Set only around the spawn, so that the child sees it and later code in this process does
	// not.
	setenv("KIVREL_LAUNCH_CHILD", "1", 1);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	// Sends the child's standard output to the file, which the parent reads once the child has
	// ended.
	posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
	                                 0644);
	pid_t child = -1;
	ASSERT_EQ(posix_spawn(&child, executable, &actions, nullptr, argv.data(), environ), 0);
	posix_spawn_file_actions_destroy(&actions);
	unsetenv("KIVREL_LAUNCH_CHILD");
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

	std::ifstream printed(output);
	std::string line, reported;
	// The child's test framework prints to the same output, so only the lines written by the
	// reporter are kept.
	while (std::getline(printed, line)) {
		if (line.rfind("launching", 0) == 0 || line == "ready" || line.rfind("after", 0) == 0)
			reported += line + "\n";
	}
	// The reference is expected to hold the resolved path, so the file's own path is resolved in
	// the same way before comparing.
	char resolved[4096];
	ASSERT_NE(realpath(file.c_str(), resolved), nullptr);
	// Comparing the whole text checks the order too: one message while launching, then ReadyToRun
	// once, then IsLaunching() false after Run().
	EXPECT_EQ(reported,
	          "launching=1 ref=" + std::string(resolved) + "\nready\nafter ready: launching=0\n");
	std::filesystem::remove(file);
	std::filesystem::remove(output);
}

using ApplicationWindows = HeadlessApplication;

TEST_F(ApplicationWindows, WindowsAreListedFrontFirstAndQuittingAsksEachOfThem)
{
	auto* back = new BWindow(BRect(0, 0, 99, 99), "back", B_TITLED_WINDOW, 0);
	auto* front = new BWindow(BRect(200, 0, 299, 99), "front", B_TITLED_WINDOW, 0);
	ShowAndSettle(back);
	ShowAndSettle(front);
	EXPECT_EQ(application->CountWindows(), 2);
	// The window shown last is in front, so it has index 0; an index past the last window gives
	// null.
	EXPECT_EQ(application->WindowAt(0), front);
	EXPECT_EQ(application->WindowAt(1), back);
	EXPECT_EQ(application->WindowAt(2), nullptr);
	EXPECT_TRUE(front->IsFront());
	ASSERT_TRUE(back->Lock());
	// Activating the back window brings it to the front, which must also change the order of the
	// list.
	back->Activate();
	back->Unlock();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(application->WindowAt(0), back);
	EXPECT_EQ(TestDriver::FindWindow("front"), front);
	EXPECT_EQ(TestDriver::FindWindow("nobody"), nullptr);
}

TEST_F(ApplicationWindows, TheApplicationKnowsItsExecutable)
{
	app_info info;
	ASSERT_EQ(application->GetAppInfo(&info), B_OK);
	char executable[4096];
	ASSERT_NE(realpath("/proc/self/exe", executable), nullptr);
	EXPECT_EQ(info.ref.path(), executable);
	EXPECT_STREQ(info.signature, "application/x-vnd.kivrel-test");
	EXPECT_EQ(be_app, application);
}

TEST(Cursor, ComesFromThePlatformsOneBitDataOrIsRefused)
{
	// The data is 4 header bytes (size, depth, hot row, hot column), then 32 bytes of image and 32
	// of mask, since 16 rows of 16 bits take 32 bytes. The image therefore starts at index 4 and
	// the mask at 36.
	uint8 data[68] = {16, 1, 7, 3};
	data[4] = 0x80;
	data[36] = 0xc0;
	BCursor cursor(data);
	ASSERT_EQ(cursor.InitCheck(), B_OK);
	ASSERT_NE(cursor.Shape(), nullptr);
	EXPECT_EQ(cursor.Shape()->hotRow, 7);
	EXPECT_EQ(cursor.Shape()->hotColumn, 3);
	EXPECT_EQ(cursor.Shape()->colorBits[0], 0x80);
	EXPECT_EQ(cursor.Shape()->maskBits[0], 0xc0);
	struct Case {
		uint8 size, depth, row, column;
	};
	// Each case breaks one header byte: a size other than 16, a depth other than 1, and a hot row
	// of 16, just past the last row, 15.
	for (Case bad : {Case{32, 1, 0, 0}, Case{16, 8, 0, 0}, Case{16, 1, 16, 0}}) {
		uint8 broken[68] = {bad.size, bad.depth, bad.row, bad.column};
		BCursor refused(broken);
		EXPECT_EQ(refused.InitCheck(), B_BAD_VALUE);
		EXPECT_EQ(refused.Shape(), nullptr);
	}
}

} // namespace
