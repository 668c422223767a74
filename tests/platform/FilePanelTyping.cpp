// Both panels take what the user types: letters in the list jump to the first entry that begins
// with them, and a typed path goes to its folder, opens its file or saves under it.
#include "FilePanelTesting.h"

#include <TextControl.h>

using namespace file_panel_testing;

namespace {

class FilePanelTyping : public FilePanelTest {
protected:
	std::vector<std::string> SelectedNames()
	{
		std::vector<std::string> names;
		Locked([&] {
			for (int32 row : list->Selection())
				names.push_back(list->Entries()[row].name);
		});
		return names;
	}
	std::string FieldText(const char* name)
	{
		std::string text;
		Locked([&] { text = dynamic_cast<BTextControl*>(View(name))->Text(); });
		return text;
	}
	bool Focused(const char* name)
	{
		bool focused = false;
		Locked([&] { focused = View(name)->IsFocus(); });
		return focused;
	}
};

TEST_F(FilePanelTyping, LettersInTheListSelectTheFirstEntryThatBeginsWithThem)
{
	ShowPanel(B_OPEN_PANEL);
	ASSERT_TRUE(TestDriver::TypeText("b"));
	EXPECT_EQ(SelectedNames(), std::vector<std::string>{"beta"}) << "folders come first";
	ASSERT_TRUE(TestDriver::TypeText("a"));
	EXPECT_EQ(SelectedNames(), std::vector<std::string>{"Banana"}) << "whatever the letter case";
	ASSERT_TRUE(TypeSpecial(B_ENTER));
	std::vector<BMessage> received = application->Received();
	ASSERT_EQ(received.size(), 1u);
	EXPECT_EQ(RefNames(received[0]), std::vector<std::string>{"Banana"});
}

TEST_F(FilePanelTyping, APathTypedInTheOpenPanelGoesToItsFolderAndOpensItsFile)
{
	ShowPanel(B_OPEN_PANEL);
	// A slash typed in the list begins a path in the location field.
	ASSERT_TRUE(TestDriver::TypeText("/"));
	EXPECT_TRUE(Focused("location"));
	ASSERT_TRUE(TestDriver::TypeText((folder.path.substr(1) + "/Alpha").c_str()));
	ASSERT_TRUE(TypeSpecial(B_ENTER));
	EXPECT_EQ(ShownPath(), folder / "Alpha");
	EXPECT_EQ(FieldText("location"), "");

	ASSERT_TRUE(TestDriver::Click(Middle(View("location"))));
	ASSERT_TRUE(TestDriver::TypeText("nothing-here"));
	ASSERT_TRUE(TypeSpecial(B_ENTER));
	EXPECT_EQ(Note(), "There is no file or folder \"nothing-here\".");
	EXPECT_TRUE(application->Received().empty());

	for (size_t i = 0; i < std::string("nothing-here").size(); i++)
		ASSERT_TRUE(TypeSpecial(B_BACKSPACE));
	ASSERT_TRUE(TestDriver::TypeText("../Alpha/./deep.txt"));
	ASSERT_TRUE(TypeSpecial(B_ENTER));
	std::vector<BMessage> received = application->Received();
	ASSERT_EQ(received.size(), 1u);
	EXPECT_EQ(received[0].what, B_REFS_RECEIVED);
	EXPECT_EQ(RefNames(received[0]), std::vector<std::string>{"deep.txt"});
	entry_ref ref;
	ASSERT_EQ(received[0].FindRef("refs", &ref), B_OK);
	EXPECT_EQ(std::string(ref.directory()), folder / "Alpha");
	EXPECT_FALSE(panel->IsShowing());
}

TEST_F(FilePanelTyping, APathTypedAsTheSaveNameSavesInItsFolder)
{
	ShowPanel(B_SAVE_PANEL, false);
	// A folder's name goes into it and waits for a name there.
	ASSERT_TRUE(TestDriver::TypeText("Alpha"));
	ASSERT_TRUE(TypeSpecial(B_ENTER));
	EXPECT_EQ(ShownPath(), folder / "Alpha");
	EXPECT_TRUE(application->Received().empty());

	ASSERT_TRUE(TestDriver::TypeText("../beta/matrix"));
	EXPECT_EQ(Note(), "");
	ASSERT_TRUE(TypeSpecial(B_ENTER));
	std::vector<BMessage> received = application->Received();
	ASSERT_EQ(received.size(), 1u);
	entry_ref directory;
	ASSERT_EQ(received[0].FindRef("directory", &directory), B_OK);
	EXPECT_EQ(directory.path(), folder / "beta");
	EXPECT_STREQ(received[0].GetString("name", ""), "matrix");
}

// What a typed path leads to: the folder the panel then shows, and the folder and leaf a save
// is sent with (none when it only went to a folder). The message's name is always a leaf.
struct TypedSave {
	const char* label;
	const char* typed;
	const char* shown; // relative to the scratch folder
	const char* savedName;
};

class FilePanelTypedSave : public FilePanelTyping, public testing::WithParamInterface<TypedSave> {};

TEST_P(FilePanelTypedSave, GoesWhereThePathLeads)
{
	ShowPanel(B_SAVE_PANEL, false);
	ASSERT_TRUE(TestDriver::TypeText(GetParam().typed));
	ASSERT_TRUE(TypeSpecial(B_ENTER));
	std::string shown = (std::filesystem::path(folder.path) / GetParam().shown).lexically_normal();
	while (shown.size() > 1 && shown.back() == '/')
		shown.pop_back();
	std::vector<BMessage> received = application->Received();
	if (GetParam().savedName == nullptr) {
		EXPECT_TRUE(received.empty());
		EXPECT_EQ(ShownPath(), shown);
		return;
	}
	ASSERT_EQ(received.size(), 1u);
	entry_ref directory;
	ASSERT_EQ(received[0].FindRef("directory", &directory), B_OK);
	EXPECT_EQ(directory.path(), shown);
	EXPECT_STREQ(received[0].GetString("name", ""), GetParam().savedName);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FilePanelTypedSave,
    testing::Values(TypedSave{"dot", ".", ".", nullptr}, TypedSave{"dot_dot", "..", "..", nullptr},
                    TypedSave{"folder_with_slash", "Alpha/", "Alpha", nullptr},
                    TypedSave{"escaping", "../outside", "..", "outside"},
                    TypedSave{"into_a_folder", "Alpha/inner/m", "Alpha/inner", "m"}),
    [](const testing::TestParamInfo<TypedSave>& info) { return std::string(info.param.label); });

} // namespace
