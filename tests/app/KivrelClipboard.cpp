// The matrix and the result through the clipboard: copied as tab-separated rows that read back
// to the same bits, pasted from spreadsheets, editors and kivrel-det's text, and refused with a
// box that names the problem while the matrix stays as it was.
#include <Clipboard.h>
#include <MatrixReading.h>

#include <bit>
#include <cfloat>
#include <cstdint>

#include "KivrelTesting.h"

using namespace kivrel_app_test;

namespace {

// Starts the application for each test and gives the tests direct access to the clipboard and to a
// window's grid, so that what they set up and check does not depend on the copying and pasting
// under test.
class KivrelClipboard : public KivrelApp {
protected:
	void SetUp() override { Launch(); }

	// Clear drops what the clipboard held before, and Commit makes the new text visible to others;
	// both need the lock. The text goes in without a terminating zero. A failed ASSERT leaves only
	// this helper, not the test that called it.
	static void SetClipboard(const std::string& text)
	{
		ASSERT_TRUE(be_clipboard->Lock());
		be_clipboard->Clear();
		be_clipboard->Data()->AddData("text/plain", B_MIME_TYPE, text.data(),
		                              static_cast<ssize_t>(text.size()));
		be_clipboard->Commit();
		be_clipboard->Unlock();
	}

	// Returns an empty string when the lock fails as well as when there is no text. The text is
	// copied before Unlock, because the data pointer belongs to the clipboard's message.
	static std::string Clipboard()
	{
		std::string text;
		if (!be_clipboard->Lock())
			return text;
		const void* data = nullptr;
		ssize_t size = 0;
		if (be_clipboard->Data()->FindData("text/plain", B_MIME_TYPE, &data, &size) == B_OK)
			text.assign(static_cast<const char*>(data), static_cast<size_t>(size));
		be_clipboard->Unlock();
		return text;
	}

	// Puts a whole matrix into the window without typing. The entries are copied unchecked, so
	// there must be n * n of them: 9 for n = 3.
	static void SetMatrix(KivrelWin* window, int n, float coefficient,
	                      const std::vector<float>& entries)
	{
		struct Values {
			float coefficient;
			const std::vector<float>* entries;
		} values{coefficient, &entries};
		// The lambda captures nothing, so the values reach it through the data pointer. They live
		// on this function's stack and are valid only until it returns.
		window->ReplaceGrid(
		    n, 70,
		    [](MatrixControl* grid, void* data) {
			    auto* wanted = static_cast<Values*>(data);
			    grid->Koeffizient = wanted->coefficient;
			    std::copy(wanted->entries->begin(), wanted->entries->end(), grid->float_matrix);
		    },
		    &values);
	}

	// Under the window's lock: the window's own thread replaces grids.
	static std::vector<uint32_t> EntryBits(KivrelWin* window, int* dimension = nullptr,
	                                       float* coefficient = nullptr)
	{
		// Bits are compared instead of floats because -0 equals 0 as a float but differs in its
		// sign bit. When the lock fails the vector stays empty, which matches no matrix, and the
		// caller's dimension and coefficient keep their values.
		std::vector<uint32_t> bits;
		if (!window->Lock())
			return bits;
		MatrixControl* grid = window->mxCon;
		for (int i = 0; i < grid->matrix_dimension * grid->matrix_dimension; i++)
			bits.push_back(std::bit_cast<uint32_t>(grid->float_matrix[i]));
		if (dimension != nullptr)
			*dimension = grid->matrix_dimension;
		if (coefficient != nullptr)
			*coefficient = grid->Koeffizient;
		window->Unlock();
		return bits;
	}

	static std::vector<uint32_t> Bits(const std::vector<float>& values)
	{
		std::vector<uint32_t> bits;
		for (float value : values)
			bits.push_back(std::bit_cast<uint32_t>(value));
		return bits;
	}

	// Searches the first menu of the window's menu bar; null when that has no submenu or no item
	// with exactly this label.
	static BMenuItem* MatrixMenuItem(KivrelWin* window, const char* label)
	{
		BMenu* menu = window->MainFrameMenu->ItemAt(0)->Submenu();
		for (int32 i = 0; menu != nullptr && i < menu->CountItems(); i++) {
			if (std::string(menu->ItemAt(i)->Label()) == label)
				return menu->ItemAt(i);
		}
		return nullptr;
	}
};

TEST_F(KivrelClipboard, CopyFromTheMenuOrWithCtrlOrAltCGivesRowsThatPasteBackToTheSameBits)
{
	KivrelWin* window = Front();
	// Values that a careless conversion would spoil: fractions without an exact binary form, the
	// sign of zero, the largest float, the smallest positive one and 2^24. The expected text gives
	// each just enough digits to read back the same, such as 0.33333334 for 1/3.
	const std::vector<float> entries = {0.1f,     1.0f / 3, -0.0f, FLT_MAX, 1e-45f,
	                                    -2.5e-7f, 16777216, 7,     -1};
	SetMatrix(window, 3, -2, entries);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());

	BMenuItem* copy = MatrixMenuItem(window, "Copy");
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->ShortcutLabel(), "Alt+C");
	const std::string expected = "0.1\t0.33333334\t-0\n3.4028235e+38\t1e-45\t-2.5e-07\n"
	                             "16777216\t7\t-1\n";
	struct Way {
		const char* name;
		uint32 modifiers;
	};
	for (Way way : {Way{"Ctrl", B_CONTROL_KEY}, Way{"Alt, as the menu shows it", B_COMMAND_KEY}}) {
		SCOPED_TRACE(way.name);
		// Overwritten before each way of copying, so that a copy that does nothing cannot pass on
		// the text left by the one before.
		SetClipboard("nothing yet");
		ASSERT_TRUE(TestDriver::TypeKey("c", way.modifiers));
		EXPECT_EQ(Clipboard(), expected);
	}
	SetClipboard("nothing yet");
	// Posts the menu item's own message, so the item is tested along with the command it carries.
	window->PostMessage(copy->Message());
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(Clipboard(), expected);

	// Into a new window's 3 × 3 grid: every bit comes back, and the coefficient is 1.
	window->PostMessage(CONST_NewMatrix);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	KivrelWin* other = Front();
	ASSERT_NE(other, window);
	ASSERT_TRUE(TestDriver::TypeKey("v", B_CONTROL_KEY));
	int dimension = 0;
	float coefficient = 0;
	EXPECT_EQ(EntryBits(other, &dimension, &coefficient), Bits(entries));
	EXPECT_EQ(dimension, 3);
	EXPECT_EQ(coefficient, 1);
}

TEST_F(KivrelClipboard, PastedTextReplacesTheMatrixAndASquareOfAnotherSizeTakesThatSize)
{
	KivrelWin* window = Front();
	// The coefficient starts at 4, so finding 1 after the first paste shows that pasting resets
	// it.
	SetMatrix(window, 3, 4, std::vector<float>(9, 8.0f));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	BMenuItem* paste = MatrixMenuItem(window, "Paste");
	ASSERT_NE(paste, nullptr);
	EXPECT_EQ(paste->ShortcutLabel(), "Alt+V");
	struct Case {
		const char* name;
		std::string text;
		int dimension;
		std::vector<float> entries;
	};
	// The cases run in the same window one after another, taking the grid from 3 to 2 to 4. They
	// also cover CR LF line ends, a comment line and the typographic minus U+2212, which must read
	// as -4.
	const Case cases[] = {
	    {"a spreadsheet's cells, same size",
	     "1\t2\t3\r\n4\t5\t6\r\n7\t8\t9\r\n",
	     3,
	     {1, 2, 3, 4, 5, 6, 7, 8, 9}},
	    {"kivrel-det's text, smaller", "# zwei mal zwei\n2 1\n1 2\n", 2, {2, 1, 1, 2}},
	    {"an editor's commas, larger",
	     "1,0,0,0\n0,2,0,0\n0,0,3,0\n0,0,0,\u22124\n",
	     4,
	     {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, -4}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		SetClipboard(c.text);
		ASSERT_TRUE(TestDriver::TypeKey("v", B_CONTROL_KEY));
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
		int dimension = 0;
		float coefficient = 0;
		EXPECT_EQ(EntryBits(window, &dimension, &coefficient), Bits(c.entries));
		EXPECT_EQ(dimension, c.dimension);
		EXPECT_EQ(coefficient, 1);
	}
	// The pastes changed the grid in place: no further window was opened and no refusal was shown.
	EXPECT_EQ(MainWindows().size(), 1u);
	EXPECT_EQ(TestDriver::FindWindow("ErrorBox"), nullptr);
	Screenshot(window, "pasted-4x4");
}

TEST_F(KivrelClipboard, TextThatIsNoSquareMatrixGetsABoxNamingTheLineAndNothingChanges)
{
	KivrelWin* window = Front();
	const std::vector<float> entries = {1, 2, 3, 4};
	SetMatrix(window, 2, 3, entries);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	// 501 rows, one past the limit of 500. The rows hold one number each, so the text is no square
	// either, but the box must name the limit.
	std::string tooMany;
	for (int row = 0; row < 501; row++)
		tooMany += "1\n";
	struct Case {
		std::string text;
		std::string box;
	};
	// A comma between digits is refused in 1,5 beside a tab, while the rows of commas alone in the
	// test above are taken as separated numbers. Text without numbers and an empty clipboard text
	// get messages of their own.
	const Case cases[] = {
	    {"1\t2\n3\n", "The clipboard's text is no square matrix, so nothing was pasted: line 2 "
	                  "has 1 number and the first row 2: every row of a matrix is as long."},
	    {"1;2\n3;vier\n",
	     "The clipboard's text is no square matrix, so nothing was pasted: line 2: 'vier' is not "
	     "a number."},
	    {"1,5\t2\n3\t4\n", "The clipboard's text is no square matrix, so nothing was pasted: line "
	                       "1: '1,5' has a comma between digits, which may be a decimal comma or "
	                       "a separator: write decimal points, and commas only between numbers."},
	    {tooMany, "The clipboard's text is no square matrix, so nothing was pasted: more than 500 "
	              "rows, the most Kivrel takes."},
	    {"# nur ein Kommentar\n", "The clipboard's text holds no numbers, so nothing was pasted."},
	    {"", "The clipboard holds no text, so nothing was pasted."},
	};
	// The matrix is set once, before the loop, so a refusal that changed it would also show in the
	// cases after it. Each box is answered before the next paste.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.box);
		SetClipboard(c.text);
		ASSERT_TRUE(TestDriver::TypeKey("v", B_CONTROL_KEY));
		BAlert* box = WaitForBox("ErrorBox");
		ASSERT_NE(box, nullptr);
		EXPECT_EQ(BoxText(box), c.box);
		ASSERT_TRUE(Answer(box, "I am warned", "ErrorBox"));
		int dimension = 0;
		float coefficient = 0;
		EXPECT_EQ(EntryBits(window, &dimension, &coefficient), Bits(entries));
		EXPECT_EQ(dimension, 2);
		EXPECT_EQ(coefficient, 3);
	}
}

TEST_F(KivrelClipboard, TheResultBoxCopiesTheValueAtFullPrecision)
{
	KivrelWin* window = Front();
	// The determinant is 0.1 · 0.7 - 0.2 · 0.3, about 0.01. Floats hold none of these entries
	// exactly, so the full value has more digits than the 0.010 that three decimals show.
	SetMatrix(window, 2, 1, {0.1f, 0.2f, 0.3f, 0.7f});
	ASSERT_TRUE(Press(window->TCBb6));
	BAlert* box = WaitForBox("OKBox");
	ASSERT_NE(box, nullptr);
	Screenshot(box, "result-box-copy");
	ASSERT_TRUE(Answer(box, "Copy", "OKBox"));
	float result = 0;
	// The grid's own result is the reference, read under the window's lock like the entries in
	// EntryBits.
	ASSERT_TRUE(window->Lock());
	bool complete = window->mxCon->CompleteResult(&result);
	window->Unlock();
	ASSERT_TRUE(complete);
	// The copied text is read back as a matrix of one entry, so the comparison is between bits and
	// does not depend on how the number is written.
	MatrixReading back = ReadMatrixText(Clipboard());
	ASSERT_EQ(back.refusal, "");
	ASSERT_EQ(back.entries.size(), 1u);
	EXPECT_EQ(std::bit_cast<uint32_t>(back.entries[0]), std::bit_cast<uint32_t>(result))
	    << Clipboard();
	// More than the box's three decimals.
	EXPECT_GT(Clipboard().size(), 5u) << Clipboard();
}

} // namespace
