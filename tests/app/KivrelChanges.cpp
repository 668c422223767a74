// Edits that are never lost: a window whose matrix changed since it was opened, saved or made
// asks before it closes, Quit asks once for all such windows, and the question's Save saves
// before anything closes; Esc answers Cancel or No.
#include <sys/stat.h>

#include "KivrelCommand.h"
#include "KivrelTesting.h"

using namespace kivrel_app_test;

namespace {

constexpr const char* kChanges = "Unsaved changes";
const char kEscape[] = {B_ESCAPE, 0};
const char kEnter[] = {B_ENTER, 0};

class KivrelChanges : public KivrelApp {
protected:
	void SetUp() override { Launch(); }

	// A further main window, in front.
	KivrelWin* AddWindow()
	{
		Front()->PostMessage(CONST_NewMatrix);
		TestDriver::WaitUntilIdle();
		return Front();
	}

	// The command as the window's menu sends it, with the window in front.
	static void Command(KivrelWin* window, uint32 what)
	{
		window->Activate();
		TestDriver::WaitUntilIdle();
		window->PostMessage(what);
		TestDriver::WaitUntilIdle();
	}

	static bool Gone(KivrelWin* window)
	{
		return kivrel_test::WaitUntil([&] { return !MainWindowRegistry::IsOpen(window); }) &&
		       TestDriver::WaitUntilIdle();
	}

	static bool Open(KivrelWin* window) { return MainWindowRegistry::IsOpen(window); }

	// Answers the save panel with `name` in the scratch folder.
	bool SaveThroughThePanel(const std::string& name)
	{
		if (!kivrel_test::WaitUntil([] { return SavePanel->IsShowing(); }))
			return false;
		SavePanel->SetPanelDirectory(scratch.path.c_str());
		SavePanel->SetSaveText(name.c_str());
		TestDriver::WaitUntilIdle();
		return TestDriver::TypeKey(kEnter) &&
		       kivrel_test::WaitUntil([&] { return !ReadAll(scratch / name).empty(); });
	}

	static std::string FloatsOf(const std::vector<float>& values)
	{
		return std::string(reinterpret_cast<const char*>(values.data()),
		                   values.size() * sizeof(float));
	}

	Scratch scratch;
};

TEST_F(KivrelChanges, AWindowWithChangesAsksBeforeItClosesAndCancelOrEscKeepsIt)
{
	KivrelWin* unchanged = Front();
	KivrelWin* changed = AddWindow();
	Command(changed, CONST_Clear);
	struct Reply {
		const char* how;
		bool closes;
	};
	for (const Reply& answer :
	     {Reply{"Esc", false}, Reply{"Cancel", false}, Reply{"Discard", true}}) {
		SCOPED_TRACE(answer.how);
		ASSERT_TRUE(TestDriver::PressCloseBox(changed));
		BAlert* box = WaitForBox(kChanges);
		ASSERT_NE(box, nullptr);
		EXPECT_NE(BoxText(box).find("\"Kivrel\""), std::string::npos) << BoxText(box);
		if (std::string(answer.how) == "Esc") {
			ASSERT_TRUE(TestDriver::TypeKey(kEscape));
			ASSERT_TRUE(
			    kivrel_test::WaitUntil([] { return TestDriver::FindWindow(kChanges) == nullptr; }));
			ASSERT_TRUE(TestDriver::WaitUntilIdle());
		} else {
			ASSERT_TRUE(Answer(box, answer.how, kChanges));
		}
		EXPECT_EQ(answer.closes ? Gone(changed) : Open(changed), true);
	}
	// A window without changes closes as before: without a word.
	ASSERT_TRUE(TestDriver::PressCloseBox(unchanged));
	ASSERT_TRUE(WaitUntilEnded());
	EXPECT_EQ(TestDriver::FindWindow(kChanges), nullptr);
}

// The question is about the matrix, not about what was done to it: an undone change, a window
// opened from a file and one just saved have nothing to lose.
TEST_F(KivrelChanges, WhatUndoTookBackAndWhatWasOpenedOrSavedIsNoChange)
{
	WriteFloats(scratch / "two", {2, 1, 1, 2, 3, 4});
	KivrelWin* first = Front();
	BMessage refs(B_REFS_RECEIVED);
	entry_ref ref = RefTo(scratch / "two");
	refs.AddRef("refs", &ref);
	prog->PostMessage(&refs);
	ASSERT_TRUE(kivrel_test::WaitUntil([] { return MainWindowRegistry::Count() == 2; }));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	KivrelWin* opened = nullptr;
	for (KivrelWin* window : MainWindows()) {
		if (window != first)
			opened = window;
	}
	ASSERT_NE(opened, nullptr);

	Command(first, CONST_MirrorMajor);
	Command(first, CONST_Undo);
	KivrelWin* saved = AddWindow();
	Command(saved, CONST_Clear);
	BMessage save('SAVE');
	save.AddUInt64("MatrixControl", saved->mxCon->Identity());
	entry_ref folder = RefTo(scratch.path);
	save.AddRef("directory", &folder);
	save.AddString("name", "cleared");
	prog->PostMessage(&save);
	ASSERT_TRUE(kivrel_test::WaitUntil([&] { return !ReadAll(scratch / "cleared").empty(); }));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	for (KivrelWin* window : {opened, saved, first}) {
		ASSERT_TRUE(TestDriver::PressCloseBox(window));
		if (window != first) {
			EXPECT_TRUE(Gone(window));
		}
	}
	ASSERT_TRUE(WaitUntilEnded());
	EXPECT_EQ(TestDriver::FindWindow(kChanges), nullptr);
}

// Save in the question shows the panel; the window closes once the matrix is saved, and stays
// when the panel is cancelled.
TEST_F(KivrelChanges, SaveInTheCloseQuestionSavesFirstAndThenCloses)
{
	KivrelWin* changed = AddWindow();
	Command(changed, CONST_Clear);
	ASSERT_TRUE(TestDriver::PressCloseBox(changed));
	BAlert* box = WaitForBox(kChanges);
	ASSERT_NE(box, nullptr);
	ASSERT_TRUE(Answer(box, "Save", kChanges));
	ASSERT_TRUE(kivrel_test::WaitUntil([] { return SavePanel->IsShowing(); }));
	SavePanel->Hide();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_TRUE(Open(changed));

	ASSERT_TRUE(TestDriver::PressCloseBox(changed));
	box = WaitForBox(kChanges);
	ASSERT_NE(box, nullptr);
	// Enter saves.
	ASSERT_TRUE(TestDriver::TypeKey(kEnter));
	ASSERT_TRUE(SaveThroughThePanel("before closing.kivrel"));
	EXPECT_TRUE(Gone(changed));
	EXPECT_EQ(ReadAll(scratch / "before closing.kivrel"),
	          FloatsOf({3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
	EXPECT_EQ(MainWindowRegistry::Count(), 1);
}

TEST_F(KivrelChanges, QuitAsksOnceForAllWindowsWithChangesAndDiscardEndsTheApplication)
{
	KivrelWin* first = Front();
	KivrelWin* second = AddWindow();
	AddWindow();
	Command(first, CONST_Clear);
	Command(second, CONST_MirrorMinor);
	Command(second, CONST_Qapp);
	BAlert* box = WaitForBox(kChanges);
	ASSERT_NE(box, nullptr);
	EXPECT_NE(BoxText(box).find("2 windows"), std::string::npos) << BoxText(box);
	EXPECT_EQ(TestDriver::FindWindow("YesNoBox"), nullptr);
	ASSERT_TRUE(TestDriver::TypeKey(kEscape));
	ASSERT_TRUE(kivrel_test::WaitUntil([] { return TestDriver::FindWindow(kChanges) == nullptr; }));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(MainWindowRegistry::Count(), 3);
	EXPECT_FALSE(ended);

	Command(second, CONST_Qapp);
	box = WaitForBox(kChanges);
	ASSERT_NE(box, nullptr);
	Press(box->ButtonAt(1));
	ASSERT_TRUE(WaitUntilEnded());
	EXPECT_EQ(MainWindowRegistry::Count(), 0);
}

// Save in the quit question saves each window with changes in turn, then quits without asking
// again.
TEST_F(KivrelChanges, SaveInTheQuitQuestionSavesEveryWindowWithChangesThenQuits)
{
	KivrelWin* first = Front();
	KivrelWin* second = AddWindow();
	Command(first, CONST_Clear);
	Command(second, CONST_MirrorMajor);
	Command(first, CONST_Qapp);
	BAlert* box = WaitForBox(kChanges);
	ASSERT_NE(box, nullptr);
	ASSERT_TRUE(Answer(box, "Save", kChanges));
	ASSERT_TRUE(SaveThroughThePanel("first.kivrel"));
	ASSERT_TRUE(SaveThroughThePanel("second.kivrel"));
	ASSERT_TRUE(WaitUntilEnded());
	EXPECT_EQ(ReadAll(scratch / "first.kivrel"), FloatsOf({3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
	EXPECT_EQ(ReadAll(scratch / "second.kivrel"), FloatsOf({3, 1, 0, 3, 6, 1, 4, 7, 2, 5, 8}));
}

// Without changes the quit question is the one it always was, and Esc answers it No.
TEST_F(KivrelChanges, WithoutChangesQuitAsksAsBeforeAndEscAnswersNo)
{
	Command(Front(), CONST_Qapp);
	BAlert* box = WaitForBox("YesNoBox");
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(BoxText(box), "Do you really want to quit?");
	ASSERT_TRUE(TestDriver::TypeKey(kEscape));
	ASSERT_TRUE(
	    kivrel_test::WaitUntil([] { return TestDriver::FindWindow("YesNoBox") == nullptr; }));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_FALSE(ended);
	EXPECT_EQ(MainWindowRegistry::Count(), 1);
}

} // namespace
