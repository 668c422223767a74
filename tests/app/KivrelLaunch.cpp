// Start-up and the application's end: the windows a launch opens for the files handed over, the
// quit question, and quitting after the last main window.
#include "KivrelTesting.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>

using namespace kivrel_app_test;

namespace {

using KivrelLaunch = KivrelApp;

struct LaunchCase {
	const char* name;
	// Readable 2 × 2 matrix files to make, then paths that cannot be opened.
	int readable;
	std::vector<std::string> unreadable;
	int windows;
	int dimension;
	int cellSize;
};

TEST_F(KivrelLaunch, LaunchOpensOneWindowPerReadableFileOrElseOneEmptyWindow)
{
	const LaunchCase cases[] = {
	    {"two readable files", 2, {}, 2, 2, 70},
	    {"one file that cannot be opened", 0, {"/no/such/folder/matrix"}, 1, 3, 100},
	    {"no files", 0, {}, 1, 3, 100},
	};
	for (const LaunchCase& launch : cases) {
		SCOPED_TRACE(launch.name);
		Scratch scratch;
		std::vector<std::string> files;
		for (int i = 0; i < launch.readable; i++) {
			files.push_back(scratch / ("matrix" + std::to_string(i)));
			WriteFloats(files.back(), {2, 1, 1, 2, 3, 4});
		}
		files.insert(files.end(), launch.unreadable.begin(), launch.unreadable.end());
		Launch(files, launch.unreadable.size());
		// Each file that cannot be opened is named, with the reason.
		for (const std::string& box : startUpBoxes)
			EXPECT_EQ(box, "The file \"matrix\" cannot be opened: No such file or directory.");
		std::vector<KivrelWin*> windows = MainWindows();
		EXPECT_EQ(MainWindowRegistry::Count(), launch.windows);
		ASSERT_EQ(windows.size(), static_cast<size_t>(launch.windows));
		for (KivrelWin* window : windows) {
			// A window opened from a file is named after it.
			std::string title = window->Title();
			EXPECT_TRUE(launch.readable == 0
			                ? title == "Kivrel"
			                : title.starts_with("matrix") && title.ends_with(" \u2014 Kivrel"))
			    << title;
			EXPECT_EQ(window->Bounds().Width(), 500);
			EXPECT_EQ(window->Bounds().Height(), 400);
			EXPECT_EQ(window->mxCon->matrix_dimension, launch.dimension);
			EXPECT_EQ(window->mxCon->square_size, launch.cellSize);
		}
		EXPECT_EQ(startRef, nullptr);
		EXPECT_FALSE(RefOnStart);
		Screenshot(windows.front(), std::string("launch-") + std::to_string(launch.windows));
		TearDown();
		ended = false;
		startUpBoxes.clear();
	}
}

class KivrelLaunchRefusal : public KivrelApp {
protected:
	void Start(const std::vector<std::string>& files)
	{
		TestDriver::UseHeadlessDisplay();
		KivrelEntry();
		BMessage refs(B_REFS_RECEIVED);
		for (const std::string& file : files) {
			entry_ref ref = RefTo(file);
			refs.AddRef("refs", &ref);
		}
		prog->PostMessage(&refs);
		appThread = std::thread([this] {
			prog->Run();
			ended = true;
		});
	}
};

// A pipe would block the application in read() for ever, a device or a folder holds no matrix:
// each is refused by name before anything is read, and the empty window still comes.
TEST_F(KivrelLaunchRefusal, WhatIsNotARegularFileIsRefusedWithABoxBeforeAnyRead)
{
	Scratch scratch;
	std::string pipe = scratch / "pipe";
	ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
	std::string socketPath = scratch / "socket";
	int server = socket(AF_UNIX, SOCK_STREAM, 0);
	sockaddr_un address{};
	address.sun_family = AF_UNIX;
	std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath.c_str());
	ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
	std::string folder = scratch / "folder";
	std::filesystem::create_directory(folder);
	Start({pipe, "/dev/null", socketPath, folder});
	for (const char* name : {"pipe", "null", "socket", "folder"}) {
		SCOPED_TRACE(name);
		BAlert* box = WaitForBox("ErrorBox");
		ASSERT_NE(box, nullptr);
		EXPECT_NE(BoxText(box).find(std::string("\"") + name + "\""), std::string::npos)
		    << BoxText(box);
		EXPECT_NE(BoxText(box).find("not a regular file"), std::string::npos) << BoxText(box);
		// The next box has the same title, so the text tells them apart.
		std::string text = BoxText(box);
		ASSERT_TRUE(Press(box->ButtonAt(0)));
		ASSERT_TRUE(kivrel_test::WaitUntil([&] {
			auto* next = dynamic_cast<BAlert*>(TestDriver::FindWindow("ErrorBox"));
			return next == nullptr || BoxText(next) != text;
		}));
	}
	ASSERT_TRUE(kivrel_test::WaitUntil([] { return TestDriver::FindWindow("Kivrel") != nullptr; }));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(MainWindows().size(), 1u);
	EXPECT_EQ(MainWindows().front()->mxCon->matrix_dimension, 3);
	close(server);
}

TEST_F(KivrelLaunch, QuitThenNoChangesNothing)
{
	Launch();
	KivrelWin* window = Front();
	ASSERT_NE(window, nullptr);
	window->PostMessage(CONST_Qapp);
	BAlert* box = WaitForBox("YesNoBox");
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(BoxText(box), "Do you really want to quit?");
	ASSERT_TRUE(Answer(box, "No", "YesNoBox"));
	EXPECT_EQ(MainWindows().size(), 1u);
	EXPECT_EQ(MainWindowRegistry::Count(), 1);
	EXPECT_FALSE(ended);
	EXPECT_NE(OpenPanel->Window(), nullptr);
}

TEST_F(KivrelLaunch, QuitThenYesWithThreeWindowsEndsTheApplication)
{
	Launch();
	for (int i = 0; i < 2; i++) {
		Front()->PostMessage(CONST_NewMatrix);
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
	}
	ASSERT_EQ(MainWindows().size(), 3u);
	EXPECT_EQ(MainWindowRegistry::Count(), 3);
	ASSERT_TRUE(Press(Front()->TCBb1));
	BAlert* box = WaitForBox("YesNoBox");
	ASSERT_NE(box, nullptr);
	// The application may be gone before the input has settled, so only its end counts here.
	Press(box->ButtonAt(0));
	ASSERT_TRUE(WaitUntilEnded());
	EXPECT_EQ(MainWindowRegistry::Count(), 0);
}

TEST_F(KivrelLaunch, ClosingOneOfTwoKeepsTheOtherAndClosingTheLastEndsTheApplication)
{
	Launch();
	Front()->PostMessage(CONST_NewMatrix);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	ASSERT_EQ(MainWindows().size(), 2u);
	ASSERT_TRUE(TestDriver::PressCloseBox(Front()));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(MainWindows().size(), 1u);
	EXPECT_EQ(MainWindowRegistry::Count(), 1);
	EXPECT_FALSE(ended);
	ASSERT_TRUE(TestDriver::PressCloseBox(MainWindows().front()));
	// No question is asked: the application simply ends.
	ASSERT_TRUE(WaitUntilEnded());
	EXPECT_EQ(TestDriver::FindWindow("YesNoBox"), nullptr);
}

} // namespace
