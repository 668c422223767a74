// Undo and redo in the application: the Matrix menu's items with their shortcuts, the keys as
// users type them, and the steps that only the application makes (a new size from the keypad,
// a calculation's reordering).
#include <InterfaceDefs.h>

#include <algorithm>

#include "KivrelCommand.h"
#include "KivrelTesting.h"

using namespace kivrel_app_test;

namespace {

using Matrix = std::vector<float>;

const Matrix kStart = {0, 1, 2, 3, 4, 5, 6, 7, 8};
const Matrix kCleared(9, 0);

class KivrelUndo : public KivrelApp {
protected:
	void SetUp() override { Launch(); }

	// Read under the window's lock: its thread changes the grid.
	static Matrix EntriesOf(KivrelWin* window)
	{
		Matrix entries;
		if (!window->Lock())
			return entries;
		int n = window->mxCon->matrix_dimension;
		entries.assign(window->mxCon->float_matrix, window->mxCon->float_matrix + n * n);
		window->Unlock();
		return entries;
	}

	static float CoefficientOf(KivrelWin* window)
	{
		if (!window->Lock())
			return 0;
		float coefficient = window->mxCon->Koeffizient;
		window->Unlock();
		return coefficient;
	}
};

TEST_F(KivrelUndo, TheMatrixMenuHasUndoAndRedoWithTheirShortcuts)
{
	KivrelWin* window = Front();
	ASSERT_TRUE(window->Lock());
	BMenu* matrix = window->MainFrameMenu->ItemAt(0)->Submenu();
	ASSERT_NE(matrix, nullptr);
	BMenuItem* undo = matrix->FindItem("Undo");
	BMenuItem* redo = matrix->FindItem("Redo");
	ASSERT_NE(undo, nullptr);
	ASSERT_NE(redo, nullptr);
	EXPECT_EQ(undo->Message()->what, CONST_Undo);
	EXPECT_EQ(redo->Message()->what, CONST_Redo);
	EXPECT_EQ(undo->ShortcutLabel(), "Alt+Z");
	EXPECT_EQ(redo->ShortcutLabel(), "Shift+Alt+Z");
	window->Unlock();
}

TEST_F(KivrelUndo, TheKeysUndoAndRedoAClearAsTheMenuDoes)
{
	KivrelWin* window = Front();
	window->PostMessage(CONST_Clear);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	ASSERT_EQ(EntriesOf(window), kCleared);
	struct Key {
		const char* name;
		const char* bytes;
		uint32 modifiers;
		const Matrix& after;
	};
	const Key keys[] = {
	    {"Ctrl+Z", "z", B_CONTROL_KEY, kStart},
	    {"Ctrl+Shift+Z", "z", B_CONTROL_KEY | B_SHIFT_KEY, kCleared},
	    {"Ctrl+Z again", "z", B_CONTROL_KEY, kStart},
	    {"Ctrl+Y", "y", B_CONTROL_KEY, kCleared},
	    {"Alt+Z", "z", B_COMMAND_KEY, kStart},
	    {"Shift+Alt+Z", "z", B_COMMAND_KEY | B_SHIFT_KEY, kCleared},
	    {"Ctrl+Y with nothing to redo", "y", B_CONTROL_KEY, kCleared},
	};
	for (const Key& key : keys) {
		SCOPED_TRACE(key.name);
		ASSERT_TRUE(TestDriver::TypeKey(key.bytes, key.modifiers));
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
		EXPECT_EQ(EntriesOf(window), key.after);
	}
	// A chord is a command, never typing: the cell's buffer took no "z" or "y".
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(std::string(window->mxCon->edit->String()).find_first_of("zy"), std::string::npos);
	window->Unlock();
	window->PostMessage(CONST_Undo);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(EntriesOf(window), kStart);
	window->PostMessage(CONST_Redo);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(EntriesOf(window), kCleared);
}

// The keypad gives a new grid of another size; Undo brings the old matrix back, size and all.
TEST_F(KivrelUndo, ANewSizeFromTheKeypadIsOneStep)
{
	KivrelWin* window = Front();
	window->PostMessage(CONST_MirrorMajor);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	Matrix mirrored = EntriesOf(window);
	ASSERT_TRUE(Press(window->TCBb3));
	ASSERT_TRUE(kivrel_test::WaitUntil([] {
		IntegerInput* dialog = masterinput;
		return dialog != nullptr && dialog->IsActive();
	}));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	// The keypad shows 1 to begin with.
	for (const char* key : {"\b", "5", "\n"})
		ASSERT_TRUE(TestDriver::TypeKey(key));
	ASSERT_TRUE(kivrel_test::WaitUntil([&] { return EntriesOf(window).size() == 25u; }));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	window->PostMessage(CONST_Undo);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(EntriesOf(window), mirrored);
	window->PostMessage(CONST_Undo);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(EntriesOf(window), kStart);
	window->PostMessage(CONST_Redo);
	window->PostMessage(CONST_Redo);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(EntriesOf(window).size(), 25u);
	Screenshot(window, "undo-redo-new-size");
}

// The calculation moves the rows with the most zeros to the top, negating the coefficient for
// each exchange; all of that is one step.
TEST_F(KivrelUndo, ACalculationsReorderingIsOneStep)
{
	KivrelWin* window = Front();
	const Matrix start = {1, 2, 3, 4, 5, 6, 0, 0, 9};
	Matrix wanted = start;
	window->ReplaceGrid(
	    3, 70,
	    [](MatrixControl* grid, void* data) {
		    const auto& entries = *static_cast<Matrix*>(data);
		    std::copy(entries.begin(), entries.end(), grid->float_matrix);
	    },
	    &wanted);
	ASSERT_TRUE(Press(window->TCBb6));
	BAlert* box = WaitForBox("OKBox");
	ASSERT_NE(box, nullptr);
	ASSERT_TRUE(Answer(box, "OK", "OKBox"));
	ASSERT_NE(EntriesOf(window), start);
	window->PostMessage(CONST_Undo);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(EntriesOf(window), start);
	EXPECT_EQ(CoefficientOf(window), 1);
}

} // namespace
