// The keypad dialog: what the keys make of the number, what "OK" does to the main window's grid,
// and the refusal of a number too large to build.
#include <String.h>

#include "KivrelTesting.h"
#include "alHButtonBar.h"

using namespace kivrel_app_test;

namespace {

class KivrelKeypad : public KivrelApp {
protected:
	void SetUp() override { Launch(); }

	IntegerInput* OpenKeypad()
	{
		window = Front();
		if (window == nullptr || !Press(window->TCBb3))
			return nullptr;
		kivrel_test::WaitUntil([] {
			IntegerInput* dialog = masterinput;
			return dialog != nullptr && dialog->IsActive();
		});
		TestDriver::WaitUntilIdle();
		return masterinput;
	}

	static BView* Key(IntegerInput* dialog, const std::string& label)
	{
		for (alHButtonBar* row : {dialog->alpha, dialog->alpha1, dialog->alpha2, dialog->alpha3}) {
			for (int32 i = 0; i < row->CountChildren(); i++) {
				auto* key = dynamic_cast<BControl*>(row->ChildAt(i));
				if (key != nullptr && label == key->Label())
					return key;
			}
		}
		return nullptr;
	}

	bool Type(IntegerInput* dialog, const std::vector<std::string>& keys)
	{
		for (const std::string& label : keys) {
			BView* key = Key(dialog, label);
			if (key == nullptr || !Press(key))
				return false;
		}
		return true;
	}

	bool WaitUntilClosed()
	{
		return kivrel_test::WaitUntil(
		           [] { return TestDriver::FindWindow("Eine Ganzzahl bitte:") == nullptr; }) &&
		       TestDriver::WaitUntilIdle();
	}

	// Read under the window's lock, since its thread replaces the grid.
	static int32 DimensionOf(KivrelWin* main)
	{
		if (!main->Lock())
			return -1;
		int32 dimension = main->mxCon->matrix_dimension;
		main->Unlock();
		return dimension;
	}

	static bool TypeOnKeyboard(const std::vector<std::string>& keys)
	{
		for (const std::string& key : keys) {
			if (!TestDriver::TypeKey(key.c_str()))
				return false;
		}
		return true;
	}

	KivrelWin* window = nullptr;
};

TEST_F(KivrelKeypad, ANewDialogShowsOneAndItsKeysBuildTheNumber)
{
	struct Case {
		std::vector<std::string> keys;
		const char* shown;
	};
	const Case cases[] = {
	    {{}, "1"},
	    {{"1", "0", "0"}, "1100"},
	    {{"<-"}, ""},
	    {{"<-", "<-"}, ""},
	    {{"<-", "0"}, "0"},
	    // The leading zero goes as soon as the 7 follows it.
	    {{"<-", "0", "7"}, "7"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::PrintToString(c.keys));
		IntegerInput* dialog = OpenKeypad();
		ASSERT_NE(dialog, nullptr);
		EXPECT_EQ(dialog->ziel, window);
		EXPECT_EQ(dialog->Look(), B_BORDERED_WINDOW_LOOK);
		EXPECT_EQ(dialog->Feel(), B_MODAL_APP_WINDOW_FEEL);
		ASSERT_TRUE(Type(dialog, c.keys));
		EXPECT_STREQ(dialog->buf->String(), c.shown);
		if (c.keys.empty())
			Screenshot(dialog, "keypad");
		ASSERT_TRUE(Type(dialog, {"<-", "<-", "<-", "<-", "OK"}));
		ASSERT_TRUE(WaitUntilClosed());
	}
}

TEST_F(KivrelKeypad, OKRebuildsTheGridAtTheNumberWithCellsOfSeventy)
{
	struct Case {
		std::vector<std::string> keys;
		int dimension;
	};
	const Case cases[] = {
	    {{"<-", "5", "OK"}, 5},
	    {{"2", "5", "OK"}, 125},
	    {{"<-", "<-", "OK"}, 1},
	    {{"<-", "0", "7", "OK"}, 7},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::PrintToString(c.keys));
		IntegerInput* dialog = OpenKeypad();
		ASSERT_NE(dialog, nullptr);
		window->Lock();
		window->ResizeTo(600, 450);
		window->Unlock();
		ASSERT_TRUE(Type(dialog, c.keys));
		ASSERT_TRUE(WaitUntilClosed());
		EXPECT_EQ(masterinput.load(), nullptr);
		EXPECT_EQ(window->mxCon->matrix_dimension, c.dimension);
		EXPECT_EQ(window->mxCon->square_size, 70);
		EXPECT_EQ(window->Bounds().Width(), 500);
		EXPECT_EQ(window->Bounds().Height(), 400);
		// The slider follows the new grid's cells.
		EXPECT_EQ(window->matrixcontrol->Value(), 70);
		ASSERT_NE(window->ScrollControl, nullptr);
		EXPECT_EQ(static_cast<void*>(window->ScrollControl->anyview), window->mxCon);
	}
	Screenshot(window, "keypad-resized");
}

// A new size gives a new start matrix: the title no longer names the file the old one came from.
TEST_F(KivrelKeypad, ANewSizeTakesTheFileNameOffTheTitle)
{
	IntegerInput* dialog = OpenKeypad();
	ASSERT_NE(dialog, nullptr);
	window->Lock();
	window->ShowFileName("opened.kivrel");
	std::string before = window->Title();
	window->Unlock();
	EXPECT_NE(before, "Kivrel");
	ASSERT_TRUE(Type(dialog, {"<-", "4", "OK"}));
	ASSERT_TRUE(WaitUntilClosed());
	window->Lock();
	std::string after = window->Title();
	window->Unlock();
	EXPECT_EQ(after, "Kivrel");
}

TEST_F(KivrelKeypad, ANumberTooLargeToBuildIsRefusedAndTheDialogStaysOpen)
{
	IntegerInput* dialog = OpenKeypad();
	ASSERT_NE(dialog, nullptr);
	MatrixControl* grid = window->mxCon;
	ASSERT_TRUE(Type(dialog, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
	EXPECT_STREQ(dialog->buf->String(), "100000000000");
	Type(dialog, {"OK"});
	BAlert* box = WaitForBox("ErrorBox");
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(BoxText(box), "A matrix can have at most 500 rows and columns.");
	ASSERT_TRUE(Answer(box, "I am warned", "ErrorBox"));
	EXPECT_EQ(masterinput.load(), dialog);
	EXPECT_EQ(window->mxCon, grid);
	EXPECT_EQ(window->mxCon->matrix_dimension, 3);
	// The dialog still works: the largest size is accepted.
	for (int i = 0; i < 12; i++)
		ASSERT_TRUE(Type(dialog, {"<-"}));
	ASSERT_TRUE(Type(dialog, {"5", "0", "0"}));
	// Building 500 × 500 can outlast the driver's wait for quiet after a click under load, so
	// the click's own wait does not count: the grid's size does.
	Press(Key(dialog, "OK"));
	ASSERT_TRUE(kivrel_test::WaitUntil([&] { return DimensionOf(window) == 500; },
	                                   std::chrono::seconds(90)));
	ASSERT_TRUE(WaitUntilClosed());
}

// Escape is the way out that keeps the matrix: the grid, its entries and its mode stay as they
// were, and the mode switch shows that mode again.
TEST_F(KivrelKeypad, EscapeLeavesTheKeypadAndKeepsTheMatrixAndItsMode)
{
	for (bool switched : {false, true}) {
		SCOPED_TRACE(switched ? "moving rows" : "entering values");
		window = Front();
		ASSERT_NE(window, nullptr);
		if (switched) {
			ASSERT_TRUE(Press(window->TCBs7));
		}
		ASSERT_TRUE(window->Lock());
		int32 switchBefore = window->TCBs7->Value();
		MatrixControl* grid = window->mxCon;
		bool modeBefore = grid->DataEnterMode;
		grid->float_matrix[4] = -4.5f;
		window->Unlock();

		IntegerInput* dialog = OpenKeypad();
		ASSERT_NE(dialog, nullptr);
		ASSERT_TRUE(Type(dialog, {"7"}));
		ASSERT_TRUE(TestDriver::TypeKey("\x1b"));
		ASSERT_TRUE(WaitUntilClosed());
		EXPECT_EQ(masterinput.load(), nullptr);
		ASSERT_TRUE(window->Lock());
		EXPECT_EQ(window->mxCon, grid);
		EXPECT_EQ(grid->matrix_dimension, 3);
		EXPECT_EQ(grid->float_matrix[4], -4.5f);
		EXPECT_EQ(grid->DataEnterMode, modeBefore);
		EXPECT_EQ(window->TCBs7->Value(), switchBefore);
		window->Unlock();
	}
}

TEST_F(KivrelKeypad, TheKeysNeverReachTheApplicationsDispatcher)
{
	IntegerInput* dialog = OpenKeypad();
	ASSERT_NE(dialog, nullptr);
	EXPECT_NE(dialog->AnyMessageHandler, anyH);
	EXPECT_STREQ(dialog->AnyMessageHandler->HandlerName, "One good fellow");
	// Key "1" sends the code of "Quit" and key "2" that of "New": neither may act as such.
	ASSERT_TRUE(Type(dialog, {"1", "2"}));
	EXPECT_EQ(TestDriver::FindWindow("YesNoBox"), nullptr);
	EXPECT_EQ(MainWindows().size(), 1u);
	EXPECT_STREQ(dialog->buf->String(), "112");
	// While the dialog is open, the main window takes no clicks.
	ASSERT_TRUE(Press(window->TCBb3));
	EXPECT_EQ(masterinput.load(), dialog);
	ASSERT_TRUE(Type(dialog, {"OK"}));
	ASSERT_TRUE(WaitUntilClosed());
	EXPECT_EQ(window->mxCon->matrix_dimension, 112);
}

// The dialog is modal: while it is open, no main window takes a close gesture, so the window that
// "OK" sends to cannot go.
TEST_F(KivrelKeypad, WhileTheKeypadIsOpenNoMainWindowTakesACloseGesture)
{
	Front()->PostMessage(CONST_NewMatrix);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	IntegerInput* dialog = OpenKeypad();
	ASSERT_NE(dialog, nullptr);
	for (KivrelWin* main : MainWindows())
		ASSERT_TRUE(TestDriver::PressCloseBox(main));
	EXPECT_EQ(MainWindows().size(), 2u);
	EXPECT_EQ(MainWindowRegistry::Count(), 2);
	EXPECT_EQ(masterinput.load(), dialog);
	ASSERT_TRUE(Type(dialog, {"<-", "4", "OK"}));
	ASSERT_TRUE(WaitUntilClosed());
	EXPECT_EQ(window->mxCon->matrix_dimension, 4);
	// Once it is closed, the windows close again; the new size is a change, which the window
	// asks about first.
	ASSERT_TRUE(TestDriver::PressCloseBox(window));
	BAlert* question = WaitForBox("Unsaved changes");
	ASSERT_NE(question, nullptr);
	ASSERT_TRUE(Answer(question, "Discard", "Unsaved changes"));
	EXPECT_EQ(MainWindows().size(), 1u);
}

// A main window that goes anyway (here told to quit by a message) takes its keypad with it, and
// the other window's keypad works on.
TEST_F(KivrelKeypad, AMainWindowThatGoesTakesItsKeypadWithIt)
{
	Front()->PostMessage(CONST_NewMatrix);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	IntegerInput* dialog = OpenKeypad();
	ASSERT_NE(dialog, nullptr);
	KivrelWin* going = window;
	going->PostMessage(B_QUIT_REQUESTED);
	ASSERT_TRUE(WaitUntilClosed());
	ASSERT_EQ(MainWindows().size(), 1u);
	EXPECT_EQ(masterinput.load(), nullptr);
	MainWindows().front()->Activate(true);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	dialog = OpenKeypad();
	ASSERT_NE(dialog, nullptr);
	EXPECT_NE(window, going);
	ASSERT_TRUE(Type(dialog, {"<-", "6", "OK"}));
	ASSERT_TRUE(WaitUntilClosed());
	EXPECT_EQ(window->mxCon->matrix_dimension, 6);
}

TEST_F(KivrelKeypad, TheWindowManagerCannotCloseTheKeypad)
{
	IntegerInput* dialog = OpenKeypad();
	ASSERT_NE(dialog, nullptr);
	EXPECT_NE(dialog->Flags() & B_NOT_CLOSABLE, 0u);
	ASSERT_TRUE(TestDriver::PressCloseBox(dialog));
	EXPECT_EQ(masterinput.load(), dialog);
	EXPECT_NE(TestDriver::FindWindow("Eine Ganzzahl bitte:"), nullptr);
	ASSERT_TRUE(Type(dialog, {"OK"}));
	ASSERT_TRUE(WaitUntilClosed());
	EXPECT_EQ(window->mxCon->matrix_dimension, 1);
}

TEST_F(KivrelKeypad, TheKeyboardTypesDigitsBackspaceAndEnter)
{
	const std::string backspace(1, static_cast<char>(B_BACKSPACE));
	const std::string enter(1, static_cast<char>(B_ENTER));
	struct Case {
		std::vector<std::string> keys;
		const char* shown;
		int dimension;
	};
	const Case cases[] = {
	    {{"2", "5"}, "125", 125},
	    {{backspace, "0", "7"}, "7", 7},
	    {{backspace, "9", "x", "+"}, "9", 9},
	    {{"3", backspace}, "1", 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::PrintToString(c.keys));
		IntegerInput* dialog = OpenKeypad();
		ASSERT_NE(dialog, nullptr);
		ASSERT_TRUE(TypeOnKeyboard(c.keys));
		EXPECT_STREQ(dialog->buf->String(), c.shown);
		ASSERT_TRUE(TypeOnKeyboard({enter}));
		ASSERT_TRUE(WaitUntilClosed());
		EXPECT_EQ(window->mxCon->matrix_dimension, c.dimension);
	}
}

// The display strip as drawn: the pixels under its text, where the number is shown.
std::vector<uint32> DisplayPixels(IntegerInput* dialog)
{
	std::vector<uint32> pixels;
	for (float y = 2; y < 30; y++) {
		for (float x = 2; x < 90; x++) {
			rgb_color c = TestDriver::PixelAt(dialog, BPoint(x, y));
			pixels.push_back(static_cast<uint32>(c.red) << 16 | static_cast<uint32>(c.green) << 8 |
			                 c.blue);
		}
	}
	return pixels;
}

// The display shows the number "OK" would send: a leading zero is gone as soon as a digit
// follows it, by mouse and by keyboard alike.
TEST_F(KivrelKeypad, TheDisplayNeverShowsALeadingZeroBeforeADigit)
{
	IntegerInput* dialog = OpenKeypad();
	ASSERT_NE(dialog, nullptr);
	ASSERT_TRUE(Type(dialog, {"<-", "7"}));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	const std::vector<uint32> seven = DisplayPixels(dialog);
	ASSERT_TRUE(Type(dialog, {"<-", "0", "7"}));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_STREQ(dialog->buf->String(), "7");
	EXPECT_TRUE(DisplayPixels(dialog) == seven) << "the display does not show 7 alone";
	ASSERT_TRUE(Type(dialog, {"<-"}));
	ASSERT_TRUE(TypeOnKeyboard({"0", "7"}));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_TRUE(DisplayPixels(dialog) == seven) << "the display does not show 7 alone";
	Screenshot(dialog, "keypad-after-zero-seven");
	ASSERT_TRUE(Type(dialog, {"<-", "OK"}));
	ASSERT_TRUE(WaitUntilClosed());
}

// A clicked key takes no focus, so no ring stays on it; typing still goes to the keypad.
TEST_F(KivrelKeypad, AClickedKeyKeepsNoFocus)
{
	IntegerInput* dialog = OpenKeypad();
	ASSERT_NE(dialog, nullptr);
	ASSERT_TRUE(Type(dialog, {"5"}));
	dialog->Lock();
	BView* focus = dialog->CurrentFocus();
	dialog->Unlock();
	EXPECT_EQ(focus, nullptr);
	Screenshot(dialog, "keypad-after-a-click");
	ASSERT_TRUE(TypeOnKeyboard({"2"}));
	EXPECT_STREQ(dialog->buf->String(), "152");
	ASSERT_TRUE(Type(dialog, {"<-", "<-", "OK"}));
	ASSERT_TRUE(WaitUntilClosed());
}

} // namespace
