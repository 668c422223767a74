// The save panel sends its message with the chosen folder and the typed name added, and refuses
// names that would not make a file inside that folder.
#include "FilePanelTesting.h"

#include <Button.h>
#include <Directory.h>
#include <TextControl.h>

using namespace file_panel_testing;

namespace {

class FilePanelSave : public FilePanelTest {
protected:
	bool SaveEnabled()
	{
		// Stays false if the window can't be locked, because Locked then returns without running
		// the lambda.
		bool enabled = false;
		Locked([&] { enabled = dynamic_cast<BButton*>(View("default"))->IsEnabled(); });
		return enabled;
	}
};

// Follows a save from start to end: enter a folder, set a name, press the button, then check that
// the caller's own field came back beside the added "directory" and "name".
TEST_F(FilePanelSave, SendsItsMessageWithTheChosenFolderAndTheName)
{
	ShowPanel(B_SAVE_PANEL, false);
	// Just the address matters: it has to come back unchanged in the message.
	int marker = 0;
	BMessage save('SAVE');
	save.AddPointer("MatrixControl", &marker);
	panel->SetMessage(&save);
	save.what = 'GONE'; // the panel kept a copy

	// The double click enters Alpha, so the save must name that folder and not the one the panel
	// started in.
	ASSERT_TRUE(DoubleClick(RowPoint("Alpha")));
	panel->SetSaveText("matrix one");
	// SetSaveText is settled before the button is read, so that its state reflects the new name.
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_TRUE(SaveEnabled());
	Screenshot(window, "file-panel-save");
	ASSERT_TRUE(TestDriver::Click(Middle(View("default"))));

	std::vector<BMessage> received = application->Received();
	ASSERT_EQ(received.size(), 1u);
	EXPECT_EQ(received[0].what, static_cast<uint32>('SAVE'));
	void* pointer = nullptr;
	EXPECT_EQ(received[0].FindPointer("MatrixControl", &pointer), B_OK);
	EXPECT_EQ(pointer, &marker);
	entry_ref directory;
	ASSERT_EQ(received[0].FindRef("directory", &directory), B_OK);
	EXPECT_EQ(directory.path(), folder / "Alpha");
	BDirectory chosen(&directory);
	EXPECT_EQ(chosen.InitCheck(), B_OK);
	const char* name = nullptr;
	ASSERT_EQ(received[0].FindString("name", &name), B_OK);
	EXPECT_STREQ(name, "matrix one");
	EXPECT_FALSE(panel->IsShowing());
}

// The proposed name is selected whole, whether it was set or kept from the last showing, so the
// first key typed replaces it.
TEST_F(FilePanelSave, TypingReplacesTheWholeProposedName)
{
	ShowPanel(B_SAVE_PANEL, false);
	// Looks the field up and copies its text under the window lock at every call, so each check
	// sees the current text.
	auto name = [&] {
		std::string text;
		Locked([&] { text = dynamic_cast<BTextControl*>(View("name"))->Text(); });
		return text;
	};
	panel->SetSaveText("matrix one");
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	ASSERT_TRUE(TestDriver::TypeText("x"));
	// Had the proposal not been selected whole, some of "matrix one" would still stand beside the
	// x.
	EXPECT_EQ(name(), "x");
	ASSERT_TRUE(TestDriver::TypeText("yz"));
	// A click in the list moves the focus away; showing the panel again gives it back, selected.
	ASSERT_TRUE(TestDriver::Click(RowPoint("Alpha")));
	panel->Hide();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	panel->Show();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	std::string kept = name();
	// An empty field would make the next check pass without any replacing, so some text must have
	// been kept. Which text is left open.
	EXPECT_FALSE(kept.empty());
	ASSERT_TRUE(TestDriver::TypeText("w"));
	EXPECT_EQ(name(), "w");
}

// ShowPanel passes a null message by default, so the panel falls back on B_SAVE_REQUESTED.
// Cancelling reports that same code under "old_what".
TEST_F(FilePanelSave, WithoutAMessageOfItsOwnSendsSaveRequestedAndCancelNamesIt)
{
	ShowPanel(B_SAVE_PANEL, false);
	ASSERT_TRUE(TestDriver::Click(RowPoint("Banana"))); // a chosen file lends its name
	ASSERT_TRUE(TypeSpecial(B_ENTER));
	// The save has hidden the panel, so it's shown again before Cancel can be clicked.
	panel->Show();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	ASSERT_TRUE(TestDriver::Click(Middle(View("cancel"))));

	std::vector<BMessage> received = application->Received();
	ASSERT_EQ(received.size(), 2u);
	EXPECT_EQ(received[0].what, B_SAVE_REQUESTED);
	const char* name = nullptr;
	ASSERT_EQ(received[0].FindString("name", &name), B_OK);
	EXPECT_STREQ(name, "Banana");
	EXPECT_EQ(received[1].what, B_CANCEL);
	int32 oldWhat = 0;
	EXPECT_EQ(received[1].FindInt32("old_what", &oldWhat), B_OK);
	EXPECT_EQ(oldWhat, static_cast<int32>(B_SAVE_REQUESTED));
}

TEST_F(FilePanelSave, TheNameIsTypedIntoItsFieldAndEnterSaves)
{
	ShowPanel(B_SAVE_PANEL, false);
	BView* field = View("name");
	ASSERT_NE(field, nullptr);
	Locked([&] { EXPECT_TRUE(field->IsFocus()) << "typing goes to the name at once"; });
	ASSERT_TRUE(TestDriver::TypeText("dir/x"));
	EXPECT_FALSE(SaveEnabled());
	EXPECT_EQ(Note(), "A file name cannot contain \"/\".") << "said while typing";
	Screenshot(window, "file-panel-save-refused");
	// Three backspaces take away "x", "/" and "r", leaving "di"; with ".kmx" typed after it the
	// name is "di.kmx".
	for (int i = 0; i < 3; i++)
		ASSERT_TRUE(TypeSpecial(B_BACKSPACE));
	ASSERT_TRUE(TestDriver::TypeText(".kmx"));
	EXPECT_TRUE(SaveEnabled());
	EXPECT_EQ(Note(), "");
	ASSERT_TRUE(TypeSpecial(B_ENTER));

	std::vector<BMessage> received = application->Received();
	ASSERT_EQ(received.size(), 1u);
	const char* name = nullptr;
	ASSERT_EQ(received[0].FindString("name", &name), B_OK);
	EXPECT_STREQ(name, "di.kmx");
	entry_ref directory;
	ASSERT_EQ(received[0].FindRef("directory", &directory), B_OK);
	EXPECT_EQ(directory.path(), folder.path);
}

// `label` becomes the end of the test's name, so it keeps to letters, digits and underscores.
// `note` is the exact text the panel must show.
struct RefusedName {
	const char* label;
	const char* name;
	const char* note;
};

// FilePanelSave already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class FilePanelRefusedName : public FilePanelSave,
                             public testing::WithParamInterface<RefusedName> {};

// Tries both ways of saving, the button and Enter. Neither may send a message, hide the panel or
// leave the starting folder.
TEST_P(FilePanelRefusedName, KeepsSaveDisabledSendsNothingAndSaysWhy)
{
	ShowPanel(B_SAVE_PANEL, false);
	panel->SetSaveText(GetParam().name);
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_FALSE(SaveEnabled());
	ASSERT_TRUE(TestDriver::Click(Middle(View("default"))));
	// With no row selected, Enter can't pick up a listed file's name in place of the refused one.
	ASSERT_TRUE(TestDriver::Click(Middle(list))); // below the rows: nothing selected
	ASSERT_TRUE(TypeSpecial(B_ENTER));

	EXPECT_TRUE(application->Received().empty());
	EXPECT_TRUE(panel->IsShowing());
	EXPECT_EQ(Note(), GetParam().note);
	EXPECT_EQ(ShownPath(), folder.path);
}

// "into_a_file" uses zeta.txt, which SetUp creates as a plain file, so the part before the slash
// exists but is no folder.
INSTANTIATE_TEST_SUITE_P(
    Names, FilePanelRefusedName,
    testing::Values(RefusedName{"empty", "", "Type a name for the file."},
                    RefusedName{"slash", "sub/file", "A file name cannot contain \"/\"."},
                    RefusedName{"into_a_file", "zeta.txt/x", "A file name cannot contain \"/\"."}),
    [](const testing::TestParamInfo<RefusedName>& info) { return std::string(info.param.label); });

} // namespace
