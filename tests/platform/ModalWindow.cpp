// A modal window stays in front of the application's other windows and takes their input.
#include "WindowTesting.h"

using namespace window_testing;

namespace {

using ModalWindow = HeadlessApplication;

TEST_F(ModalWindow, BlocksTheInputOfTheOtherWindowsAndStaysInFront)
{
	// Accepting the first click means that the click which activates the window also reaches its
	// view. A click missing below is therefore the dialog's doing, and after the dialog has quit
	// one click both activates the window and is counted.
	auto* main =
	    new BWindow(BRect(0, 0, 399, 299), "main", B_TITLED_WINDOW, B_WILL_ACCEPT_FIRST_CLICK);
	auto* mainView = new RecordingView(BRect(0, 0, 399, 299), "main view", {0, 0, 0, 255});
	main->AddChild(mainView);
	ShowAndSettle(main);
	auto* dialog = new BWindow(BRect(500, 300, 699, 399), "dialog", B_BORDERED_WINDOW_LOOK,
	                           B_MODAL_APP_WINDOW_FEEL, 0);
	auto* dialogView = new RecordingView(BRect(0, 0, 199, 99), "dialog view", {0, 0, 0, 255});
	dialog->AddChild(dialogView);
	ShowAndSettle(dialog);
	ASSERT_TRUE(dialog->Lock());
	// Each view is the focus of its own window, so only the choice of window decides which of them
	// gets the typed "4".
	dialogView->MakeFocus(true);
	dialog->Unlock();
	ASSERT_TRUE(main->Lock());
	mainView->MakeFocus(true);
	main->Unlock();

	ASSERT_TRUE(TestDriver::Click(TestDriver::OnScreen(main, BPoint(50, 50))));
	ASSERT_TRUE(TestDriver::TypeText("4"));
	EXPECT_TRUE(mainView->Downs().empty());
	EXPECT_TRUE(mainView->keys.empty());
	EXPECT_EQ(dialogView->keys, "4");
	EXPECT_TRUE(dialog->IsActive());
	EXPECT_TRUE(dialog->IsFront());
	ASSERT_TRUE(main->Lock());
	main->Activate(); // even the program cannot bring it above the dialog
	main->Unlock();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(application->WindowAt(0), dialog);
	EXPECT_FALSE(main->IsFront());

	ASSERT_TRUE(dialog->Lock());
	// Quit needs the lock and gives it up with the window, so there is no Unlock. The same click
	// as before then reaches the main window.
	dialog->Quit();
	ASSERT_TRUE(TestDriver::Click(TestDriver::OnScreen(main, BPoint(50, 50))));
	EXPECT_EQ(mainView->Downs().size(), 1u);
	EXPECT_TRUE(main->IsActive());
	EXPECT_TRUE(main->IsFront());
}

TEST_F(ModalWindow, AFloatingWindowStaysAboveItsSubsetWithoutTakingTheFocus)
{
	auto* main = new BWindow(BRect(0, 0, 399, 299), "main", B_TITLED_WINDOW, 0);
	ShowAndSettle(main);
	auto* tip = new BWindow(BRect(100, 100, 199, 119), "tip", B_BORDERED_WINDOW_LOOK,
	                        B_FLOATING_SUBSET_WINDOW_FEEL, 0);
	// The subset feel applies to the windows the tip is added to, so this comes before showing it.
	tip->AddToSubset(main);
	ShowAndSettle(tip);
	EXPECT_TRUE(main->IsActive());
	// IsFront does not count the floating tip: the main window is still the front one although the
	// tip is at index 0.
	EXPECT_TRUE(main->IsFront());
	EXPECT_EQ(application->WindowAt(0), tip);
	// The bordered look draws a one-pixel border around the content.
	EXPECT_TRUE(SameColor(TestDriver::ScreenPixelAt(BPoint(99, 110)), {96, 96, 96, 255}));
}

} // namespace
