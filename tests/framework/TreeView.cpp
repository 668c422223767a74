// The tree view: selection by click, the rows under the mouse, the height that grows with the
// entries, and where the connector and vertical lines stand.
#include <List.h>
#include <Looper.h>
#include <String.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "QuickAppTesting.h"
#include "alNormalWindow.h"
#include "alTreeViewOBJ.h"

using namespace quick_app_testing;

namespace {

// Alpha is left out of the comparison, so a pixel read back from the window matches on its visible
// colour alone.
bool SameColour(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

constexpr rgb_color kBlack = {0, 0, 0, 255};
constexpr rgb_color kWhite = {255, 255, 255, 255};
constexpr rgb_color kSelectionBar = {0, 0, 250, 255};

// Counts the two kinds of drawing.
class CountingTree : public alTreeViewOBJ {
public:
	using alTreeViewOBJ::alTreeViewOBJ;
	void Draw(BRect update) override
	{
		fullDraws++;
		alTreeViewOBJ::Draw(update);
	}
	void DrawNeccessary() override
	{
		partialDraws++;
		alTreeViewOBJ::DrawNeccessary();
	}
	// The counters are raised where the tree is drawn and read from the test's thread, so they are
	// atomic.
	std::atomic<int> fullDraws{0};
	std::atomic<int> partialDraws{0};
};

// Records the selection notices the tree posts.
class SelectionLooper : public BLooper {
public:
	SelectionLooper() : BLooper("selections") {}
	void MessageReceived(BMessage* message) override
	{
		if (message->what != CONST_TreeSelectionChanged)
			return BLooper::MessageReceived(message);
		// The handler runs in the looper's own thread while the test reads the vectors from
		// another; both sides must hold this lock.
		std::lock_guard<std::mutex> guard(lock);
		// The default -99 marks a missing field. It cannot be confused with -1, the value Sel has
		// when nothing is selected.
		selections.push_back(message->GetInt32("index", -99));
		previous.push_back(message->GetInt32("previous", -99));
	}
	std::mutex lock;
	std::vector<int32> selections, previous;
};

class TreeView : public HeadlessQuickApp {
protected:
	// The window goes first because the tree inside it still points at the entries; freeing the
	// strings earlier would leave a live view with dangling pointers. Quit() needs the looper
	// locked, hence the Lock() before it. The window is null in a test that never called
	// ShowTree().
	void TearDown() override
	{
		if (window != nullptr) {
			window->Lock();
			window->Quit();
		}
		for (BString* entry : entries)
			delete entry;
		HeadlessQuickApp::TearDown();
	}
	// Shows the tree, filled with the entries, in a window of its own.
	void ShowTree(CountingTree* tree, std::vector<const char*> texts)
	{
		for (const char* text : texts) {
			// A null text becomes a null entry, which stands in the list like the others; deleting
			// it in TearDown() does nothing.
			entries.push_back(text != nullptr ? new BString(text) : nullptr);
			// The tree is given the same pointer that the fixture keeps and later deletes. The
			// list is filled before the window is shown, so no lock is needed here.
			tree->TreeData->AddItem(entries.back());
		}
		window = new alNormalWindow(nullptr, 100, 100, 399, 299, "tree");
		window->AddChild(tree);
		ShowAndSettle(window);
	}
	rgb_color Pixel(BView* view, float x, float y)
	{
		// The tree is a direct child of the window, so adding its frame's corner turns view
		// coordinates into window coordinates.
		return TestDriver::PixelAt(window, view->Frame().LeftTop() + BPoint(x, y));
	}
	bool ClickAt(BView* view, float y)
	{
		return TestDriver::Click(TestDriver::OnScreen(view, BPoint(20, y)));
	}

	alNormalWindow* window = nullptr;
	std::vector<BString*> entries;
};

TEST_F(TreeView, TheBareViewSelectsNothingAndTheFramedOneSelectsRowOne)
{
	alTreeViewOBJ bare(nullptr);
	EXPECT_EQ(bare.Frame(), BRect(5, 30, 50, 100));
	EXPECT_STREQ(bare.Name(), "ProjectTreeView");
	EXPECT_EQ(bare.Sel, -1);
	EXPECT_EQ(bare.width, 45);
	EXPECT_EQ(bare.height, 70);
	EXPECT_STREQ(bare.TreeName->String(), "New Tree");
	alTreeViewOBJ framed(nullptr, 10, 10, 120.7f, 90.9f);
	EXPECT_EQ(framed.Sel, 1);
	// The fraction is dropped, not rounded: 120.7 - 10 gives 110 and 90.9 - 10 gives 80.
	EXPECT_EQ(framed.width, 110);
	EXPECT_EQ(framed.height, 80);
}

TEST_F(TreeView, TheHeightGrowsWithTheEntriesAndTheBoundsButNeverShrinks)
{
	auto* tree = new CountingTree(nullptr);
	ShowTree(tree, {"ab**One", "ab**Two", "ab**Three"});
	// The bare view starts 70 high, so 90 or more shows that the three entries have stretched it.
	EXPECT_GE(tree->height, 90);
	// The window is already running, so resizing and refreshing its view from the test's thread
	// needs the window's lock.
	window->Lock();
	tree->ResizeTo(45, 150);
	tree->Refresh();
	EXPECT_EQ(tree->height, 150);
	// The bounds are now far below the height reached before, and the height must stay at 150.
	tree->ResizeTo(45, 40);
	tree->Refresh();
	EXPECT_EQ(tree->height, 150);
	window->Unlock();
}

TEST_F(TreeView, AClickOnTheFocusedViewSelectsTheRowUnderIt)
{
	auto* tree = new CountingTree(nullptr, 0, 0, 150, 150);
	ShowTree(tree, {"ab**Top", "ab***Child", "ab**Next"});
	ASSERT_TRUE(tree->IsFocus());
	struct Case {
		float y;
		int row;
	};
	// Rows are 20 high. A click at 57 is in row 2, while the move test below still counts 54 as
	// row 1, so the border lies between them. A framed tree starts with row 1 selected, so the
	// first click confirms that row and the later ones change it.
	const Case cases[] = {{40, 1}, {10, 0}, {75, 3}, {57, 2}};
	for (const Case& c : cases) {
		ASSERT_TRUE(ClickAt(tree, c.y));
		EXPECT_EQ(tree->Sel, c.row) << "click at y = " << c.y;
	}
	// Row 3 is the empty row below the last entry: it still gets the bar.
	ASSERT_TRUE(ClickAt(tree, 75));
	// At x = 140 the pixel is clear of the short texts and shows either the bar or the background.
	// The loop ended on row 2, so row 2 being white again proves that the old bar was wiped when
	// row 3 took it.
	EXPECT_TRUE(SameColour(Pixel(tree, 140, 20 * 3 + 20), kSelectionBar));
	EXPECT_TRUE(SameColour(Pixel(tree, 140, 20 * 2 + 20), kWhite));
}

TEST_F(TreeView, AClickOnAnUnfocusedViewOnlyTakesTheFocus)
{
	auto* tree = new CountingTree(nullptr, 0, 0, 100, 150);
	auto* other = new CountingTree(nullptr, 150, 0, 250, 150);
	ShowTree(tree, {"ab**Top", "ab**Next"});
	window->Lock();
	window->AddChild(other); // attaching takes the focus
	window->Unlock();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	ASSERT_FALSE(tree->IsFocus());
	ASSERT_TRUE(ClickAt(tree, 40));
	EXPECT_TRUE(tree->IsFocus());
	EXPECT_EQ(tree->Sel, 1);
	// Now that the view has the focus, a click does change the selection, from row 1 to row 0.
	ASSERT_TRUE(ClickAt(tree, 20));
	EXPECT_EQ(tree->Sel, 0);
}

TEST_F(TreeView, LinesStandWhereTheDepthsPutThem)
{
	// The bare tree starts with Sel at -1, so no selection bar covers the pixels probed below.
	auto* tree = new CountingTree(nullptr);
	ShowTree(tree, {"ab**Top", "ab***Child", "ab**Next"});
	struct Case {
		const char* what;
		float x, y;
		rgb_color colour;
	};
	// A dot stands at y = 25 + 20 * row: 45 for Child in row 1 and 65 for Next in row 2. Child's
	// extra asterisk moves its dot 30 pixels right, from x = 5 to x = 35.
	const Case cases[] = {
	    {"Top's line below its dot", 5, 35, kBlack},
	    {"Top's line reaches the top of Next's row", 5, 39, kBlack},
	    {"Top's line stops at Next", 5, 50, kWhite},
	    {"Child's connector from Top's line", 20, 40, kBlack},
	    {"Child's dot", 35, 45, kBlack},
	    {"no line below Child: Next is not deeper", 35, 55, kWhite},
	    {"Next's dot", 5, 65, kBlack},
	    {"the frame's left edge", 0, 50, kBlack},
	};
	for (const Case& c : cases)
		EXPECT_TRUE(SameColour(Pixel(tree, c.x, c.y), c.colour)) << c.what;
}

TEST_F(TreeView, OnlyAMoveIntoAnotherRowRedrawsAndOnlyThoseRows)
{
	auto* tree = new CountingTree(nullptr, 0, 0, 200, 150);
	ShowTree(tree, {"ab**Top", "ab***Child", "ab**Next"});
	// Puts the mouse in row 1 before the counters are read, so the redraw for entering that row is
	// not counted.
	ASSERT_TRUE(TestDriver::MoveMouse(TestDriver::OnScreen(tree, BPoint(50, 41))));
	int full = tree->fullDraws, partial = tree->partialDraws;
	ASSERT_TRUE(TestDriver::MoveMouse(TestDriver::OnScreen(tree, BPoint(60, 46))));
	ASSERT_TRUE(TestDriver::MoveMouse(TestDriver::OnScreen(tree, BPoint(70, 54))));
	EXPECT_EQ(tree->fullDraws, full);
	EXPECT_EQ(tree->partialDraws, partial);
	EXPECT_EQ(tree->overfloat, 1);
	// From y = 54 to y = 62 the mouse crosses from row 1 into row 2. That costs one partial draw;
	// overfloat then holds the row entered and oldoverfloat the row left.
	ASSERT_TRUE(TestDriver::MoveMouse(TestDriver::OnScreen(tree, BPoint(70, 62))));
	EXPECT_EQ(tree->fullDraws, full);
	EXPECT_EQ(tree->partialDraws, partial + 1);
	EXPECT_EQ(tree->overfloat, 2);
	EXPECT_EQ(tree->oldoverfloat, 1);
	std::filesystem::create_directories(KIVREL_TEST_ARTIFACTS);
	EXPECT_TRUE(TestDriver::SaveWindowPNG(window, KIVREL_TEST_ARTIFACTS "/TreeView.png"));
}

TEST_F(TreeView, NullAndShortEntriesLeaveTheirRowsAndLoseNothingElse)
{
	// The framed tree starts with row 1 selected, and here row 1 is the null entry, which is why
	// the bar's colour is expected in it.
	auto* tree = new CountingTree(nullptr, 0, 0, 200, 150);
	ShowTree(tree, {"ab**Top", nullptr, "a", "ab**Next"});
	const struct {
		const char* what;
		float x, y;
		rgb_color colour;
	} cases[] = {
	    {"Top's line passes the null row to the next entry", 5, 30, kBlack},
	    {"the null row has no dot, only the selection bar", 5, 45, kSelectionBar},
	    {"\"a\" has depth -1: its dot stands left of the view", 5, 65, kWhite},
	    {"Next's dot", 5, 85, kBlack},
	};
	for (const auto& c : cases)
		EXPECT_TRUE(SameColour(Pixel(tree, c.x, c.y), c.colour)) << c.what;
	EXPECT_EQ(tree->height, 150);
}

TEST_F(TreeView, ANewSelectionIsPostedToTheLooper)
{
	auto* looper = new SelectionLooper;
	looper->Run();
	auto* tree = new CountingTree(looper, 0, 0, 150, 150);
	ShowTree(tree, {"ab**Top", "ab**Next"});
	ASSERT_TRUE(ClickAt(tree, 20));
	// The tree starts on row 1, so the three clicks go 1 to 0, 0 to 0 and 0 to 1. Only the first
	// and last are changes, which gives the two pairs checked below.
	ASSERT_TRUE(ClickAt(tree, 25)); // the same row: no notice
	ASSERT_TRUE(ClickAt(tree, 40));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	{
		// The guard has a scope of its own because the mutex is a member of the looper: it must be
		// released before Quit() destroys the looper.
		std::lock_guard<std::mutex> guard(looper->lock);
		EXPECT_EQ(looper->selections, (std::vector<int32>{0, 1}));
		EXPECT_EQ(looper->previous, (std::vector<int32>{1, 0}));
	}
	looper->Lock();
	looper->Quit();
}

TEST_F(TreeView, AClickAfterTheLooperHasQuitStillSelectsAndSendsNothing)
{
	auto* looper = new SelectionLooper;
	looper->Run();
	auto* tree = new CountingTree(looper, 0, 0, 150, 150);
	ShowTree(tree, {"ab**Top", "ab**Next"});
	looper->Lock();
	// Quit() also deletes the looper, so it must not be touched from here on. The test can look
	// only at the tree, whose selection has to follow the clicks as before.
	looper->Quit();
	ASSERT_TRUE(ClickAt(tree, 20));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(tree->Sel, 0);
	ASSERT_TRUE(ClickAt(tree, 40));
	EXPECT_EQ(tree->Sel, 1);
}

} // namespace
