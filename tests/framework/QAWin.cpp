// The menu window: menus, submenus and items built through the window, the bar shown only when
// asked for, and the items' messages reaching the window's handler.
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>

#include <filesystem>

#include "QuickAppTesting.h"
#include "alQAWin.h"

using namespace quick_app_testing;

namespace {

constexpr uint32 kNew = 2, kOneDigit = 18;

// Every test starts with the bar holding "Matrix", which holds "New" and the submenu "Precision",
// which in turn holds "1 digit". The bar is not yet shown.
class QAWin : public HeadlessQuickApp {
protected:
	void SetUp() override
	{
		HeadlessQuickApp::SetUp();
		handler = RecordingHandler(&record, "menus");
		window = new alQAWin(handler, 500, 400, "menus");
		matrix = window->AddMenuToFrame("Matrix");
		window->AddItemToMenu("New", new BMessage(kNew), matrix);
		precision = window->AddMenuToMenu("Precision", matrix);
		window->AddItemToMenu("1 digit", new BMessage(kOneDigit), precision);
	}
	void TearDown() override
	{
		window->Lock();
		// Quit deletes the window and reports its end to the handler, so the handler must outlive
		// it.
		window->Quit();
		delete handler;
		HeadlessQuickApp::TearDown();
	}
	// Runs the action under the window's lock, since the window's thread uses the same menus. The
	// action must not end the window, which is unlocked afterwards.
	template <typename Action> void Locked(Action action)
	{
		window->Lock();
		action();
		window->Unlock();
	}
	BPoint Title(int32 index)
	{
		BPoint point;
		Locked([&] {
			// ItemFrame is in the bar's own coordinates. The point is the middle of the title, 8
			// pixels below its top, turned into a screen position for the mouse.
			BRect frame = window->MainFrameMenu->ItemFrame(index);
			point = TestDriver::OnScreen(window->MainFrameMenu,
			                             BPoint((frame.left + frame.right) / 2, frame.top + 8));
		});
		return point;
	}
	BPoint Item(BMenu* menu, const char* label)
	{
		BPoint point;
		Locked([&] {
			// The label must exist in the menu, as a failed search returns null. OpenFrame is
			// already in screen coordinates, so no conversion is needed, but the menu has to be
			// open.
			BRect frame = menu->FindItem(label)->Frame();
			point = menu->OpenFrame().LeftTop() +
			        BPoint(frame.left + 12, (frame.top + frame.bottom) / 2);
		});
		return point;
	}
	bool IsOpen(BMenu* menu)
	{
		bool open = false;
		// A closed menu has an invalid open frame.
		Locked([&] { open = menu->OpenFrame().IsValid(); });
		return open;
	}

	HandlerRecord record;
	alHandler* handler = nullptr;
	alQAWin* window = nullptr;
	BMenu* matrix = nullptr;
	BMenu* precision = nullptr;
};

TEST_F(QAWin, TheBarIsMadeWithTheWindowButShownOnlyWhenAskedFor)
{
	BMenuBar* bar = window->MainFrameMenu;
	ASSERT_NE(bar, nullptr);
	EXPECT_STREQ(bar->Name(), "main_MainFrameMenuBar");
	EXPECT_EQ(bar->ResizingMode(), uint32(B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP));
	EXPECT_EQ(bar->Layout(), B_ITEMS_IN_ROW);
	EXPECT_TRUE(bar->ResizeToFit());
	EXPECT_EQ(matrix->Layout(), B_ITEMS_IN_COLUMN);
	EXPECT_EQ(precision->Supermenu(), matrix);
	// The submenu hangs under "Matrix" and doesn't count as an entry of the bar.
	EXPECT_EQ(bar->CountItems(), 1);
	ShowAndSettle(window);
	// The bar exists, but the window can't find it by name until ShowMenu attaches it.
	Locked([&] { EXPECT_EQ(window->FindView("main_MainFrameMenuBar"), nullptr); });
	Locked([&] { window->ShowMenu(); });
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	Locked([&] { EXPECT_EQ(window->FindView("main_MainFrameMenuBar"), bar); });
}

TEST_F(QAWin, ChosenItemsReachTheWindowsHandlerFromMenusAndSubmenus)
{
	window->ShowMenu();
	ShowAndSettle(window);
	ASSERT_TRUE(TestDriver::Click(Title(0)));
	ASSERT_TRUE(IsOpen(matrix));
	ASSERT_TRUE(TestDriver::Click(Item(matrix, "New")));
	EXPECT_EQ(record.Codes(), std::vector<uint32>{kNew});

	// Choosing an item closed the menu, so the title has to be clicked again.
	ASSERT_TRUE(TestDriver::Click(Title(0)));
	ASSERT_TRUE(TestDriver::MoveMouse(Item(matrix, "Precision")));
	// Resting the mouse on the entry opens the submenu, but not necessarily at once. Its items
	// have no usable position before that.
	ASSERT_TRUE(kivrel_test::WaitUntil([&] { return IsOpen(precision); }));
	std::filesystem::create_directories(KIVREL_TEST_ARTIFACTS);
	EXPECT_TRUE(TestDriver::SaveScreenPNG(KIVREL_TEST_ARTIFACTS "/QAWin-submenu.png"));
	ASSERT_TRUE(TestDriver::Click(Item(precision, "1 digit")));
	// The record keeps the first choice, so the second is appended to it.
	EXPECT_EQ(record.Codes(), (std::vector<uint32>{kNew, kOneDigit}));
}

TEST_F(QAWin, WithoutAParentNothingIsMadeAndNothingLeaks)
{
	// A null parent gives a null result instead of a menu that nobody owns.
	EXPECT_EQ(window->AddMenuToMenu("Orphan", nullptr), nullptr);
	// Under the leak checker a message kept by nobody would be reported.
	EXPECT_EQ(window->AddItemToMenu("Orphan", new BMessage(kNew), nullptr), nullptr);
	BMenuItem* item = window->AddItemToMenu("Clear", new BMessage(16), matrix);
	ASSERT_NE(item, nullptr);
	EXPECT_EQ(item->Menu(), matrix);
	// "New", "Precision" and "Clear" make three; the orphans were added nowhere.
	EXPECT_EQ(matrix->CountItems(), 3);
}

} // namespace
