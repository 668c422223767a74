// What the keyboard and the pointer tell a user: the menu items' shortcuts, typed with Alt as
// the menus show them or with Ctrl as desktop users type them, the Precision menu's mark of the
// current choice in every window, and the toolbar's tool tips.
#include <FilePanel.h>
#include <Menu.h>
#include <MenuItem.h>

#include "KivrelTesting.h"
#include "alSwitchButton.h"
#include "code_plug_server.h"

using namespace kivrel_app_test;

namespace {

// Drives a running application with typed keys, posted messages and mouse moves, and checks what
// its menus, boxes and tool tips then show. SetUp launches the application for each test, and the
// tests work on the front main window. Item and Marked find their menus by position in the menu
// bar: submenu 0 holds the commands, submenu 1 the precision choices. What a key or message causes
// happens some time later, so the tests wait for the effect before they check it, and they read
// menus and tips under the window's lock.
class KivrelKeyboardReach : public KivrelApp {
protected:
	void SetUp() override { Launch(); }

	// Compares whole labels and returns the first match, or nullptr if none fits. It takes no
	// lock, so the caller must hold the window's lock for the call and for as long as it uses the
	// item, which belongs to the menu.
	static BMenuItem* Item(KivrelWin* window, int32 menu, const char* label)
	{
		BMenu* items = window->MainFrameMenu->ItemAt(menu)->Submenu();
		for (int32 i = 0; i < items->CountItems(); i++) {
			if (std::string(items->ItemAt(i)->Label()) == label)
				return items->ItemAt(i);
		}
		return nullptr;
	}

	// Takes the lock itself and copies the labels out. Returning a list lets a comparison with one
	// label fail both on no mark and on two. A failed lock gives an empty list, so a polling
	// caller just tries again.
	static std::vector<std::string> Marked(KivrelWin* window)
	{
		std::vector<std::string> marked;
		if (!window->Lock())
			return marked;
		BMenu* precision = window->MainFrameMenu->ItemAt(1)->Submenu();
		for (int32 i = 0; i < precision->CountItems(); i++) {
			if (precision->ItemAt(i)->IsMarked())
				marked.push_back(precision->ItemAt(i)->Label());
		}
		window->Unlock();
		return marked;
	}
};

TEST_F(KivrelKeyboardReach, TheMenusShowTheShortcutsOfTheUsualCommands)
{
	KivrelWin* window = Front();
	ASSERT_TRUE(window->Lock());
	const std::pair<const char*, const char*> expected[] = {
	    {"New", "Alt+N"},
	    {"Open", "Alt+O"},
	    {"Save", "Alt+S"},
	    {"Save As", "Shift+Alt+S"},
	    {"Result of Matrix", "Alt+R"},
	    {"Quit", "Alt+Q"},
	};
	for (const auto& [label, shortcut] : expected) {
		BMenuItem* item = Item(window, 0, label);
		ASSERT_NE(item, nullptr) << label;
		EXPECT_EQ(item->ShortcutLabel(), shortcut) << label;
	}
	window->Unlock();
}

TEST_F(KivrelKeyboardReach, AShortcutActsTypedWithAltOrWithCtrl)
{
	for (uint32 modifier :
	     {static_cast<uint32>(B_COMMAND_KEY), static_cast<uint32>(B_CONTROL_KEY)}) {
		SCOPED_TRACE(modifier == B_COMMAND_KEY ? "Alt" : "Ctrl");
		// Counted afresh in each round, because the window made under Alt is still there under
		// Ctrl: 1 becomes 2, then 2 becomes 3.
		size_t before = MainWindows().size();
		ASSERT_TRUE(TestDriver::TypeKey("n", modifier));
		ASSERT_TRUE(kivrel_test::WaitUntil([&] { return MainWindows().size() == before + 1; }));
		ASSERT_TRUE(TestDriver::WaitUntilIdle());

		ASSERT_TRUE(TestDriver::TypeKey("o", modifier));
		ASSERT_TRUE(kivrel_test::WaitUntil([] { return OpenPanel->IsShowing(); }));
		OpenPanel->Hide();
		ASSERT_TRUE(TestDriver::WaitUntilIdle());

		ASSERT_TRUE(TestDriver::TypeKey("S", modifier | B_SHIFT_KEY));
		ASSERT_TRUE(kivrel_test::WaitUntil([] { return SavePanel->IsShowing(); }));
		SavePanel->Hide();
		ASSERT_TRUE(TestDriver::WaitUntilIdle());

		ASSERT_TRUE(TestDriver::TypeKey("r", modifier));
		BAlert* result = WaitForBox("OKBox");
		ASSERT_NE(result, nullptr);
		ASSERT_TRUE(Answer(result, "OK", "OKBox"));

		// Answering "No" keeps the application running for the round with the other modifier.
		ASSERT_TRUE(TestDriver::TypeKey("q", modifier));
		BAlert* quit = WaitForBox("YesNoBox");
		ASSERT_NE(quit, nullptr);
		EXPECT_EQ(BoxText(quit), "Do you really want to quit?");
		ASSERT_TRUE(Answer(quit, "No", "YesNoBox"));
	}
}

TEST_F(KivrelKeyboardReach, ThePrecisionMenuMarksTheCurrentChoiceInEveryWindow)
{
	KivrelWin* first = Front();
	EXPECT_EQ(Marked(first), std::vector<std::string>{"4 digits"});
	first->PostMessage(CONST_NewMatrix);
	ASSERT_TRUE(kivrel_test::WaitUntil([&] { return MainWindows().size() == 2; }));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	KivrelWin* second = Front();
	// If Front still gave the old window, both checks below would read the same menu and prove
	// nothing about a second one.
	ASSERT_NE(second, first);
	// Only the second window gets the message, so a changed mark in the first must have been
	// passed on by the application.
	second->PostMessage(CONST_A2);
	ASSERT_TRUE(kivrel_test::WaitUntil(
	    [&] { return Marked(second) == std::vector<std::string>{"2 digits"}; }));
	// The other window marks it too.
	EXPECT_TRUE(kivrel_test::WaitUntil(
	    [&] { return Marked(first) == std::vector<std::string>{"2 digits"}; }));
	second->PostMessage(CONST_A4);
	ASSERT_TRUE(kivrel_test::WaitUntil(
	    [&] { return Marked(second) == std::vector<std::string>{"4 digits"}; }));
}

TEST_F(KivrelKeyboardReach, EveryToolbarButtonShowsATipNamingWhatItDoes)
{
	KivrelWin* window = Front();
	const std::pair<BControl*, const char*> buttons[] = {
	    {window->TCBb1, "Quit"},
	    {window->TCBb2, "Mirror the matrix along an axis"},
	    {window->TCBb3, "Give the matrix a new size"},
	    {window->TCBb4, "Open a matrix file"},
	    {window->TCBb5, "Save the matrix to a file"},
	    {window->TCBb6, "Result of Matrix"},
	    {window->TCBs7, "Enter values, or exchange rows and columns"},
	};
	for (const auto& [button, tip] : buttons) {
		SCOPED_TRACE(tip);
		BRect bounds = button->Bounds();
		ASSERT_TRUE(TestDriver::MoveMouse(
		    TestDriver::OnScreen(button, BPoint(bounds.Width() / 2, bounds.Height() / 2))));
		ASSERT_TRUE(kivrel_test::WaitUntil(
		    [] { return TestDriver::FindWindow("ToolTip Information") != nullptr; }));
		ASSERT_TRUE(window->Lock());
		// The text is read through the concrete button class, and the table holds two of them. If
		// neither cast fits, the text stays empty and matches no expected tip.
		auto* picture = dynamic_cast<alBitmapButton*>(button);
		auto* toggle = dynamic_cast<alSwitchButton*>(button);
		std::string shown = picture != nullptr
		                        ? picture->ToolTip().Text()
		                        : (toggle != nullptr ? toggle->ToolTip().Text() : "");
		window->Unlock();
		EXPECT_EQ(shown, tip);
		if (button == window->TCBb6)
			Screenshot(TestDriver::FindWindow("ToolTip Information"), "toolbar-tip");
		// Leaving the button takes its tip away.
		ASSERT_TRUE(TestDriver::MoveMouse(TestDriver::OnScreen(window, BPoint(250, 300))));
		// Every tip window has the same title, so one left over would satisfy the next button's
		// wait at once and the old text would be read.
		ASSERT_TRUE(kivrel_test::WaitUntil(
		    [] { return TestDriver::FindWindow("ToolTip Information") == nullptr; }));
	}
}

} // namespace
