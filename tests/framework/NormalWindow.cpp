// The framework window: placement by constructor, the hand-in of its messages, its report of its
// own end, the filtered window-management messages and the anchored frame mode.
#include <Messenger.h>
#include <Screen.h>
#include <View.h>

#include <cmath>

#include "QuickAppTesting.h"
#include "ZentilCodes.h"
#include "alNormalWindow.h"

using namespace quick_app_testing;

namespace {

constexpr uint32 kSomeCommand = 42;

using NormalWindow = HeadlessQuickApp;

// Asks through a messenger taken while the window was alive: a window being destroyed on its
// own thread must not be touched.
bool Gone(const BMessenger& window)
{
	// The messenger keeps no pointer to the window, so asking it stays valid after the window's
	// memory is freed.
	return kivrel_test::WaitUntil([&] { return !window.IsValid(); });
}

// The frame is read under the window's lock because the window's own thread may be changing it.
BRect FrameOf(BWindow* window)
{
	window->Lock();
	BRect frame = window->Frame();
	window->Unlock();
	return frame;
}

TEST_F(NormalWindow, EachConstructorPlacesTheWindowItsWay)
{
	// The last two fields are the width and height the window should have recorded. A BRect width
	// is right minus left, so 10 to 209 gives 199 although it covers 200 pixels.
	struct Case {
		const char* name;
		alNormalWindow* window;
		BRect expected;
		float oldw, oldh;
	};
	// The 400 × 100 window goes to (311.5, 333.5); the platform keeps frames on whole pixels.
	const Case cases[] = {
	    {"explicit", new alNormalWindow(nullptr, 10, 20, 209, 119, "explicit"),
	     BRect(10, 20, 209, 119), 199, 99},
	    {"centred", new alNormalWindow(nullptr, 400, 100, "centred"),
	     BRect(311.5, 333.5, 711.5, 433.5), 400, 100},
	    {"screen", new alNormalWindow(nullptr, "screen"), BRect(0, 0, 1023, 767), 1023, 767},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		BRect frame = FrameOf(c.window);
		// On the 1024 × 768 screen the centred left edge is (1023 - 400) / 2 = 311.5 and the top
		// (767 - 100) / 2 = 333.5. Rounding to a whole pixel moves either by half a pixel at most;
		// width and height must match exactly.
		EXPECT_LE(std::fabs(frame.left - c.expected.left), 0.5f);
		EXPECT_LE(std::fabs(frame.top - c.expected.top), 0.5f);
		EXPECT_EQ(frame.Width(), c.expected.Width());
		EXPECT_EQ(frame.Height(), c.expected.Height());
		EXPECT_EQ(c.window->oldw, c.oldw);
		EXPECT_EQ(c.window->oldh, c.oldh);
		EXPECT_EQ(c.window->op_modus, 1);
		EXPECT_EQ(c.window->Flags(), 0x80010u);
		EXPECT_EQ(c.window->Look(), B_DOCUMENT_WINDOW_LOOK);
		c.window->Lock();
		// Quit deletes the window, so neither it nor its lock may be used after this.
		c.window->Quit();
	}
}

TEST_F(NormalWindow, MessagesReachTheHandlerOnTheWindowsThreadAndTheEndIsReported)
{
	HandlerRecord record;
	alHandler* handler = RecordingHandler(&record, "window");
	auto* window = new alNormalWindow(handler, 50, 50, 249, 149, "handled");
	ShowAndSettle(window);
	thread_id windowThread = window->Thread();
	window->PostMessage(kSomeCommand);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	{
		// This guard ends with its block, before the window quits, because the report of the end
		// goes into the same record.
		std::lock_guard<std::mutex> guard(record.lock);
		ASSERT_EQ(record.codes, std::vector<uint32>{kSomeCommand});
		EXPECT_EQ(record.threads[0], windowThread);
	}
	window->Lock();
	window->Quit();
	// Nothing is waited for here: the report must have reached the handler by the time Quit
	// returns.
	EXPECT_EQ(record.Codes(), (std::vector<uint32>{kSomeCommand, CONST_MainFrameQuits}));
	// Whatever opening the window's end needed has been paired with a Protect, so the handler can
	// serve other windows.
	EXPECT_TRUE(handler->isprotected);
	EXPECT_EQ(appRecord.Count(CONST_MainFrameQuits), 0);
	// The window was not told to delete its handler, so the test still owns it.
	delete handler;
}

TEST_F(NormalWindow, ADialogWithItsOwnHandlerReportsItsEndOnlyToThatHandler)
{
	auto* mainWindow = new alNormalWindow(appHandler, 500, 400, "main");
	ShowAndSettle(mainWindow);
	HandlerRecord dialogRecord;
	auto* dialog = new alNormalWindow(nullptr, 270, 150, "dialog");
	// The dialog starts without a handler and gets its own before it is shown. The next call
	// passes ownership to the dialog, which is why this test deletes no handler.
	dialog->AnyMessageHandler = RecordingHandler(&dialogRecord, "One good fellow");
	dialog->DeleteMyHandler(true);
	ShowAndSettle(dialog);
	// Taken before the close box is pressed, since the dialog then ends on its own thread and its
	// pointer can't be used for asking.
	BMessenger dialogMessenger(dialog);
	ASSERT_TRUE(TestDriver::PressCloseBox(dialog));
	ASSERT_TRUE(Gone(dialogMessenger));
	EXPECT_EQ(dialogRecord.Count(CONST_MainFrameQuits), 1);
	EXPECT_EQ(appRecord.Count(CONST_MainFrameQuits), 0);
	mainWindow->Lock();
	// The counterpart: the main window was made with the application's handler, so its end does
	// arrive there.
	mainWindow->Quit();
	EXPECT_EQ(appRecord.Count(CONST_MainFrameQuits), 1);
}

TEST_F(NormalWindow, CloseWinEndsTheWindowFromAnyThreadEvenFromItsOwnHandler)
{
	HandlerRecord record;
	alHandler* handler = RecordingHandler(&record, "shared");
	auto* fromOutside = new alNormalWindow(handler, 10, 10, 109, 109, "outside");
	auto* fromInside = new alNormalWindow(handler, 200, 10, 299, 109, "inside");
	ShowAndSettle(fromOutside);
	ShowAndSettle(fromInside);
	// The handler's function closes its own window on that window's thread, holding the
	// handler: the report of the end must not wait for it.
	record.onMessage = [fromInside](BMessage* message) {
		// The reports of both ends pass through this same handler, so without the check they would
		// call CloseWin again.
		if (message->what == kSomeCommand)
			fromInside->CloseWin();
	};
	BMessenger inside(fromInside), outside(fromOutside);
	fromInside->PostMessage(kSomeCommand);
	// This window ends on its own thread at its own time, so the test has to wait for it.
	ASSERT_TRUE(Gone(inside));
	// Called from a foreign thread, CloseWin returns only when the window has ended; the next line
	// therefore checks at once, without waiting.
	fromOutside->CloseWin();
	EXPECT_FALSE(outside.IsValid());
	EXPECT_EQ(record.Count(CONST_MainFrameQuits), 2);
	EXPECT_TRUE(handler->isprotected);
	delete handler;
}

TEST_F(NormalWindow, MinimizeSwitchesTheFrameModeAndNeverMinimizes)
{
	auto* window = new alNormalWindow(nullptr, 100, 100, 299, 199, "modes");
	ShowAndSettle(window);
	// Each press toggles op_modus between 1 and 2. Entering mode 2 stores the window's left and
	// top edge, here 100 and 100, in orx and ory.
	ASSERT_TRUE(TestDriver::PressMinimize(window));
	EXPECT_EQ(window->op_modus, 2);
	EXPECT_EQ(window->orx, 100);
	EXPECT_EQ(window->ory, 100);
	EXPECT_FALSE(window->IsMinimized());
	ASSERT_TRUE(TestDriver::PressMinimize(window));
	EXPECT_EQ(window->op_modus, 1);
	EXPECT_FALSE(window->IsMinimized());
	window->Lock();
	window->Quit();
}

TEST_F(NormalWindow, ZoomZoomsInTheNormalModeAndMinimizesInTheAnchoredOne)
{
	auto* window = new alNormalWindow(nullptr, 100, 100, 299, 199, "zoom");
	ShowAndSettle(window);
	ASSERT_TRUE(TestDriver::PressZoom(window));
	EXPECT_EQ(FrameOf(window), BScreen().Frame());
	EXPECT_FALSE(window->IsMinimized());
	ASSERT_TRUE(TestDriver::PressMinimize(window));
	// Taken after the switch to the anchored mode, so the comparison below shows that the second
	// zoom press leaves the frame alone and only minimizes.
	BRect zoomed = FrameOf(window);
	ASSERT_TRUE(TestDriver::PressZoom(window));
	EXPECT_TRUE(window->IsMinimized());
	EXPECT_EQ(FrameOf(window), zoomed);
	window->Lock();
	window->Quit();
}

TEST_F(NormalWindow, TheAnchoredModeKeepsTheRightAndBottomEdgesOnAMove)
{
	auto* window = new alNormalWindow(nullptr, 200, 200, 599, 299, "anchored");
	ShowAndSettle(window);
	ASSERT_TRUE(TestDriver::PressMinimize(window));
	window->Lock();
	// The left edge goes from 200 to 150 while the right one stays at 599, so the width grows from
	// 399 to 449.
	window->MoveBy(-50, 0);
	window->Unlock();
	// The window corrects its frame on its own thread after the move, so the result is there only
	// once everything is idle.
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(FrameOf(window), BRect(150, 200, 599, 299));
	EXPECT_EQ(window->oldw, 449);
	window->Lock();
	// Down and to the right the window shrinks: left 180 and top 220 with right 599 and bottom 299
	// leave a width of 419 and a height of 79.
	window->MoveBy(30, 20);
	window->Unlock();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(FrameOf(window), BRect(180, 220, 599, 299));
	window->Lock();
	window->Quit();
}

TEST_F(NormalWindow, TheAnchoredModeMovesAGrowingWindowAgainstItsGrowth)
{
	auto* window = new alNormalWindow(nullptr, 200, 200, 599, 299, "growing");
	ShowAndSettle(window);
	ASSERT_TRUE(TestDriver::PressMinimize(window));
	window->Lock();
	// The width goes from 399 to 418. The left edge moves back 10 pixels, about half the growth,
	// to 190, and the right edge ends at 190 + 418 = 608.
	window->ResizeBy(19, 0);
	window->Unlock();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(FrameOf(window), BRect(190, 200, 608, 299));
	EXPECT_EQ(window->orx, 190);
	EXPECT_EQ(window->oldw, 418);
	window->Lock();
	window->Quit();
}

TEST_F(NormalWindow, EverySecondFrameNotificationIsIgnored)
{
	auto* window = new alNormalWindow(nullptr, 100, 100, 299, 199, "skipping");
	ShowAndSettle(window);
	const float widths[] = {250, 260, 270};
	// The resize to 260 is the skipped one: the recorded width stays 250 until the third resize
	// brings 270.
	const float recorded[] = {250, 250, 270};
	for (size_t i = 0; i < 3; i++) {
		window->Lock();
		window->ResizeTo(widths[i], 99);
		window->Unlock();
		// Waiting after each resize keeps the notifications apart; merged ones would upset the
		// count of every second.
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
		EXPECT_EQ(window->oldw, recorded[i]) << "resize " << i;
	}
	window->Lock();
	window->Quit();
}

TEST_F(NormalWindow, FrameFlagsPulseAndViewDeletion)
{
	HandlerRecord record;
	alHandler* handler = RecordingHandler(&record, "window");
	auto* window = new alNormalWindow(handler, 10, 10, 109, 109, "operations");
	window->Lock();
	window->FixFrame();
	EXPECT_EQ(window->Flags(), 0x4063u);
	window->FreeFrame();
	EXPECT_EQ(window->Flags(), 0x10u);
	// Called directly with the lock held instead of waiting for the system's pulse, so the code is
	// in the record as soon as the call returns.
	window->Pulse();
	EXPECT_EQ(record.Codes(), std::vector<uint32>{CONST_PULSE});
	auto* attached = new BView(BRect(0, 0, 9, 9), "attached", 0, 0);
	window->AddChild(attached);
	window->Delete(attached);
	EXPECT_EQ(window->FindView("attached"), nullptr);
	// This view lives on the stack, so a window that deleted it would corrupt memory.
	BView loose(BRect(0, 0, 9, 9), "loose", 0, 0);
	window->Delete(&loose); // not attached: left to its owner
	window->Modus2();
	EXPECT_EQ(window->op_modus, 2);
	window->Modus1();
	EXPECT_EQ(window->op_modus, 1);
	// From here the window owns the handler, so none is deleted below. The record belongs to the
	// test and can still be read after the quit.
	window->DeleteMyHandler(true);
	window->Quit();
	EXPECT_EQ(record.Count(CONST_MainFrameQuits), 1);
}

} // namespace
