// A menu bar opens its menus in pop-ups that are none of the application's windows; a click on
// an item sends its message to the window, Escape or a click elsewhere closes them, and a
// submenu opens beside its item.
#include <Button.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>

#include <MenuWindow.h>

#include "ControlTesting.h"

using namespace control_testing;

namespace {

// Each code belongs to one item or button, so the window's Codes() tells what was chosen. kDigit
// is the first of eight codes in a row, 18 to 25, which stay clear of the others.
constexpr uint32 kNew = 2, kClear = 16, kDeep = 30, kDigit = 18, kUnderMenu = 99;

// Gives each test a shown window with two menus in a bar and a button below it. Title and Item
// turn a title's index or an item's label into a screen point for TestDriver, and IsOpen tells
// whether a menu's pop-up is up.
class MenuChoose : public ControlTest {
protected:
	void SetUp() override
	{
		ControlTest::SetUp();
		window = MakeWindow(500, 400);
		// The frame given here is not the one the bar ends up with: the first test expects the
		// window's full width and a height between 12 and 30.
		bar = new BMenuBar(BRect(0, 0, 100, 30), "main_MainFrameMenuBar",
		                   B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true);
		matrix = new BMenu("Matrix");
		matrix->AddItem(new BMenuItem("New", new BMessage(kNew)));
		matrix->AddItem(new BMenuItem("Clear", new BMessage(kClear)));
		matrix->AddItem(new BMenuItem("Save", nullptr));
		more = new BMenu("More");
		more->AddItem(new BMenuItem("Deep", new BMessage(kDeep)));
		matrix->AddItem(more);
		bar->AddItem(matrix);
		auto* precision = new BMenu("Precision");
		for (int32 i = 0; i < 8; i++) {
			// For i = 2 this makes "3 digits", which sends kDigit + 2 = 20.
			std::string label = std::to_string(i + 1) + (i == 0 ? " digit" : " digits");
			precision->AddItem(new BMenuItem(label.c_str(), new BMessage(kDigit + i)));
		}
		bar->AddItem(precision);
		window->AddChild(bar);
		under = new BButton(BRect(10, 40, 200, 70), "under", "Under the menu",
		                    new BMessage(kUnderMenu));
		window->AddChild(under);
		ShowAndSettle(window);
	}
	// The point lies in the middle of the title and 8 below its top. It needs no open menu, as the
	// title's frame is in the bar's own coordinates.
	BPoint Title(int32 index)
	{
		BRect frame = bar->ItemFrame(index);
		return TestDriver::OnScreen(bar, BPoint((frame.left + frame.right) / 2, frame.top + 8));
	}
	// The menu must be open, because an item's frame counts from the corner of its pop-up: with
	// the pop-up at x = 100 and the item at 0, the point is at x = 112. FindItem looks into
	// submenus too, so pass the menu that holds the item itself, and a label that exists.
	BPoint Item(BMenu* menu, const char* label)
	{
		BPoint point;
		Locked(window, [&] {
			BRect frame = menu->FindItem(label)->Frame();
			point = menu->OpenFrame().LeftTop() +
			        BPoint(frame.left + 12, (frame.top + frame.bottom) / 2);
		});
		return point;
	}
	// A menu has a valid open frame only while its pop-up is up.
	bool IsOpen(BMenu* menu)
	{
		bool open = false;
		Locked(window, [&] { open = menu->OpenFrame().IsValid(); });
		return open;
	}

	CommandWindow* window = nullptr;
	BMenuBar* bar = nullptr;
	BMenu* matrix = nullptr;
	BMenu* more = nullptr;
	BButton* under = nullptr;
};

TEST_F(MenuChoose, TheBarSpansTheWindowWithItsTitlesInARow)
{
	EXPECT_FLOAT_EQ(bar->Frame().Width(), window->Bounds().Width());
	EXPECT_LT(bar->Frame().Height(), 30);
	EXPECT_GT(bar->Frame().Height(), 12);
	EXPECT_LT(bar->ItemFrame(0).right, bar->ItemFrame(1).left);
	EXPECT_FLOAT_EQ(bar->ItemFrame(0).top, bar->ItemFrame(1).top);
}

TEST_F(MenuChoose, AClickedItemSendsItsMessageFromAPopUpBelowItsTitle)
{
	ASSERT_TRUE(TestDriver::Click(Title(0)));
	ASSERT_TRUE(IsOpen(matrix));
	BRect popup;
	Locked(window, [&] { popup = matrix->OpenFrame(); });
	BRect title = bar->ConvertToScreen(bar->ItemFrame(0));
	EXPECT_FLOAT_EQ(popup.left, title.left);
	// A BRect includes its bottom row, so bottom + 1 is the first row below the bar: a bar ending
	// at 20 has its pop-up start at 21.
	EXPECT_FLOAT_EQ(popup.top, bar->ConvertToScreen(bar->Bounds()).bottom + 1);
	EXPECT_EQ(application->CountWindows(), 1) << "a pop-up is none of the application's windows";
	ASSERT_TRUE(TestDriver::MoveMouse(Item(matrix, "Clear")));
	TestDriver::SaveScreenPNG(std::string(KIVREL_TEST_ARTIFACTS) + "/menu-open.png");
	ASSERT_TRUE(TestDriver::Click(Item(matrix, "Clear")));
	EXPECT_EQ(window->Codes(), std::vector<uint32>{kClear});
	EXPECT_FALSE(IsOpen(matrix));
	// OpenTitle gives the index of the title whose menu is open, and -1 when none is.
	EXPECT_EQ(bar->OpenTitle(), -1);
}

TEST_F(MenuChoose, AnItemWithoutAMessageClosesTheMenuAndSendsNothing)
{
	ASSERT_TRUE(TestDriver::Click(Title(0)));
	ASSERT_TRUE(TestDriver::Click(Item(matrix, "Save")));
	EXPECT_TRUE(window->Codes().empty());
	EXPECT_FALSE(IsOpen(matrix));
}

TEST_F(MenuChoose, EscapeAClickElsewhereOrOnTheTitleAgainCloseItAndSendNothing)
{
	// TypeKey takes a key as a string of bytes, so a key code needs a closing zero.
	const char escape[] = {B_ESCAPE, 0};
	struct Closing {
		const char* how;
		std::function<bool()> act;
	};
	const Closing closings[] = {
	    {"Escape", [&] { return TestDriver::TypeKey(escape); }},
	    {"a click on a button under the menu",
	     [&] { return TestDriver::Click(TestDriver::OnScreen(under, BPoint(150, 25))); }},
	    {"a click on the title again", [&] { return TestDriver::Click(Title(0)); }},
	};
	// Each round must leave the menu closed. A click on the title closes an open menu, so a menu
	// left open would turn the next round's opening click into a closing one.
	for (const Closing& closing : closings) {
		SCOPED_TRACE(closing.how);
		ASSERT_TRUE(TestDriver::Click(Title(0)));
		ASSERT_TRUE(IsOpen(matrix));
		ASSERT_TRUE(closing.act());
		EXPECT_FALSE(IsOpen(matrix));
		EXPECT_EQ(bar->OpenTitle(), -1);
	}
	EXPECT_TRUE(window->Codes().empty()) << "the click that closes a menu goes nowhere else";
	// Closed, the window works as before.
	ASSERT_TRUE(TestDriver::Click(TestDriver::OnScreen(under, BPoint(150, 25))));
	// The same point that only closed the menu in the loop now sends the button's message. Codes()
	// holds everything sent so far, so a single entry also shows that the earlier click sent
	// nothing.
	EXPECT_EQ(window->Codes(), std::vector<uint32>{kUnderMenu});
}

TEST_F(MenuChoose, ASubmenuOpensBesideItsItem)
{
	ASSERT_TRUE(TestDriver::Click(Title(0)));
	ASSERT_TRUE(TestDriver::MoveMouse(Item(matrix, "More")));
	ASSERT_TRUE(IsOpen(more));
	BRect outer, inner, item;
	Locked(window, [&] {
		outer = matrix->OpenFrame();
		inner = more->OpenFrame();
		// The item's frame counts from the corner of the outer pop-up; the offset puts it on the
		// screen, where it can be compared with the submenu's frame.
		item = matrix->FindItem("More")->Frame().OffsetByCopy(outer.left, outer.top);
	});
	EXPECT_FLOAT_EQ(inner.left, outer.right + 1);
	EXPECT_NEAR(inner.top, item.top, 1);
	TestDriver::SaveScreenPNG(std::string(KIVREL_TEST_ARTIFACTS) + "/menu-submenu.png");
	// Over another item of the outer menu, the submenu closes again.
	ASSERT_TRUE(TestDriver::MoveMouse(Item(matrix, "New")));
	EXPECT_FALSE(IsOpen(more));
	// The submenu has to be open again before the next line, since Item reads its open frame to
	// find the point.
	ASSERT_TRUE(TestDriver::MoveMouse(Item(matrix, "More")));
	ASSERT_TRUE(TestDriver::Click(Item(more, "Deep")));
	EXPECT_EQ(window->Codes(), std::vector<uint32>{kDeep});
	EXPECT_FALSE(IsOpen(matrix));
}

TEST_F(MenuChoose, APressDraggedOntoAnItemAndReleasedChoosesIt)
{
	ASSERT_TRUE(TestDriver::MoveMouse(Title(1)));
	// The press alone opens the menu, so the item's place can be asked for while the button is
	// still down.
	ASSERT_TRUE(TestDriver::PressMouse(Title(1)));
	BMenu* precision = bar->ItemAt(1)->Submenu();
	BPoint third = Item(precision, "3 digits");
	// The button is passed as held, which makes this move a drag and not a plain hover.
	ASSERT_TRUE(TestDriver::MoveMouse(third, B_PRIMARY_MOUSE_BUTTON));
	ASSERT_TRUE(TestDriver::ReleaseMouse(third));
	EXPECT_EQ(window->Codes(), std::vector<uint32>{kDigit + 2});
}

TEST_F(MenuChoose, TheKeysWorkAnOpenMenu)
{
	const char down[] = {B_DOWN_ARROW, 0};
	const char right[] = {B_RIGHT_ARROW, 0};
	const char enter[] = {B_ENTER, 0};
	ASSERT_TRUE(TestDriver::Click(Title(0)));
	// A menu opened by a click starts with nothing highlighted: the first down reaches "New", the
	// second "Clear".
	ASSERT_TRUE(TestDriver::TypeKey(down));
	ASSERT_TRUE(TestDriver::TypeKey(down));
	ASSERT_TRUE(TestDriver::TypeKey(enter));
	EXPECT_EQ(window->Codes(), std::vector<uint32>{kClear});
	// The right arrow moves on to the next title.
	ASSERT_TRUE(TestDriver::Click(Title(0)));
	ASSERT_TRUE(TestDriver::TypeKey(right));
	EXPECT_EQ(bar->OpenTitle(), 1);
	ASSERT_TRUE(TestDriver::TypeKey(down));
	ASSERT_TRUE(TestDriver::TypeKey(enter));
	EXPECT_EQ(window->Codes(), (std::vector<uint32>{kClear, kDigit}));
}

TEST_F(MenuChoose, F10OpensTheFirstMenuAndTheKeysWalkAndChoose)
{
	const char f10[] = {B_FUNCTION_KEY, 0};
	auto key = [](char byte) {
		const char bytes[] = {byte, 0};
		return TestDriver::TypeKey(bytes);
	};
	// Gives the label of the highlighted item, or an empty string when the menu is closed or no
	// item is highlighted.
	auto highlighted = [&](BMenu* menu) {
		std::string label;
		Locked(window, [&] {
			MenuWindow* popup = menu->OpenWindow();
			BMenuItem* item = popup != nullptr ? menu->ItemAt(popup->Highlight()) : nullptr;
			label = item != nullptr ? item->Label() : "";
		});
		return label;
	};
	// The function keys share the one byte B_FUNCTION_KEY, so the key code in the third argument
	// is what makes this F10.
	ASSERT_TRUE(TestDriver::TypeKey(f10, 0, B_F10_KEY));
	ASSERT_TRUE(IsOpen(matrix));
	EXPECT_EQ(highlighted(matrix), "New");
	TestDriver::SaveScreenPNG(std::string(KIVREL_TEST_ARTIFACTS) + "/menu-opened-by-f10.png");
	ASSERT_TRUE(key(B_RIGHT_ARROW));
	EXPECT_EQ(bar->OpenTitle(), 1) << "right moves to the next menu";
	ASSERT_TRUE(key(B_LEFT_ARROW));
	EXPECT_EQ(bar->OpenTitle(), 0) << "left back";
	// F10 highlighted "New", but coming back with the left arrow leaves nothing highlighted: it
	// takes four downs, one for each label, to reach the fourth item.
	for (const char* label : {"New", "Clear", "Save", "More"})
		ASSERT_TRUE(key(B_DOWN_ARROW)) << label;
	EXPECT_EQ(highlighted(matrix), "More");
	ASSERT_TRUE(key(B_RIGHT_ARROW));
	ASSERT_TRUE(IsOpen(more)) << "right opens the submenu";
	EXPECT_EQ(highlighted(more), "Deep");
	ASSERT_TRUE(key(B_ESCAPE));
	EXPECT_FALSE(IsOpen(more));
	EXPECT_TRUE(IsOpen(matrix)) << "Escape closes the innermost menu";
	// Opened with the right arrow, the submenu has its first item highlighted at once, so Enter
	// chooses "Deep" without a down.
	ASSERT_TRUE(key(B_RIGHT_ARROW));
	ASSERT_TRUE(key(B_ENTER));
	EXPECT_EQ(window->Codes(), std::vector<uint32>{kDeep});
	EXPECT_EQ(bar->OpenTitle(), -1);
	// F10 closes what it opened.
	ASSERT_TRUE(TestDriver::TypeKey(f10, 0, B_F10_KEY));
	ASSERT_TRUE(IsOpen(matrix));
	ASSERT_TRUE(TestDriver::TypeKey(f10, 0, B_F10_KEY));
	EXPECT_FALSE(IsOpen(matrix));
	EXPECT_EQ(window->Codes(), std::vector<uint32>{kDeep});
}

TEST_F(MenuChoose, AShortcutAsTheMenuShowsItChoosesTheItemWithTheMenusClosed)
{
	Locked(window, [&] {
		// The modifiers given here come on top of Alt, which each shortcut has by itself: 0 stands
		// for Alt+N, and B_SHIFT_KEY for Shift+Alt+C. The letter's case does not matter.
		matrix->FindItem("New")->SetShortcut('N', 0);
		matrix->FindItem("Clear")->SetShortcut('c', B_SHIFT_KEY);
		more->FindItem("Deep")->SetShortcut('d', B_CONTROL_KEY);
		under->MakeFocus(true);
	});
	struct Shortcut {
		const char* label;
		const char* shown;
	};
	for (Shortcut shortcut : {Shortcut{"New", "Alt+N"}, Shortcut{"Clear", "Shift+Alt+C"},
	                          Shortcut{"Deep", "Ctrl+Alt+D"}})
		EXPECT_EQ(bar->FindItem(shortcut.label)->ShortcutLabel(), shortcut.shown);
	struct Press {
		const char* key;
		uint32 modifiers;
		std::vector<uint32> sent; // all sent so far
	};
	// The lists grow from row to row, so a row that repeats the one before it expects no message.
	// "c" with Alt alone lacks the Shift that "Clear" asks for. "d" with Ctrl alone counts as
	// Alt+D, which lacks the Ctrl of "Deep", while Ctrl and Alt together match it.
	const Press presses[] = {
	    {"n", B_COMMAND_KEY, {kNew}},
	    {"n", 0, {kNew}},
	    // Ctrl stands for Alt, as desktop users type shortcuts.
	    {"n", B_CONTROL_KEY, {kNew, kNew}},
	    {"N", B_COMMAND_KEY | B_CAPS_LOCK, {kNew, kNew, kNew}},
	    {"c", B_COMMAND_KEY, {kNew, kNew, kNew}},
	    {"c", B_CONTROL_KEY | B_SHIFT_KEY, {kNew, kNew, kNew, kClear}},
	    {"d", B_COMMAND_KEY | B_CONTROL_KEY, {kNew, kNew, kNew, kClear, kDeep}},
	    {"d", B_COMMAND_KEY, {kNew, kNew, kNew, kClear, kDeep}},
	    {"d", B_CONTROL_KEY, {kNew, kNew, kNew, kClear, kDeep}},
	};
	for (const Press& press : presses) {
		SCOPED_TRACE(std::string(press.key) + " with " + std::to_string(press.modifiers));
		ASSERT_TRUE(TestDriver::TypeKey(press.key, press.modifiers));
		EXPECT_EQ(window->Codes(), press.sent);
	}
	Locked(window, [&] { matrix->FindItem("New")->SetEnabled(false); });
	ASSERT_TRUE(TestDriver::TypeKey("n", B_COMMAND_KEY));
	EXPECT_EQ(window->Codes().size(), 5u) << "a disabled item is not chosen";
	// Open menus close when a shortcut chooses.
	ASSERT_TRUE(TestDriver::Click(Title(1)));
	// With the menus closed these keys choose "Clear", as they did above with Ctrl for Alt. With
	// "Precision" open they add no sixth code.
	ASSERT_TRUE(TestDriver::TypeKey("c", B_COMMAND_KEY | B_SHIFT_KEY));
	EXPECT_EQ(window->Codes().size(), 5u) << "keys work the open menu instead";
}

TEST_F(MenuChoose, DisabledItemsAreNotChosen)
{
	Locked(window, [&] { matrix->FindItem("New")->SetEnabled(false); });
	ASSERT_TRUE(TestDriver::Click(Title(0)));
	ASSERT_TRUE(TestDriver::Click(Item(matrix, "New")));
	EXPECT_TRUE(window->Codes().empty());
	// A click on a disabled item leaves the menu open, unlike one on "Save", which is enabled but
	// has no message and closes it.
	EXPECT_TRUE(IsOpen(matrix));
	TestDriver::SaveScreenPNG(std::string(KIVREL_TEST_ARTIFACTS) + "/menu-disabled-item.png");
}

} // namespace
