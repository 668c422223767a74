// The framework's application object: what it hands its handler and on which thread, the front
// window, the remembered cursor, the executable's path and the main frame it may create.
#include <Path.h>

#include <climits>
#include <cstdlib>
#include <unistd.h>

#include "QuickAppTesting.h"
#include "ZentilCodes.h"
#include "alNormalWindow.h"
#include "alQAWin.h"
#include "server/ServerProbe.h"
#include "server/backend/memory/MemoryBackend.h"

using namespace quick_app_testing;

namespace {

// Checks an application object in two situations. The QuickApp tests take the fixture's
// alQuickApp, whose message loop runs on its own thread, act on it from the test thread, wait for
// it to settle and then compare the handler's record, the active window or the cursor on screen.
// The QuickAppConstruction tests build the object directly, do not run its loop, and look at what
// construction set up and what deletion reports. HandlerRecord is the state both threads share, so
// it is read under its mutex.
constexpr uint32 kSomeCommand = 42;

using QuickApp = HeadlessQuickApp;

std::string ExecutablePath()
{
	char path[PATH_MAX];
	// readlink writes no terminator, so one byte of the buffer is held back for it. A failure
	// returns -1, which the next line turns into an empty string.
	ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	path[length > 0 ? length : 0] = '\0';
	return path;
}

// Whether the cursor on screen has the pictures and hot spot of these cursor data.
bool Shows(const unsigned char* data)
{
	// The cast is unchecked: it holds only while the headless display runs on the memory backend.
	auto* backend = static_cast<MemoryBackend*>(ServerProbe::Get()->Backend());
	ServerCursor shape;
	// Waiting first lets a cursor change still under way reach the backend. A wait that fails, or
	// a backend with no cursor to give, counts as not shown.
	if (!TestDriver::WaitUntilIdle() || !backend->ShownCursor(&shape))
		return false;
	// Bytes 2 and 3 hold the hot spot's row and column. Bytes 4 to 35 are the colour bits and 36
	// to 67 the mask, 32 bytes each: 16 rows of two bytes.
	return shape.hotRow == data[2] && shape.hotColumn == data[3] &&
	       std::equal(data + 4, data + 36, shape.colorBits) &&
	       std::equal(data + 36, data + 68, shape.maskBits);
}

TEST_F(QuickApp, ReadyToRunRefsAndEveryOtherMessageReachTheHandlerOnTheApplicationsThread)
{
	ASSERT_EQ(appRecord.Codes(), std::vector<uint32>{CONST_AppReadyToRun});
	BMessage refs(B_REFS_RECEIVED);
	entry_ref ref("/tmp", "matrix");
	refs.AddRef("refs", &ref);
	application->PostMessage(&refs);
	application->PostMessage(kSomeCommand);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	// The lock is held to the end of the test, so the vectors are read directly; calling Count or
	// Codes here would lock the same non-recursive mutex twice.
	std::lock_guard<std::mutex> guard(appRecord.lock);
	EXPECT_EQ(appRecord.codes,
	          (std::vector<uint32>{CONST_AppReadyToRun, B_REFS_RECEIVED, kSomeCommand}));
	for (thread_id thread : appRecord.threads)
		EXPECT_EQ(thread, application->Thread());
	EXPECT_TRUE(application->initialized);
	// The ready arrow is shown but not remembered as a chosen cursor.
	EXPECT_TRUE(Shows(zentil_ready_arrow));
	EXPECT_EQ(application->current_cursor, nullptr);
}

TEST_F(QuickApp, TheActiveWindowIsTheOneInFront)
{
	EXPECT_EQ(application->GetActiveWindow(), nullptr);
	auto* first = new alNormalWindow(appHandler, 10, 10, 209, 209, "first");
	auto* second = new alNormalWindow(appHandler, 300, 10, 499, 209, "second");
	ShowAndSettle(first);
	ShowAndSettle(second);
	EXPECT_EQ(application->GetActiveWindow(), second);
	// The windows do not overlap: the first ends at x 209 and the second starts at x 300, so the
	// click can only meet the first.
	ASSERT_TRUE(TestDriver::Click(TestDriver::OnScreen(first, BPoint(20, 20))));
	EXPECT_EQ(application->GetActiveWindow(), first);
	for (BWindow* window : {static_cast<BWindow*>(first), static_cast<BWindow*>(second)}) {
		// Quit must be called with the window locked, and it destroys the window, so neither
		// pointer may be used after this loop.
		window->Lock();
		window->Quit();
	}
	EXPECT_EQ(application->GetActiveWindow(), nullptr);
}

TEST_F(QuickApp, TheChosenCursorIsShownRememberedAndSetAgainOnCheck)
{
	application->CheckCursor();
	EXPECT_EQ(application->current_cursor, nullptr);
	EXPECT_TRUE(Shows(zentil_ready_arrow));
	struct Case {
		void (alQuickApp::*choose)();
		const unsigned char* data;
	};
	const Case cases[] = {
	    {&alQuickApp::CursorBusy, zentil_busy},   {&alQuickApp::CursorCross, zentil_cross},
	    {&alQuickApp::CursorPen, zentil_pen},     {&alQuickApp::CursorHelp, zentil_help},
	    {&alQuickApp::CursorArrow, zentil_arrow},
	};
	for (const Case& c : cases) {
		(application->*c.choose)();
		EXPECT_EQ(application->current_cursor, c.data);
		EXPECT_TRUE(Shows(c.data));
		// Puts another picture on screen without changing the remembered cursor, so that
		// CheckCursor has something to restore.
		application->SetCursor(zentil_ready_arrow);
		application->CheckCursor();
		EXPECT_EQ(application->current_cursor, c.data);
		EXPECT_TRUE(Shows(c.data));
	}
}

TEST(QuickAppConstruction, TheExecutablesPathIsKeptOnlyWithAHandler)
{
	TestDriver::UseHeadlessDisplay();
	alHandler handler;
	auto* withHandler = new alQuickApp(&handler, "application/x-vnd.kivrel-test");
	ASSERT_NE(withHandler->MyFilePosition, nullptr);
	EXPECT_EQ(std::string(withHandler->MyFilePosition->Path()), ExecutablePath());
	EXPECT_TRUE(withHandler->initialized);
	EXPECT_EQ(withHandler->AppMainFrame, nullptr);
	// A process can have only one BApplication at a time, so the first must be gone before the
	// second is built.
	delete withHandler;

	auto* without = new alQuickApp(nullptr, "application/x-vnd.kivrel-test");
	EXPECT_EQ(without->MyFilePosition, nullptr);
	EXPECT_EQ(without->AnyMessageHandler, nullptr);
	EXPECT_FALSE(without->initialized);
	delete without;
}

TEST(QuickAppConstruction, AMainFrameIsMadeAndClosedWithTheApplication)
{
	TestDriver::UseHeadlessDisplay();
	HandlerRecord record;
	alHandler* handler = RecordingHandler(&record, "application");
	struct Case {
		const char* name;
		std::function<alQuickApp*()> make;
		BRect frame;
	};
	const char* signature = "application/x-vnd.kivrel-test";
	// The screen spans 0 to 1023 by 0 to 767. For the centred frame, left is (1023 - 401) / 2 =
	// 311 and top is (767 - 101) / 2 = 333; adding 401 and 101 gives right 712 and bottom 434.
	const Case cases[] = {
	    {"explicit", [&] { return new alQuickApp(handler, signature, "main", 10, 20, 209, 119); },
	     BRect(10, 20, 209, 119)},
	    {"centred", [&] { return new alQuickApp(handler, signature, "main", 401, 101); },
	     BRect(311, 333, 712, 434)},
	    {"screen", [&] { return new alQuickApp(handler, signature, "main"); },
	     BRect(0, 0, 1023, 767)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		alQuickApp* application = c.make();
		ASSERT_NE(application->AppMainFrame, nullptr);
		EXPECT_STREQ(application->AppMainFrame->Title(), "main");
		EXPECT_EQ(application->AppMainFrame->Frame(), c.frame);
		EXPECT_EQ(application->AppMainFrame->AnyMessageHandler, handler);
		EXPECT_NE(application->MyFilePosition, nullptr);
		int reportsBefore = record.Count(CONST_MainFrameQuits);
		delete application;
		// The record is shared by the cases and keeps growing, so the expected total is the case's
		// position counted from 1. The loop must bind c by reference for this pointer arithmetic
		// to work.
		EXPECT_EQ(record.Count(CONST_AppWantsToQuit), &c - cases + 1);
		EXPECT_EQ(record.Count(CONST_MainFrameQuits), reportsBefore + 1);
	}
	// The handler goes last because deleting each application still reports through it.
	delete handler;
}

} // namespace
