// A text field edits one line of UTF-8 text with the keys and the mouse, copies and pastes, and
// sends its message on Enter.
#include <TextControl.h>

#include "ControlTesting.h"

using namespace control_testing;

namespace {

// Drives a BTextControl through simulated keys and mouse actions, then checks its text, caret,
// selection, drawn pixels and the messages its window received. The fixture gives each test a new
// window with an empty, focused field. Type sends keys through TestDriver, and Text and the other
// accesses through Locked reach the field under the window's lock, since the window runs in its
// own thread. Message codes gather in the window and are compared in order.
constexpr uint32 kEntered = 7, kModified = 8;

struct Key {
	std::string bytes;
	uint32 modifiers = 0;
};

// Takes one byte, enough for ASCII and the key constants. A character such as "ä" is two bytes in
// UTF-8, so the tables write it as a braced string instead.
Key K(char byte, uint32 modifiers = 0)
{
	return Key{std::string(1, byte), modifiers};
}

class TextControlEdit : public ControlTest {
protected:
	void SetUp() override
	{
		ControlTest::SetUp();
		window = MakeWindow(400, 100);
		field =
		    new BTextControl(BRect(10, 20, 309, 45), "name", "Name:", "", new BMessage(kEntered));
		// The window owns the field from here on, so the fixture keeps a plain pointer and does
		// not delete it.
		window->AddChild(field);
		ShowAndSettle(window);
		Locked(window, [&] { field->MakeFocus(true); });
	}
	void Type(const std::vector<Key>& keys)
	{
		// A failed assertion here leaves Type but not the test that called it, which goes on to
		// its own checks.
		for (const Key& key : keys)
			ASSERT_TRUE(TestDriver::TypeKey(key.bytes.c_str(), key.modifiers));
	}
	std::string Text()
	{
		std::string text;
		// Copies the text while the lock is held; a pointer from Text() could go stale once the
		// lock is released.
		Locked(window, [&] { text = field->Text(); });
		return text;
	}

	CommandWindow* window = nullptr;
	BTextControl* field = nullptr;
};

TEST_F(TextControlEdit, KeysEditTheTextAtTheCaret)
{
	const uint32 shift = B_SHIFT_KEY, control = B_CONTROL_KEY;
	struct Case {
		const char* what;
		std::vector<Key> keys;
		std::string text;
	};
	// In "copy and paste", End drops the selection before the paste, so "ab" is added after "ab";
	// without it the paste would replace the selected text. In "cut and paste" the field is empty
	// after the cut, "z" is typed, and "xy" lands behind it.
	const Case cases[] = {
	    {"typing inserts at the caret",
	     {K('a'), K('b'), K('c'), K(B_LEFT_ARROW), K(B_LEFT_ARROW), K('X')},
	     "aXbc"},
	    {"Delete takes the character after the caret",
	     {K('a'), K('b'), K(B_HOME), K(B_DELETE)},
	     "b"},
	    {"Backspace takes a whole UTF-8 character", {K('a'), {"ä"}, {"€"}, K(B_BACKSPACE)}, "aä"},
	    {"Shift with the arrows selects, Backspace erases the selection",
	     {K('a'), K('b'), K('c'), K(B_LEFT_ARROW, shift), K(B_LEFT_ARROW, shift), K(B_BACKSPACE)},
	     "a"},
	    {"typing replaces the selection from Shift+Home",
	     {K('a'), K('b'), K(B_HOME, shift), {"Ö"}},
	     "Ö"},
	    {"copy and paste",
	     {K('a'), K('b'), K(B_HOME), K(B_END, shift), K('c', control), K(B_END), K('v', control)},
	     "abab"},
	    {"cut and paste",
	     {K('x'), K('y'), K('a', control), K('x', control), K('z'), K('v', control)},
	     "zxy"},
	    {"Backspace at the start and Delete at the end change nothing",
	     {K('q'), K(B_DELETE), K(B_HOME), K(B_BACKSPACE)},
	     "q"},
	    {"bytes that are no UTF-8 and control characters are left out",
	     {{"\xff"}, {"\xc3"}, K('k'), K(0x07)},
	     "k"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// The cases share one field, so the text of the last one has to go first. The clipboard is
		// not reset, which is why each case that pastes copies or cuts beforehand.
		Locked(window, [&] { field->SetText(""); });
		Type(c.keys);
		EXPECT_EQ(Text(), c.text);
	}
	// No modification message is set and Enter is not pressed, so all these edits must reach the
	// window as no message at all.
	EXPECT_TRUE(window->Codes().empty());
}

TEST_F(TextControlEdit, EnterSendsTheMessageAndEachChangeTheModificationMessage)
{
	Locked(window, [&] { field->SetModificationMessage(new BMessage(kModified)); });
	// Two digits make two modification messages; the arrow moves the caret without changing the
	// text and adds none.
	Type({K('4'), K('2'), K(B_LEFT_ARROW)});
	const char enter[] = {B_ENTER, 0};
	ASSERT_TRUE(TestDriver::TypeKey(enter));
	EXPECT_EQ(window->Codes(), (std::vector<uint32>{kModified, kModified, kEntered}));
	EXPECT_EQ(Text(), "42");
	Screenshot(window, "text-control-focused");
}

TEST_F(TextControlEdit, TheMouseSetsTheCaretAndSelects)
{
	Locked(window, [&] { field->SetText("selected words"); });
	BRect text = field->TextFrame();
	float middle = (text.top + text.bottom) / 2;
	float start = text.left + 4;
	float end = start + be_plain_font->StringWidth("selected words");
	ASSERT_TRUE(TestDriver::Click(TestDriver::OnScreen(field, BPoint(start + 1, middle))));
	EXPECT_EQ(field->CaretOffset(), 0);
	ASSERT_TRUE(TestDriver::Drag(
	    TestDriver::OnScreen(field, BPoint(end + 30, middle)),
	    TestDriver::OnScreen(field,
	                         BPoint(start + be_plain_font->StringWidth("selected "), middle))));
	// The drag starts right of the text, which counts as its end, 14, and stops after "selected ",
	// at 9. The selection is reported in ascending order although it was made backwards.
	int32 from = -1, to = -1;
	field->GetSelection(&from, &to);
	EXPECT_EQ(from, 9);
	EXPECT_EQ(to, 14);
	Screenshot(window, "text-control-selection");
	// Shift with a click extends from the anchor.
	ASSERT_TRUE(TestDriver::MoveMouse(TestDriver::OnScreen(field, BPoint(start, middle))));
	ASSERT_TRUE(TestDriver::PressMouse(TestDriver::OnScreen(field, BPoint(start, middle))));
	ASSERT_TRUE(TestDriver::ReleaseMouse(TestDriver::OnScreen(field, BPoint(start, middle))));
	// The plain press put the caret at 0 and dropped the old selection. Shift+End then selects the
	// whole text, and the typed character replaces it.
	Type({K(B_END, B_SHIFT_KEY), K('!')});
	EXPECT_EQ(Text(), "!");
}

TEST_F(TextControlEdit, ALongTextScrollsToKeepTheCaretInSight)
{
	std::string many(80, 'w');
	Locked(window, [&] { field->SetText(many.c_str()); });
	Type({K('Z')});
	Screenshot(window, "text-control-scrolled");
	// The caret, after the last character, is drawn inside the field.
	BRect text = field->Frame();
	bool caretSeen = false;
	// Looks through ten columns near the right edge for a dark pixel at mid height, so the test
	// does not depend on the caret's exact column.
	for (float x = text.right - 12; x < text.right - 2; x++)
		caretSeen |= TestDriver::PixelAt(window, BPoint(x, (text.top + text.bottom) / 2)).red < 60;
	EXPECT_TRUE(caretSeen);
}

} // namespace
