// The open panel lists a folder as a file dialog does, lets the user walk the folders and sends
// the chosen files as refs; Cancel, Escape and the close box dismiss it.
#include "FilePanelTesting.h"

#include <Button.h>
#include <Node.h>

using namespace file_panel_testing;

namespace {

class FilePanelOpen : public FilePanelTest {
protected:
	// The open panel on a folder of 40 files, more than its list shows at once.
	void ShowLongFolder()
	{
		std::filesystem::create_directory(folder / "many");
		for (int i = 0; i < 40; i++) {
			char name[16];
			// Two digits make the order by name equal the order by number, so "file-NN" is row NN.
			snprintf(name, sizeof(name), "file-%02d", i);
			storage_test::WriteBytes(folder / ("many/" + std::string(name)), "x");
		}
		ShowPanel(B_OPEN_PANEL);
		panel->SetPanelDirectory((folder / "many").c_str());
		// A failed ASSERT returns from this helper only; the tests that call it check
		// HasFatalFailure before they go on.
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
	}
};

TEST_F(FilePanelOpen, ListsFoldersFirstThenFilesByNameWithoutHiddenEntries)
{
	ShowPanel(B_OPEN_PANEL);
	EXPECT_TRUE(panel->IsShowing());
	// Case is ignored within each group: "apple" comes before "Banana", which plain byte order
	// would reverse.
	EXPECT_EQ(ListedNames(),
	          (std::vector<std::string>{"Alpha", "beta", "apple", "Banana", "zeta.txt"}));
	EXPECT_EQ(ShownPath(), folder.path);
	Locked([&] { list->Select(2); });
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	Screenshot(window, "file-panel-open");
}

TEST_F(FilePanelOpen, AFilterSeesEveryEntryAndHidesWhatItRefuses)
{
	struct NoTextFiles : BRefFilter {
		std::vector<std::string> seen;
		bool Filter(const entry_ref* ref, BNode* node, struct stat* status, const char*) override
		{
			seen.push_back(ref->name());
			EXPECT_EQ(node->InitCheck(), B_OK);
			EXPECT_NE(status->st_mode, 0u);
			// True keeps an entry. Of the five visible entries only "zeta.txt" is refused.
			return std::string(ref->name()).find(".txt") == std::string::npos;
		}
	} filter;
	ShowPanel(B_OPEN_PANEL);
	panel->SetRefFilter(&filter);
	EXPECT_EQ(panel->RefFilter(), &filter);
	EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Alpha", "beta", "apple", "Banana"}));
	// Exactly five also means that the folder was filtered once, when the filter was set, and that
	// reading the listed names does not run it again.
	EXPECT_EQ(filter.seen.size(), 5u) << "hidden entries never reach the filter";
	// The panel holds a pointer to a local object, so it has to let go of it before the test
	// returns.
	panel->SetRefFilter(nullptr);
	EXPECT_EQ(ListedNames().size(), 5u);
}

TEST_F(FilePanelOpen, WalksIntoFoldersAndBackUp)
{
	ShowPanel(B_OPEN_PANEL);
	ASSERT_TRUE(DoubleClick(RowPoint("Alpha")));
	EXPECT_EQ(ShownPath(), folder / "Alpha");
	EXPECT_EQ(ListedNames(), (std::vector<std::string>{"inner", "deep.txt"}));

	ASSERT_TRUE(TestDriver::Click(Middle(View("parent"))));
	EXPECT_EQ(ShownPath(), folder.path);
	std::vector<int32> selection;
	Locked([&] { selection = list->Selection(); });
	// "Alpha" is row 0 of the parent folder.
	EXPECT_EQ(selection, std::vector<int32>{0}) << "the folder we came from is selected";

	// Enter in the list on a selected folder goes into it, as does Open.
	ASSERT_TRUE(TestDriver::Click(RowPoint("Alpha")));
	ASSERT_TRUE(TypeSpecial(B_ENTER));
	EXPECT_EQ(ShownPath(), folder / "Alpha");
	ASSERT_TRUE(TestDriver::Click(RowPoint("inner")));
	// With a folder selected, the default button walks into it instead of sending it.
	ASSERT_TRUE(TestDriver::Click(Middle(View("default"))));
	EXPECT_EQ(ShownPath(), folder / "Alpha/inner");
	EXPECT_EQ(Note(), "");
	EXPECT_TRUE(application->Received().empty()) << "walking sends nothing";
	EXPECT_TRUE(panel->IsShowing());

	entry_ref shown;
	panel->GetPanelDirectory(&shown);
	EXPECT_EQ(shown.path(), folder / "Alpha/inner");
	// Neither a file nor a missing path may change the folder shown.
	panel->SetPanelDirectory((folder / "apple").c_str());
	panel->SetPanelDirectory((folder / "missing").c_str());
	EXPECT_EQ(ShownPath(), folder / "Alpha/inner") << "only a folder is a place to go";
	entry_ref top;
	BEntry(folder.path.c_str()).GetRef(&top);
	panel->SetPanelDirectory(&top);
	EXPECT_EQ(ShownPath(), folder.path);
}

TEST_F(FilePanelOpen, ScrollsALongFolderAndAClickMeetsTheRowUnderThePointer)
{
	ShowLongFolder();
	if (HasFatalFailure())
		return;
	ASSERT_TRUE(TestDriver::Click(RowPoint("file-00")));
	// From row 0, thirty steps down end on row 30.
	for (int i = 0; i < 30; i++)
		ASSERT_TRUE(TypeSpecial(B_DOWN_ARROW));
	float scrolled = 0;
	std::vector<int32> selection;
	Locked([&] {
		scrolled = list->ScrollBar(B_VERTICAL)->Value();
		selection = list->Selection();
	});
	EXPECT_GT(scrolled, 0) << "the selected row was scrolled into sight";
	EXPECT_EQ(selection, std::vector<int32>{30});
	Screenshot(window, "file-panel-scrolled");
	struct Key {
		char key;
		int32 row;
	};
	// The order matters, since each key starts from the row the last one left. Up on row 0 stays
	// there, and Page Up undoes the one Page Down. A row of -1 means that the exact row depends on
	// the height of the list.
	for (Key key : {Key{B_END, 39}, Key{B_HOME, 0}, Key{B_UP_ARROW, 0}, Key{B_PAGE_DOWN, -1},
	                Key{B_PAGE_UP, 0}}) {
		ASSERT_TRUE(TypeSpecial(key.key));
		Locked([&] { selection = list->Selection(); });
		ASSERT_EQ(selection.size(), 1u);
		if (key.row >= 0)
			EXPECT_EQ(selection[0], key.row) << "key " << int(key.key);
		else
			EXPECT_GT(selection[0], 5) << "a page is more than a few rows";
	}

	ASSERT_TRUE(DoubleClick(RowPoint("file-37")));
	std::vector<BMessage> received = application->Received();
	ASSERT_EQ(received.size(), 1u);
	EXPECT_EQ(RefNames(received[0]), std::vector<std::string>{"file-37"});
}

TEST_F(FilePanelOpen, TheWheelOverTheListScrollsItByRows)
{
	ShowLongFolder();
	if (HasFatalFailure())
		return;
	float rowHeight = 0;
	Locked([&] { rowHeight = list->RowHeight(); });
	BPoint over = Middle(list);
	ASSERT_TRUE(TestDriver::TurnWheel(over, 0, 2));
	float scrolled = 0;
	Locked([&] { scrolled = list->ScrollBar(B_VERTICAL)->Value(); });
	// Two notches of three rows each.
	EXPECT_FLOAT_EQ(scrolled, 6 * rowHeight) << "a notch is three rows";
	// The row now under the pointer is the one a click chooses.
	ASSERT_TRUE(TestDriver::Click(over));
	std::vector<int32> selection;
	Locked([&] {
		selection = list->Selection();
		ASSERT_EQ(selection.size(), 1u);
		// Row frames are in the list's coordinates and the pointer is in the screen's, so one has
		// to be converted before they are compared.
		EXPECT_TRUE(list->ConvertToScreen(list->RowFrame(selection[0])).Contains(over));
	});
	// Rows 0 to 5 were scrolled out of sight.
	EXPECT_GE(selection[0], 6);
	// Five notches would be 15 rows, but only 6 were scrolled, so the list has to stop at its top.
	ASSERT_TRUE(TestDriver::TurnWheel(over, 0, -5));
	Locked([&] { EXPECT_FLOAT_EQ(list->ScrollBar(B_VERTICAL)->Value(), 0); });
}

struct Choice {
	// This also becomes the test's name, so it must be unique and made of letters, digits and
	// underscores.
	const char* name;
	std::vector<const char*> clicks; // the rows clicked, in order
	uint32 modifiers;                // held for every click after the first
	bool multiple;
	bool byDoubleClick; // the last row is double-clicked instead of pressing Open
	// The names expected in the message, in the order of its refs.
	std::vector<std::string> refs;
};

class FilePanelChoice : public FilePanelTest, public testing::WithParamInterface<Choice> {};

TEST_P(FilePanelChoice, SendsOneRefPerChosenFileToTheApplicationAndHides)
{
	const Choice& choice = GetParam();
	ShowPanel(B_OPEN_PANEL, choice.multiple);
	for (size_t i = 0; i < choice.clicks.size(); i++) {
		BPoint row = RowPoint(choice.clicks[i]);
		// Only the last row is double-clicked; the rows before it are chosen by single clicks.
		if (choice.byDoubleClick && i + 1 == choice.clicks.size()) {
			ASSERT_TRUE(DoubleClick(row));
		} else {
			// The first click is always plain, so it starts a new selection for the later ones to
			// add to, extend or toggle.
			ASSERT_TRUE(ClickWith(row, i == 0 ? 0 : choice.modifiers));
		}
	}
	if (!choice.byDoubleClick) {
		ASSERT_TRUE(TestDriver::Click(Middle(View("default"))));
	}

	std::vector<BMessage> received = application->Received();
	ASSERT_EQ(received.size(), 1u);
	EXPECT_EQ(received[0].what, B_REFS_RECEIVED);
	EXPECT_EQ(RefNames(received[0]), choice.refs);
	entry_ref first;
	ASSERT_EQ(received[0].FindRef("refs", &first), B_OK);
	EXPECT_EQ(std::string(first.directory()), folder.path);
	// Sending the refs is enough to hide the panel; nothing here calls Hide.
	EXPECT_FALSE(panel->IsShowing());
}

// The rows are Alpha 0, beta 1, apple 2, Banana 3 and zeta.txt 4. Shift from beta to Banana covers
// rows 1 to 3, and beta drops out because it is a folder. Clicking apple, Banana and apple again
// leaves Banana; that case holds B_COMMAND_KEY, which adds and toggles as B_CONTROL_KEY does.
// Without multiple selection a held key changes nothing and the last click wins.
INSTANTIATE_TEST_SUITE_P(
    Choices, FilePanelChoice,
    testing::Values(
        Choice{"one", {"Banana"}, 0, true, false, {"Banana"}},
        Choice{"double_click", {"zeta.txt"}, 0, true, true, {"zeta.txt"}},
        Choice{
            "ctrl_adds", {"apple", "zeta.txt"}, B_CONTROL_KEY, true, false, {"apple", "zeta.txt"}},
        Choice{"shift_extends_and_folders_stay_out",
               {"beta", "Banana"},
               B_SHIFT_KEY,
               true,
               false,
               {"apple", "Banana"}},
        Choice{"ctrl_toggles_off",
               {"apple", "Banana", "apple"},
               B_COMMAND_KEY,
               true,
               false,
               {"Banana"}},
        Choice{"single_selection_replaces",
               {"apple", "zeta.txt"},
               B_CONTROL_KEY,
               false,
               false,
               {"zeta.txt"}}),
    [](const testing::TestParamInfo<Choice>& info) { return std::string(info.param.name); });

TEST_F(FilePanelOpen, AnOwnMessageGoesToTheTargetWithTheRefsAdded)
{
	BLooper* target = new BLooper("panel target");
	// The recorder runs in the looper's thread, so `got` is shared between two threads.
	std::mutex lock;
	std::vector<BMessage> got;
	struct Recorder : BHandler {
		std::mutex* lock;
		std::vector<BMessage>* got;
		void MessageReceived(BMessage* message) override
		{
			std::lock_guard<std::mutex> guard(*lock);
			got->push_back(*message);
		}
	};
	auto* recorder = new Recorder;
	recorder->lock = &lock;
	recorder->got = &got;
	// The recorder's pointers are set and it joins the looper before Run starts the thread. A
	// messenger can only reach a handler that belongs to a looper.
	target->AddHandler(recorder);
	target->Run();

	BMessage own('OPNF');
	own.AddInt32("window", 7);
	ShowPanel(B_OPEN_PANEL, true, B_FILE_NODE, &own);
	own.what = 'GONE'; // the panel kept a copy
	panel->SetTarget(BMessenger(recorder));
	EXPECT_EQ(panel->Messenger(), BMessenger(recorder));
	// Not an ASSERT: returning here would destroy `lock` and `got` while the looper could still
	// use them.
	EXPECT_TRUE(DoubleClick(RowPoint("apple")));
	target->Lock();
	// Quit needs the lock, and called from another thread it waits for the looper to finish and
	// deletes it. After that `got` can be read without its lock.
	target->Quit();
	delete recorder; // a looper leaves its handlers to their owner

	ASSERT_EQ(got.size(), 1u);
	EXPECT_EQ(got[0].what, static_cast<uint32>('OPNF'));
	int32 window = 0;
	EXPECT_EQ(got[0].FindInt32("window", &window), B_OK);
	EXPECT_EQ(window, 7);
	EXPECT_EQ(RefNames(got[0]), std::vector<std::string>{"apple"});
	// The target replaces the application as receiver; it is not an additional one.
	EXPECT_TRUE(application->Received().empty());
}

TEST_F(FilePanelOpen, AFolderPanelChoosesFoldersAndGreysFiles)
{
	ShowPanel(B_OPEN_PANEL, true, B_DIRECTORY_NODE);
	ASSERT_TRUE(TestDriver::Click(RowPoint("apple")));
	std::vector<int32> selection;
	Locked([&] { selection = list->Selection(); });
	EXPECT_TRUE(selection.empty()) << "a file cannot be chosen here";
	ASSERT_TRUE(TestDriver::Click(RowPoint("beta")));
	// In this panel the default button sends the selected folder, where a panel for files would
	// walk into it.
	ASSERT_TRUE(TestDriver::Click(Middle(View("default"))));
	std::vector<BMessage> received = application->Received();
	ASSERT_EQ(received.size(), 1u);
	EXPECT_EQ(RefNames(received[0]), std::vector<std::string>{"beta"});
}

enum class Dismissal { CancelButton, Escape, CloseBox };

class FilePanelDismissal : public FilePanelTest, public testing::WithParamInterface<Dismissal> {};

TEST_P(FilePanelDismissal, SendsCancelToTheTargetAndHidesAndCanShowAgain)
{
	ShowPanel(B_OPEN_PANEL);
	// With a file selected, a dismissal that wrongly sent the selection would show up below.
	ASSERT_TRUE(TestDriver::Click(RowPoint("apple")));
	switch (GetParam()) {
	case Dismissal::CancelButton:
		ASSERT_TRUE(TestDriver::Click(Middle(View("cancel"))));
		break;
	case Dismissal::Escape:
		ASSERT_TRUE(TypeSpecial(B_ESCAPE));
		break;
	case Dismissal::CloseBox:
		// The close box may only hide the window, since the same panel is shown again at the end.
		ASSERT_TRUE(TestDriver::PressCloseBox(window));
		break;
	}
	std::vector<BMessage> received = application->Received();
	ASSERT_EQ(received.size(), 1u);
	EXPECT_EQ(received[0].what, B_CANCEL);
	// "old_what" carries the command the panel would have sent for a choice. No message of its own
	// was given, so that is B_REFS_RECEIVED.
	int32 oldWhat = 0;
	EXPECT_EQ(received[0].FindInt32("old_what", &oldWhat), B_OK);
	EXPECT_EQ(oldWhat, static_cast<int32>(B_REFS_RECEIVED));
	EXPECT_FALSE(panel->IsShowing());

	panel->Show();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_TRUE(panel->IsShowing());
	EXPECT_EQ(ListedNames().size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Ways, FilePanelDismissal,
                         testing::Values(Dismissal::CancelButton, Dismissal::Escape,
                                         Dismissal::CloseBox));

TEST_F(FilePanelOpen, AFolderThatCannotBeReadShowsEmptyWithANote)
{
	ShowPanel(B_OPEN_PANEL);
	ASSERT_TRUE(DoubleClick(RowPoint("beta")));
	// The folder has to be empty for this to succeed. The panel keeps its old listing until
	// Refresh reads the folder again.
	std::filesystem::remove(folder / "beta");
	panel->Refresh();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_TRUE(ListedNames().empty());
	Locked([&] { EXPECT_EQ(list->Note(), "This folder cannot be read."); });
	Locked([&] { EXPECT_FALSE(dynamic_cast<BButton*>(View("default"))->IsEnabled()); });
	Screenshot(window, "file-panel-unreadable");
	// The way up must still work from a folder that is gone; the parent is read afresh and no
	// longer lists "beta".
	ASSERT_TRUE(TestDriver::Click(Middle(View("parent"))));
	EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Alpha", "apple", "Banana", "zeta.txt"}));
}

TEST_F(FilePanelOpen, WhileShownItBlocksTheApplicationsOtherWindowsOnlyThen)
{
	auto* other =
	    new BWindow(BRect(700, 600, 899, 699), "other", B_TITLED_WINDOW, B_WILL_ACCEPT_FIRST_CLICK);
	auto* button = new BButton(BRect(10, 10, 109, 39), "press", "Press", new BMessage('PRES'));
	other->AddChild(button);
	// A press of the button arrives where the test can see it, among the application's received
	// messages.
	button->SetTarget(BMessenger(be_app));
	other->Show();
	ShowPanel(B_OPEN_PANEL);
	BPoint press = TestDriver::OnScreen(button, BPoint(50, 15));

	ASSERT_TRUE(TestDriver::Click(press));
	// The click is lost altogether, and the panel stays the active window.
	EXPECT_TRUE(application->Received().empty());
	EXPECT_TRUE(window->IsActive());
	panel->Hide();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	ASSERT_TRUE(TestDriver::Click(press));
	std::vector<BMessage> received = application->Received();
	// One message, not two: the click made while the panel was shown was dropped, not kept for
	// later.
	ASSERT_EQ(received.size(), 1u);
	EXPECT_EQ(received[0].what, static_cast<uint32>('PRES'));
	ASSERT_TRUE(other->Lock());
	other->Quit();
}

TEST_F(FilePanelOpen, SurvivesItsWindowBeingQuitFirstShownOrNot)
{
	// The application quits the panels' windows itself before it goes.
	auto* neverShown = new BFilePanel(B_SAVE_PANEL);
	// A window has to be locked for Quit, which also deletes it, so there is no Unlock afterwards.
	ASSERT_TRUE(neverShown->Window()->Lock());
	neverShown->Window()->Quit();
	// The panel learns that its window is gone and forgets it, which lets its own destructor run
	// without touching the window.
	EXPECT_EQ(neverShown->Window(), nullptr) << "so that nobody quits it twice";
	delete neverShown;

	ShowPanel(B_OPEN_PANEL);
	ASSERT_TRUE(window->Lock());
	window->Quit();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	// From here `window` points to a deleted object, so only the panel may be asked.
	EXPECT_FALSE(panel->IsShowing());
	EXPECT_EQ(panel->Window(), nullptr);
	// Without a window both calls have to return without using one; getting through them is the
	// whole check.
	panel->Show();
	panel->SetPanelDirectory("/");
}

} // namespace
