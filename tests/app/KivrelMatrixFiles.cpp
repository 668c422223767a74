// Matrix files: the exact bytes and attributes a save writes, saves that must not touch an
// existing file or leave anything behind, and what opening a file gives back, bounded.
#include <Directory.h>
#include <Node.h>
#include <NodeInfo.h>
#include <TextControl.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "ExfatMount.h"
#include "KivrelTesting.h"

using namespace kivrel_app_test;

namespace {

// Checks saving and opening of matrix files by posting to the running application the messages
// that a save panel or a choice of files would send, then looking at the folder, the boxes and the
// windows. A save names its grid by identity, and the application looks the grid up when the
// message arrives. Posting does not wait for the work, so each test waits for idle, for a box or
// for a condition before it reads results. The files are plain floats: the dimension, the
// coefficient, then the entries. Most checks compare whole folder listings, so a stray file fails
// them too.
class KivrelMatrixFiles : public KivrelApp {
protected:
	void SetUp() override { Launch(); }

	// What the save panel sends when the user saves the grid as `name` in the scratch folder.
	void SaveAs(MatrixControl* grid, const std::string& name) { SaveAs(grid->Identity(), name); }
	// The same for the grid of that identity, which may have gone since.
	void SaveAs(uint64 grid, const std::string& name)
	{
		// The message carries no "typed_in_panel" field, so the name is used exactly as given and
		// "nine" gets no extension. The call returns before the save has run; callers must wait
		// before they read the folder.
		BMessage save('SAVE');
		save.AddUInt64("MatrixControl", grid);
		entry_ref folder = RefTo(scratch.path);
		save.AddRef("directory", &folder);
		save.AddString("name", name.c_str());
		prog->PostMessage(&save);
	}

	// Puts all paths into one message, as a choice of several files does, so the application
	// handles them as one request. A path need not exist: one test passes a missing file on
	// purpose.
	void Open(const std::vector<std::string>& paths)
	{
		BMessage refs(B_REFS_RECEIVED);
		for (const std::string& path : paths) {
			entry_ref ref = RefTo(path);
			refs.AddRef("refs", &ref);
		}
		prog->PostMessage(&refs);
	}

	// Writes nine entries without looking at the dimension, so the grid must be at least 3 × 3, as
	// a new window's grid is. The coefficient is set as well, since the expected bytes include it.
	static void FillOneToNine(MatrixControl* grid)
	{
		for (int i = 0; i < 9; i++)
			grid->float_matrix[i] = static_cast<float>(i + 1);
		grid->Koeffizient = 1;
	}

	// Returns a copy of all n × n entries, so a 2 × 2 grid gives four. The copy stays valid if the
	// window later replaces its grid.
	static std::vector<float> Entries(MatrixControl* grid)
	{
		int n = grid->matrix_dimension;
		return std::vector<float>(grid->float_matrix, grid->float_matrix + n * n);
	}

	// The main windows that were not there before, once the dispatcher is done.
	std::vector<KivrelWin*> NewWindows(const std::vector<KivrelWin*>& before)
	{
		// Without this wait a window still being built would be missed. The windows are then
		// compared one by one with the earlier list, so `before` must be taken ahead of the action
		// under test.
		TestDriver::WaitUntilIdle();
		std::vector<KivrelWin*> added;
		for (KivrelWin* window : MainWindows()) {
			if (std::find(before.begin(), before.end(), window) == before.end())
				added.push_back(window);
		}
		return added;
	}

	// Saves the front grid as `name` into `folder`, for a folder other than the scratch one.
	static void SaveInto(const std::string& folder, MatrixControl* grid, const std::string& name)
	{
		BMessage save('SAVE');
		save.AddUInt64("MatrixControl", grid->Identity());
		entry_ref ref = RefTo(folder);
		save.AddRef("directory", &ref);
		save.AddString("name", name.c_str());
		prog->PostMessage(&save);
	}

	// The test framework builds a new fixture for each test, so each one starts with its own
	// folder and can compare the complete listing.
	Scratch scratch;
};

// Under the window's lock: the dispatcher renames it from the application's thread.
std::string TitleOf(BWindow* window)
{
	// A failed lock gives an empty title, which equals none of the expected ones, so a polling
	// caller keeps waiting. The title is copied before the unlock because the window owns the
	// original.
	if (!window->Lock())
		return {};
	std::string title = window->Title();
	window->Unlock();
	return title;
}

// Lists hidden files, folders and links as well, which is how a forgotten temporary shows up. The
// directory gives its entries in no fixed order, so they are sorted before being compared.
std::vector<std::string> NamesIn(const std::string& folder)
{
	std::vector<std::string> names;
	for (const auto& entry : std::filesystem::directory_iterator(folder))
		names.push_back(entry.path().filename().string());
	std::sort(names.begin(), names.end());
	return names;
}

// The length is passed explicitly because the literal starts with a zero byte, where a plain C
// string would end. It is 44 because a 3 × 3 file holds 2 + 9 = 11 floats of four bytes each.
const std::string kOneToNine = std::string("\x00\x00\x40\x40"
                                           "\x00\x00\x80\x3F"
                                           "\x00\x00\x80\x3F"
                                           "\x00\x00\x00\x40"
                                           "\x00\x00\x40\x40"
                                           "\x00\x00\x80\x40"
                                           "\x00\x00\xA0\x40"
                                           "\x00\x00\xC0\x40"
                                           "\x00\x00\xE0\x40"
                                           "\x00\x00\x00\x41"
                                           "\x00\x00\x10\x41",
                                           44);

TEST_F(KivrelMatrixFiles, SavingTheGridOneToNineWritesExactlyItsFortyFourBytesAndItsType)
{
	KivrelWin* window = Front();
	ASSERT_NE(window, nullptr);
	FillOneToNine(window->mxCon);
	SaveAs(window->mxCon, "nine");
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(ReadAll(scratch / "nine"), kOneToNine);
	// The complete listing also shows that the save left no temporary file next to the result.
	EXPECT_EQ(scratch.Names(), std::vector<std::string>{"nine"});
	BNode node((scratch / "nine").c_str());
	BNodeInfo info(&node);
	char type[B_MIME_TYPE_LENGTH] = {};
	char app[B_MIME_TYPE_LENGTH] = {};
	// A file system without attributes cannot keep the type, so the test skips only this last
	// part; the bytes and the listing have been checked by then.
	if (info.GetType(type) == B_UNSUPPORTED)
		GTEST_SKIP() << "this file system keeps no attributes";
	EXPECT_STREQ(type, "Application/Kivrel-Matrix");
	ASSERT_EQ(info.GetPreferredApp(app, B_OPEN), B_OK);
	EXPECT_STREQ(app, "Application/Kivrel");
}

TEST_F(KivrelMatrixFiles, TheToolbarsSaveAndOpenButtonsGoThroughThePanels)
{
	KivrelWin* window = Front();
	FillOneToNine(window->mxCon);
	ASSERT_TRUE(Press(window->TCBb5));
	ASSERT_TRUE(kivrel_test::WaitUntil([] { return SavePanel->IsShowing(); }));
	// Folder and name are set while the panel is showing, and the idle wait below lets it take
	// them in before Enter confirms.
	SavePanel->SetPanelDirectory(scratch.path.c_str());
	SavePanel->SetSaveText("through the panel");
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	Screenshot(SavePanel->Window(), "save-panel");
	// TypeKey takes a C string, so the key's single byte needs a terminating zero.
	const char enter[] = {B_ENTER, 0};
	ASSERT_TRUE(TestDriver::TypeKey(enter));
	// A name typed without an extension gets the matrix files' own.
	ASSERT_TRUE(kivrel_test::WaitUntil(
	    [&] { return ReadAll(scratch / "through the panel.kivrel") == kOneToNine; }));

	ASSERT_TRUE(Press(window->TCBb4));
	ASSERT_TRUE(kivrel_test::WaitUntil([] { return OpenPanel->IsShowing(); }));
	// Neither button may stay pressed once its panel has been opened.
	EXPECT_EQ(window->TCBb4->Value(), 0);
	EXPECT_EQ(window->TCBb5->Value(), 0);
	OpenPanel->Hide();
}

TEST_F(KivrelMatrixFiles, OpeningASavedFileGivesBackItsMatrixInANewWindow)
{
	KivrelWin* window = Front();
	FillOneToNine(window->mxCon);
	// A coefficient other than the usual 1 shows that the value really comes from the file and not
	// from a new grid's defaults.
	window->mxCon->Koeffizient = -2.5f;
	SaveAs(window->mxCon, "back");
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	std::vector<KivrelWin*> before = MainWindows();
	Open({scratch / "back"});
	std::vector<KivrelWin*> opened = NewWindows(before);
	ASSERT_EQ(opened.size(), 1u);
	EXPECT_EQ(MainWindowRegistry::Count(), 2);
	MatrixControl* grid = opened[0]->mxCon;
	EXPECT_EQ(grid->matrix_dimension, 3);
	// Grids opened from a file get cells of 70.
	EXPECT_EQ(grid->square_size, 70);
	EXPECT_EQ(grid->Koeffizient, -2.5f);
	EXPECT_EQ(Entries(grid), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
	EXPECT_EQ(opened[0]->Bounds().Width(), 500);
	EXPECT_EQ(opened[0]->Bounds().Height(), 400);
	Screenshot(opened[0], "opened-one-to-nine");
}

// The replace question's Cancel is its default: Enter and Esc keep the file as Cancel does.
TEST_F(KivrelMatrixFiles, ASaveOntoAnExistingNameAsksAndOnlyReplaceTouchesTheFile)
{
	const std::string existing = "precious";
	WriteFloats(scratch / existing, {7, 7, 7});
	// A mode that a newly created file would not normally get, so the check at the end can tell
	// kept permissions from default ones.
	ASSERT_EQ(chmod((scratch / existing).c_str(), 0640), 0);
	std::string bytes = ReadAll(scratch / existing);
	FillOneToNine(Front()->mxCon);
	const char enter[] = {B_ENTER, 0};
	const char escape[] = {B_ESCAPE, 0};
	for (const char* key : {enter, escape}) {
		SaveAs(Front()->mxCon, existing);
		BAlert* box = WaitForBox("Replace file");
		ASSERT_NE(box, nullptr);
		EXPECT_NE(BoxText(box).find("\"precious\""), std::string::npos) << BoxText(box);
		ASSERT_TRUE(TestDriver::TypeKey(key));
		// The next round waits for a box with the same title, so this one must be gone first or it
		// would be found again.
		ASSERT_TRUE(kivrel_test::WaitUntil(
		    [] { return TestDriver::FindWindow("Replace file") == nullptr; }));
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
		EXPECT_EQ(ReadAll(scratch / existing), bytes);
		// Declining to replace is a choice and not a failure, so no error may be reported.
		EXPECT_EQ(TestDriver::FindWindow("ErrorBox"), nullptr);
	}
	SaveAs(Front()->mxCon, existing);
	BAlert* box = WaitForBox("Replace file");
	ASSERT_NE(box, nullptr);
	ASSERT_TRUE(Answer(box, "Cancel", "Replace file"));
	EXPECT_EQ(ReadAll(scratch / existing), bytes);

	SaveAs(Front()->mxCon, existing);
	box = WaitForBox("Replace file");
	ASSERT_NE(box, nullptr);
	ASSERT_TRUE(Answer(box, "Replace", "Replace file"));
	EXPECT_EQ(ReadAll(scratch / existing), kOneToNine);
	// The new file keeps the old one's permissions, and nothing else is left in the folder.
	EXPECT_EQ(std::filesystem::status(scratch / existing).permissions(),
	          std::filesystem::perms(0640));
	EXPECT_EQ(scratch.Names(), std::vector<std::string>{existing});
}

TEST_F(KivrelMatrixFiles, ASaveThatCannotBeMadeReportsWhyAndLeavesNothingBehind)
{
	const std::string existing = "precious";
	WriteFloats(scratch / existing, {7, 7, 7});
	std::filesystem::create_directory(scratch / "folder");
	// The link points to the precious file in the same folder. A save that followed it would
	// overwrite that file, which the byte comparison below would show.
	std::filesystem::create_symlink("precious", scratch / "link");
	std::string bytes = ReadAll(scratch / existing);
	// Four kinds of refusal: a path through folders that do not exist, the name of a folder, a
	// symbolic link, and the parent folder.
	for (const std::string& name : {std::string("no/such/folder"), std::string("folder"),
	                                std::string("link"), std::string("..")}) {
		SCOPED_TRACE(name);
		SaveAs(Front()->mxCon, name);
		BAlert* box = WaitForBox("ErrorBox");
		ASSERT_NE(box, nullptr);
		EXPECT_FALSE(BoxText(box).empty());
		ASSERT_TRUE(Answer(box, "I am warned", "ErrorBox"));
		EXPECT_EQ(ReadAll(scratch / existing), bytes);
		// Nothing is left behind: no temporary file and no half-written one.
		EXPECT_EQ(NamesIn(scratch.path), (std::vector<std::string>{"folder", "link", existing}));
		// A save that renamed its result onto the link would leave a regular file under the same
		// name, which the listing alone would not reveal.
		EXPECT_TRUE(std::filesystem::is_symlink(scratch / "link"));
	}
}

// The save names its grid by an identity that no later grid takes, not by an address that a
// new grid may be given again.
TEST_F(KivrelMatrixFiles, ASaveForAGridThatHasGoneWritesNothingAndSaysSo)
{
	// `end` makes the window's grid disappear in one of two ways: the whole window goes, or the
	// window stays and gets another grid of the same size.
	struct Case {
		const char* name;
		std::function<void(KivrelWin*)> end;
	};
	const Case cases[] = {
	    {"its window closed", [](KivrelWin* window) { TestDriver::PressCloseBox(window); }},
	    {"its window took a new grid", [](KivrelWin* window) { window->ResizeMatrix(3, 70); }},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// Works on an extra window, since closing the only one would end the application.
		Front()->PostMessage(CONST_NewMatrix);
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
		KivrelWin* window = Front();
		// The identity has to be read now; after `end` the grid may no longer exist.
		uint64 grid = window->mxCon->Identity();
		c.end(window);
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
		SaveAs(grid, "orphan");
		BAlert* box = WaitForBox("ErrorBox");
		ASSERT_NE(box, nullptr);
		EXPECT_NE(BoxText(box).find("not saved"), std::string::npos) << BoxText(box);
		ASSERT_TRUE(Answer(box, "I am warned", "ErrorBox"));
		EXPECT_TRUE(scratch.Names().empty());
	}
}

TEST_F(KivrelMatrixFiles, OpeningTakesTheDimensionAsTheFileGivesItAndReadsNoMoreThanTheGridHolds)
{
	struct Case {
		const char* name;
		std::vector<float> floats;
		int dimension;
		float coefficient;
		std::vector<float> entries;
	};
	// With 2.7 as dimension the grid is 2 × 2 and takes four entries, so the 99 behind them is
	// ignored. A file that is too short leaves the remaining entries at the start values 0, 1, 2,
	// 3: with only 9 and 8 given, the grid holds 9, 8, 2, 3.
	const Case cases[] = {
	    {"truncated dimension", {2.7f, 3, 1, 2, 3, 4, 99}, 2, 3, {1, 2, 3, 4}},
	    {"dimension and coefficient only", {2, -1}, 2, -1, {0, 1, 2, 3}},
	    {"half the entries", {2, 1, 9, 8}, 2, 1, {9, 8, 2, 3}},
	    {"the largest dimension", {500, 1}, 500, 1, {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::string path = scratch / c.name;
		WriteFloats(path, c.floats);
		std::vector<KivrelWin*> before = MainWindows();
		Open({path});
		std::vector<KivrelWin*> opened = NewWindows(before);
		ASSERT_EQ(opened.size(), 1u);
		MatrixControl* grid = opened[0]->mxCon;
		EXPECT_EQ(grid->matrix_dimension, c.dimension);
		EXPECT_EQ(grid->Koeffizient, c.coefficient);
		std::vector<float> entries = Entries(grid);
		// Cuts the copy to the number of entries the case lists. For 500 × 500 that is none, so
		// there only the dimension and the coefficient are checked; the smaller cases list all
		// four.
		entries.resize(c.entries.size());
		EXPECT_EQ(entries, c.entries);
	}
}

TEST_F(KivrelMatrixFiles, AFileTooLargeToBuildIsRefusedByNameAndTheOthersStillOpen)
{
	WriteFloats(scratch / "first", {1, 1, 5});
	// A dimension of 1e9 is far above the limit of 500. The file stands between two good ones, so
	// the test sees that files before and after it open.
	WriteFloats(scratch / "huge", {1e9f, 1});
	WriteFloats(scratch / "third", {1, 1, 6});
	std::vector<KivrelWin*> before = MainWindows();
	Open({scratch / "first", scratch / "huge", scratch / "third"});
	BAlert* box = WaitForBox("ErrorBox");
	ASSERT_NE(box, nullptr);
	EXPECT_NE(BoxText(box).find("\"huge\""), std::string::npos) << BoxText(box);
	ASSERT_TRUE(Answer(box, "I am warned", "ErrorBox"));
	std::vector<KivrelWin*> opened = NewWindows(before);
	ASSERT_EQ(opened.size(), 2u);
	EXPECT_EQ(MainWindowRegistry::Count(), 3);
	// Each good file holds one entry, 5 or 6, which tells the windows apart. Sorting makes the
	// check independent of the order in which they are listed.
	std::vector<float> values;
	for (KivrelWin* window : opened)
		values.push_back(window->mxCon->float_matrix[0]);
	std::sort(values.begin(), values.end());
	EXPECT_EQ(values, (std::vector<float>{5, 6}));
}

// What a save killed on a medium without hard links may leave under the user's name: an empty
// file, which opens nothing and says so by name.
TEST_F(KivrelMatrixFiles, AnEmptyFileIsRefusedWithABoxThatNamesIt)
{
	// No floats at all gives a file of zero bytes, without even a dimension.
	WriteFloats(scratch / "reserved", {});
	std::vector<KivrelWin*> before = MainWindows();
	Open({scratch / "reserved"});
	BAlert* box = WaitForBox("ErrorBox");
	ASSERT_NE(box, nullptr);
	EXPECT_NE(BoxText(box).find("\"reserved\""), std::string::npos) << BoxText(box);
	ASSERT_TRUE(Answer(box, "I am warned", "ErrorBox"));
	EXPECT_TRUE(NewWindows(before).empty());
}

TEST_F(KivrelMatrixFiles, OfThreeChosenFilesTheOneThatCannotBeOpenedIsNamedWithWhyAndSkipped)
{
	WriteFloats(scratch / "first", {1, 1, 5});
	WriteFloats(scratch / "third", {1, 1, 6});
	std::vector<KivrelWin*> before = MainWindows();
	Open({scratch / "first", scratch / "missing", scratch / "third"});
	BAlert* box = WaitForBox("ErrorBox");
	ASSERT_NE(box, nullptr);
	// The text ends with the system's own reason for the failure, here that of a path that does
	// not exist.
	EXPECT_EQ(BoxText(box), "The file \"missing\" cannot be opened: No such file or directory.");
	ASSERT_TRUE(Answer(box, "I am warned", "ErrorBox"));
	EXPECT_EQ(NewWindows(before).size(), 2u);
	// The start window and the two opened ones make three.
	EXPECT_EQ(MainWindowRegistry::Count(), 3);
}

TEST_F(KivrelMatrixFiles, OnAMediumWithoutHardLinksASaveTakesANewNameAndReplacesOnlyWhenAsked)
{
	ExfatMount medium;
	// An empty path means that the medium could not be set up on this machine, so the test is
	// skipped and not failed.
	if (medium.path.empty())
		GTEST_SKIP() << "needs root, a loop device, mkfs.exfat and mount.exfat-fuse";
	std::string probe = medium.path + "/probe";
	WriteFloats(probe, {1});
	// Confirms the premise of the test: if a hard link could be made here, the save would not have
	// to do without one.
	ASSERT_NE(link(probe.c_str(), (probe + "-link").c_str()), 0) << "this medium has links";
	// The listings below expect "nine" alone, so the probe has to go first.
	std::filesystem::remove(probe);
	KivrelWin* window = Front();
	FillOneToNine(window->mxCon);
	SaveInto(medium.path, window->mxCon, "nine");
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(TestDriver::FindWindow("ErrorBox"), nullptr);
	EXPECT_EQ(ReadAll(medium.path + "/nine"), kOneToNine);
	EXPECT_EQ(NamesIn(medium.path), std::vector<std::string>{"nine"});

	// Changes the grid but not the file, so the file's bytes tell whether a save went through:
	// still the old ones after "Cancel", the new entry after "Replace".
	window->mxCon->float_matrix[0] = 42;
	SaveInto(medium.path, window->mxCon, "nine");
	BAlert* box = WaitForBox("Replace file");
	ASSERT_NE(box, nullptr);
	ASSERT_TRUE(Answer(box, "Cancel", "Replace file"));
	EXPECT_EQ(ReadAll(medium.path + "/nine"), kOneToNine);
	EXPECT_EQ(NamesIn(medium.path), std::vector<std::string>{"nine"});

	SaveInto(medium.path, window->mxCon, "nine");
	box = WaitForBox("Replace file");
	ASSERT_NE(box, nullptr);
	ASSERT_TRUE(Answer(box, "Replace", "Replace file"));
	std::string replaced = kOneToNine;
	// The first entry follows the dimension and the coefficient, so it starts at byte 2 × 4 = 8
	// and takes four bytes. The length is given because these bytes begin with zeros too.
	replaced.replace(8, 4, std::string("\x00\x00\x28\x42", 4));
	EXPECT_EQ(ReadAll(medium.path + "/nine"), replaced);
	EXPECT_EQ(NamesIn(medium.path), std::vector<std::string>{"nine"});
}

TEST_F(KivrelMatrixFiles, NamesOfTheLongestLengthsTheFolderAllowsAreSaved)
{
	FillOneToNine(Front()->mxCon);
	// 255 bytes is the usual limit for a file name. A helper file named after the target plus a
	// suffix would exceed it near that length: 250 and the seven of ".kivrel" make 257.
	for (size_t length : {240u, 250u, 255u}) {
		SCOPED_TRACE(length);
		std::string name(length, 'm');
		SaveAs(Front()->mxCon, name);
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
		EXPECT_EQ(TestDriver::FindWindow("ErrorBox"), nullptr);
		EXPECT_EQ(ReadAll(scratch / name), kOneToNine);
		std::filesystem::remove(scratch / name);
		EXPECT_TRUE(scratch.Names().empty());
	}
}

// A save killed halfway leaves its hidden temporary; the next save into that folder removes the
// temporaries of writers that are gone, and nothing else: not a name that only looks like ours,
// nor a file of another size, of another kind, or of another user.
TEST_F(KivrelMatrixFiles, TheNextSaveRemovesOnlyTheTemporariesThatAKilledSaveLeftBehind)
{
	// The child exists only to supply a process number that no longer runs. It leaves with _exit,
	// so it does not run the exit handlers or flush the output buffers it shares with the test
	// process.
	pid_t gone = fork();
	ASSERT_GE(gone, 0);
	if (gone == 0)
		_exit(0);
	// Until it is waited for, an ended child still occupies its process number and could pass for
	// a living writer.
	ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
	std::string dead = std::to_string(gone);
	// The parent of this test process is still running, so its number stands for a writer that may
	// be in the middle of a save.
	std::string alive = std::to_string(getppid());
	// A temporary is named ".kivrel-", the writer's process number, "-" and a counter. The
	// counters 0, 7 and 99 are all removed, while 100 and 07 are in the list of names to keep.
	const std::vector<std::string> stale = {".kivrel-" + dead + "-0", ".kivrel-" + dead + "-7",
	                                        ".kivrel-" + dead + "-99"};
	// The first eleven names are spared for the name itself: a living writer, no number, a missing
	// dot, text in front, a leading zero or too large a counter. The last five are well-formed
	// names of the dead writer, and the steps below give each another reason to stay. Those steps
	// use the indices 11 to 15, so the order of this list matters.
	const std::vector<std::string> kept = {".kivrel-" + alive + "-0", ".kivrel-notes",
	                                       ".kivrel-" + dead + "-x",  "kivrel-" + dead + "-0",
	                                       ".nine.kivrel-" + dead,    ".nine.kivrel-" + dead + "-1",
	                                       ".kivrel-" + dead + "-07", ".kivrel-" + dead + "-100",
	                                       ".kivrel-0" + dead + "-1", ".kivrel-2024-06",
	                                       ".notes.kivrel-2025-1",    ".kivrel-" + dead + "-2",
	                                       ".kivrel-" + dead + "-3",  ".kivrel-" + dead + "-4",
	                                       ".kivrel-" + dead + "-5",  ".kivrel-" + dead + "-6"};
	// Three floats are the size of a 1 × 1 matrix file, 2 + 1. The next two lines vary this: one
	// file is empty, as if its writer had stopped before the first byte, and one has eleven
	// floats, the size of a 3 × 3 file.
	for (const std::string& name : stale)
		WriteFloats(scratch / name, {3, 1, 1});
	WriteFloats(scratch / stale[0], {});
	WriteFloats(scratch / stale[2], std::vector<float>(11, 2));
	// These get the same size as a removable temporary, so names spared for their form are not
	// spared for their size.
	for (const std::string& name : kept)
		WriteFloats(scratch / name, {3, 1, 1});
	// Of sizes no matrix file has: five floats, and two bytes.
	WriteFloats(scratch / kept[11], {3, 1, 1, 1, 1});
	std::filesystem::resize_file(scratch / kept[12], 2);
	// Not regular files.
	std::filesystem::remove(scratch / kept[13]);
	std::filesystem::create_directory(scratch / kept[13]);
	std::filesystem::remove(scratch / kept[14]);
	// The link leads to a regular file of a fitting size, so a check that followed links would
	// take it for a temporary.
	std::filesystem::create_symlink(".kivrel-notes", scratch / kept[14]);
	// Another user's.
	bool otherUser = geteuid() == 0 && chown((scratch / kept[15]).c_str(), 65534, 65534) == 0;
	// Without root the file cannot be given to another user. It would then be an ordinary leftover
	// that the save rightly removes, so it is taken out here and, as the last of `kept`, dropped
	// from the expected names below.
	if (!otherUser)
		std::filesystem::remove(scratch / kept[15]);
	SaveAs(Front()->mxCon, "nine");
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	std::vector<std::string> expected = kept;
	if (!otherUser)
		expected.pop_back();
	expected.push_back("nine");
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(NamesIn(scratch.path), expected);
}

TEST_F(KivrelMatrixFiles, ASaveThatRunsOutOfSpaceReportsItAndLeavesNothingBehind)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "mounting a small medium needs root";
	// A second folder serves as the mount point, so the tiny medium does not cover the test's own
	// scratch folder.
	Scratch small;
	ASSERT_EQ(mount("tmpfs", small.path.c_str(), "tmpfs", 0, "size=16k"), 0);
	KivrelWin* window = Front();
	// 300 × 300 entries and the two leading floats need 90,002 × 4 = 360,008 bytes, far more than
	// the 16 KiB of the medium, so the save fails while writing.
	window->ReplaceGrid(300, 70);
	SaveInto(small.path, window->mxCon, "big");
	BAlert* box = WaitForBox("ErrorBox");
	ASSERT_NE(box, nullptr);
	EXPECT_FALSE(BoxText(box).empty());
	ASSERT_TRUE(Answer(box, "I am warned", "ErrorBox"));
	EXPECT_TRUE(NamesIn(small.path).empty());
	// The listing above has to come first, since the path shows the folder underneath once the
	// medium is off. Detaching works even if something still holds the medium open.
	umount2(small.path.c_str(), MNT_DETACH);
}

// Once a matrix was opened from a file or saved to one, its window's title names the file; a
// new window, and a save that did not happen, leave "Kivrel".
TEST_F(KivrelMatrixFiles, TheTitleNamesTheFileTheMatrixWasOpenedFromOrSavedTo)
{
	KivrelWin* window = Front();
	EXPECT_EQ(TitleOf(window), "Kivrel");
	WriteFloats(scratch / "precious", {1, 1, 1});
	SaveAs(window->mxCon, "precious");
	BAlert* box = WaitForBox("Replace file");
	ASSERT_NE(box, nullptr);
	ASSERT_TRUE(Answer(box, "Cancel", "Replace file"));
	EXPECT_EQ(TitleOf(window), "Kivrel");

	SaveAs(window->mxCon, "dense4.mat");
	ASSERT_TRUE(
	    kivrel_test::WaitUntil([&] { return TitleOf(window) == "dense4.mat \u2014 Kivrel"; }));

	std::vector<KivrelWin*> before = MainWindows();
	// The cancelled save left this file as a valid 1 × 1 matrix, so it can still be opened.
	Open({scratch / "precious"});
	std::vector<KivrelWin*> opened = NewWindows(before);
	ASSERT_EQ(opened.size(), 1u);
	EXPECT_EQ(TitleOf(opened[0]), "precious \u2014 Kivrel");
	ASSERT_NE(TestDriver::FindWindow("precious \u2014 Kivrel"), nullptr);

	// Taken again because the window just opened would otherwise count as new.
	before = MainWindows();
	// Sent to a window whose title names a file, to show that the new window does not inherit the
	// name.
	window->PostMessage(CONST_NewMatrix);
	std::vector<KivrelWin*> added = NewWindows(before);
	ASSERT_EQ(added.size(), 1u);
	EXPECT_EQ(TitleOf(added[0]), "Kivrel");
	Screenshot(opened[0], "title-names-the-file");
}

// A name typed into the save panel without an extension gets ".kivrel"; one with an extension,
// or one that would grow past the longest file name, is saved as typed.
TEST_F(KivrelMatrixFiles, ANameTypedWithoutAnExtensionGetsTheMatrixFilesOwn)
{
	struct Case {
		std::string typed;
		std::string saved;
	};
	// A dot at the start does not count as the beginning of an extension, and a dot at the end is
	// not doubled. With 250 letters the longer name would have 257, over the limit of 255, so it
	// stays as typed.
	const Case cases[] = {
	    {"plain", "plain.kivrel"},
	    {"report.txt", "report.txt"},
	    {".hidden", ".hidden.kivrel"},
	    {"ends-in-dot.", "ends-in-dot.kivrel"},
	    {std::string(250, 'm'), std::string(250, 'm')},
	};
	FillOneToNine(Front()->mxCon);
	for (const Case& c : cases) {
		// Shortens the 250-letter name in failure messages.
		SCOPED_TRACE(c.typed.substr(0, 20));
		BMessage save('SAVE');
		save.AddUInt64("MatrixControl", Front()->mxCon->Identity());
		entry_ref folder = RefTo(scratch.path);
		save.AddRef("directory", &folder);
		save.AddString("name", c.typed.c_str());
		// Marks the name as typed by the user. This field is what brings in the extension; the
		// fixture's own saves leave it out and keep their names unchanged.
		save.AddBool("typed_in_panel", true);
		prog->PostMessage(&save);
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
		EXPECT_EQ(ReadAll(scratch / c.saved), kOneToNine);
		EXPECT_EQ(scratch.Names(), std::vector<std::string>{c.saved});
		// Each round expects its own file to be the only one in the folder.
		std::filesystem::remove(scratch / c.saved);
	}
}

// The panels start where the user works: in the folder of the window's file with its name
// proposed, and for a window without a file in the last folder a matrix came from.
TEST_F(KivrelMatrixFiles, ThePanelsStartInTheFolderOfTheWindowsFile)
{
	std::string elsewhere = scratch / "elsewhere";
	std::filesystem::create_directory(elsewhere);
	WriteFloats(elsewhere + "/kept.kivrel", {2, 1, 1, 2, 3, 4});
	std::vector<KivrelWin*> before = MainWindows();
	Open({elsewhere + "/kept.kivrel"});
	std::vector<KivrelWin*> opened = NewWindows(before);
	ASSERT_EQ(opened.size(), 1u);
	auto panelFolder = [](BFilePanel* panel) {
		entry_ref ref;
		panel->GetPanelDirectory(&ref);
		return ref.path();
	};
	// Reads the name from the panel's text field, found by its view name, under the lock of the
	// panel's window. If the lock fails the result is empty and the comparison fails.
	auto proposedName = [] {
		std::string name;
		BWindow* window = SavePanel->Window();
		if (window->Lock()) {
			name = dynamic_cast<BTextControl*>(TestDriver::FindView(window, "name"))->Text();
			window->Unlock();
		}
		return name;
	};

	opened[0]->PostMessage(CONST_SaveMatrixToFile);
	ASSERT_TRUE(kivrel_test::WaitUntil([] { return SavePanel->IsShowing(); }));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(panelFolder(SavePanel), elsewhere);
	EXPECT_EQ(proposedName(), "kept.kivrel");
	SavePanel->Hide();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());

	// The start window has no file: its panel opens where the last matrix came from.
	SavePanel->SetPanelDirectory(scratch.path.c_str());
	// `before` was taken ahead of the opening, so its only window is the start window. The save
	// panel has just been moved to the scratch folder, so finding `elsewhere` below shows that the
	// open panel follows the last matrix and not the other panel.
	before[0]->PostMessage(CONST_OpenMatrixFiles);
	ASSERT_TRUE(kivrel_test::WaitUntil([] { return OpenPanel->IsShowing(); }));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(panelFolder(OpenPanel), elsewhere);
	OpenPanel->Hide();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
}

} // namespace
