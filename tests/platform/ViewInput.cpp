// Input reaches views: a click the deepest view under it, in that view's own coordinates; keys
// the focus view; the pointer's comings and goings as transit codes.
#include "WindowTesting.h"

using namespace window_testing;

namespace {

// The window's content starts at (100, 100) on the screen. The outer view starts at (10, 10) in it
// and the inner one at (50, 40) in the outer, so the inner view covers (60, 50) to (159, 109) in
// window coordinates. The expected points below follow from these frames.
class ViewInput : public HeadlessApplication {
protected:
	void SetUp() override
	{
		HeadlessApplication::SetUp();
		// With this flag a click that lands on an inactive window also reaches the view under it
		// instead of only activating the window.
		window = new BWindow(BRect(100, 100, 399, 299), "input", B_TITLED_WINDOW,
		                     B_WILL_ACCEPT_FIRST_CLICK);
		outer = new RecordingView(BRect(10, 10, 209, 159), "outer", {200, 200, 200, 255});
		inner = new RecordingView(BRect(50, 40, 149, 99), "inner", {90, 90, 90, 255});
		outer->AddChild(inner);
		window->AddChild(outer);
		ShowAndSettle(window);
	}

	BWindow* window = nullptr;
	RecordingView* outer = nullptr;
	RecordingView* inner = nullptr;
};

TEST_F(ViewInput, AClickReachesTheDeepestViewInItsOwnCoordinatesWithoutTheOrigin)
{
	ASSERT_TRUE(window->Lock());
	inner->SetOrigin(-25, -30); // scrolled content: mouse points do not include this
	window->Unlock();
	struct Case {
		BPoint windowPoint;
		RecordingView* view;
		BPoint expected;
	};
	// Expected points are the window point less the view's left-top: (159, 109) - (60, 50) = (99,
	// 59) for the inner view, (160, 50) - (10, 10) = (150, 40) for the outer.
	const Case cases[] = {
	    {BPoint(60, 50), inner, BPoint(0, 0)}, // the inner view's left-top pixel
	    {BPoint(159, 109), inner, BPoint(99, 59)},
	    {BPoint(160, 50), outer, BPoint(150, 40)}, // just right of the inner view
	    {BPoint(15, 12), outer, BPoint(5, 2)},
	};
	for (const Case& c : cases) {
		// The views keep their records from case to case, so the count is compared with the one
		// just before the click.
		size_t before = c.view->Downs().size();
		ASSERT_TRUE(TestDriver::Click(TestDriver::OnScreen(window, c.windowPoint)));
		std::vector<BPoint> downs = c.view->Downs();
		ASSERT_EQ(downs.size(), before + 1) << c.windowPoint.x << "," << c.windowPoint.y;
		EXPECT_EQ(downs.back(), c.expected);
	}
	EXPECT_EQ(inner->ups.size(), 2u);
}

TEST_F(ViewInput, AScrolledViewTakesClicksAndChildrenInItsScrolledCoordinates)
{
	ASSERT_TRUE(window->Lock());
	// Scrolling moves the left-top of the bounds and leaves the frame where it is.
	outer->ScrollTo(30, 20);
	EXPECT_EQ(outer->Bounds(), BRect(30, 20, 229, 169));
	// The inner view, at (50, 40) in the outer one, now starts at (30, 30) in the window.
	EXPECT_EQ(window->FindView(BPoint(40, 40)), inner);
	window->Unlock();
	ASSERT_TRUE(TestDriver::Click(TestDriver::OnScreen(window, BPoint(15, 12))));
	ASSERT_EQ(outer->Downs().size(), 1u);
	// The click lies at (5, 2) from the outer view's frame, and the scroll offset (30, 20) is
	// added to that.
	EXPECT_EQ(outer->Downs()[0], BPoint(35, 22));
	ASSERT_TRUE(TestDriver::Click(TestDriver::OnScreen(window, BPoint(40, 40))));
	ASSERT_EQ(inner->Downs().size(), 1u);
	EXPECT_EQ(inner->Downs()[0], BPoint(10, 10));
}

TEST_F(ViewInput, TheViewPressedKeepsThePointerUntilTheRelease)
{
	ASSERT_TRUE(TestDriver::MoveMouse(TestDriver::OnScreen(window, BPoint(70, 60))));
	ASSERT_TRUE(TestDriver::PressMouse(TestDriver::OnScreen(window, BPoint(70, 60))));
	// This point lies outside both views. The button is passed along so that the move counts as a
	// drag.
	ASSERT_TRUE(TestDriver::MoveMouse(TestDriver::OnScreen(window, BPoint(280, 190)),
	                                  B_PRIMARY_MOUSE_BUTTON));
	ASSERT_TRUE(TestDriver::ReleaseMouse(TestDriver::OnScreen(window, BPoint(280, 190))));
	ASSERT_EQ(inner->ups.size(), 1u);
	// The release is still given in the inner view's coordinates, (280 - 60, 190 - 50), although
	// that is far outside its bounds.
	EXPECT_EQ(inner->ups[0], BPoint(220, 140));
	EXPECT_TRUE(outer->ups.empty());
}

TEST_F(ViewInput, KeysReachTheFocusViewOnly)
{
	ASSERT_TRUE(TestDriver::TypeText("12")); // no focus yet: nobody hears them
	ASSERT_TRUE(window->Lock());
	inner->MakeFocus(true);
	EXPECT_TRUE(inner->IsFocus());
	EXPECT_EQ(window->CurrentFocus(), inner);
	window->Unlock();
	ASSERT_TRUE(TestDriver::TypeText("3.5"));
	char enter[2] = {B_ENTER, '\0'};
	ASSERT_TRUE(TestDriver::TypeKey(enter));
	// The earlier "12" is missing as well, so keys typed without a focus are dropped and not held
	// for the next focus view.
	EXPECT_EQ(inner->keys, "3.5\n");
	EXPECT_TRUE(outer->keys.empty());

	ASSERT_TRUE(window->Lock());
	// Taking the focus needs no release by the old holder: the inner view loses it through this
	// call.
	outer->MakeFocus(true);
	EXPECT_FALSE(inner->IsFocus());
	window->Unlock();
	ASSERT_TRUE(TestDriver::TypeText("7"));
	EXPECT_EQ(outer->keys, "7");
}

TEST_F(ViewInput, ThePointerEntersMovesInsideAndExitsAView)
{
	// (5, 5) is in the window but in neither view, so the next move is a real entry.
	ASSERT_TRUE(TestDriver::MoveMouse(TestDriver::OnScreen(window, BPoint(5, 5))));
	ASSERT_TRUE(TestDriver::MoveMouse(TestDriver::OnScreen(window, BPoint(70, 60))));
	ASSERT_TRUE(TestDriver::MoveMouse(TestDriver::OnScreen(window, BPoint(71, 60))));
	ASSERT_TRUE(TestDriver::MoveMouse(TestDriver::OnScreen(window, BPoint(5, 5))));
	EXPECT_EQ(inner->transits, (std::vector<uint32>{B_ENTERED_VIEW, B_INSIDE_VIEW, B_EXITED_VIEW}));
	ASSERT_TRUE(TestDriver::MoveMouse(TestDriver::OnScreen(window, BPoint(15, 15))));
	ASSERT_TRUE(TestDriver::MoveMouse(BPoint(900, 700))); // off the window altogether
	// The list covers the whole test, so it also shows that the outer view got no transit while
	// the pointer was over its child.
	EXPECT_EQ(outer->transits, (std::vector<uint32>{B_ENTERED_VIEW, B_EXITED_VIEW}));
}

} // namespace
