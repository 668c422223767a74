// The scroll-bar pair of an alControl: where the bars stand, how their ranges follow the
// control's, how a bar's value moves the drawing origin and how clicks map back to content
// coordinates, and what unbinding leaves behind; the control's custom cursor.
#include <ScrollBar.h>

#include <algorithm>
#include <array>

#include <mutex>
#include <vector>

#include "../platform/ControlTesting.h"
#include "CustomScroll.h"
#include "alControl.h"
#include "alScrollControl.h"
#include "server/ServerProbe.h"
#include "server/backend/memory/MemoryBackend.h"

using namespace control_testing;

namespace {

// Puts a ContentControl into a window, binds an alScrollControl pair to it and moves the bars by
// value, drag and wheel. A bar's value becomes the control's scroll offset and, negated, its
// drawing origin; the control's hooks record the new values and its clicks. The tests compare
// those records with pixels on screen. The control must be in a window before a pair can bind to
// it, and each test deletes its pairs before the window quits and takes the views with it. The
// last test covers the control's own cursor, without scroll bars.
class ScrollControl : public ControlTest {
protected:
	// Shows the control in the window, then binds a pair of bars to it.
	alScrollControl* ShowWithPair(CommandWindow* window, alControl* control)
	{
		window->AddChild(control);
		ShowAndSettle(window);
		auto* pair = new alScrollControl(control, true, true);
		// EXPECT is used because ASSERT returns without a value and cannot stand in a function
		// that returns the pair.
		EXPECT_TRUE(TestDriver::WaitUntilIdle());
		return pair;
	}
};

const rgb_color kRed = {220, 0, 0, 255};
const rgb_color kWhite = {255, 255, 255, 255};

// Content 400 wide: white, with a red column band from content x 25 to 34.
class ContentControl : public alControl {
public:
	ContentControl(BRect frame)
	    : alControl(frame.left, frame.top, frame.right, frame.bottom, "content", nullptr, nullptr,
	                B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW)
	{
		// BRect::Width is right minus left, one less than the number of pixels. A frame from 10 to
		// 109 has width 99, so the maximum is 301.
		x_maxRange = 400 - frame.Width();
		y_maxRange = 300 - frame.Height();
	}
	void Draw(BRect) override
	{
		SetHighColor(kWhite);
		// The drawing uses content coordinates and takes no account of scrolling; the control's
		// shifted origin moves the picture.
		FillRect(BRect(0, 0, 399, 299));
		SetHighColor(kRed);
		FillRect(BRect(25, 0, 34, 299));
	}
	void MouseDown(BPoint p) override
	{
		std::lock_guard<std::mutex> guard(lock);
		// The origin shifts drawing but not the point of a mouse event, so the scroll offset is
		// added to find the content under the click.
		contentClicks.push_back(BPoint(p.x + GetScrollX(), p.y + GetScrollY()));
	}
	void NewHScrollValue(float value) override
	{
		std::lock_guard<std::mutex> guard(lock);
		// Values are appended rather than overwritten, so a test also notices a repeated or
		// unwanted call.
		horizontalValues.push_back(value);
	}
	void NewVScrollValue(float value) override
	{
		std::lock_guard<std::mutex> guard(lock);
		verticalValues.push_back(value);
	}

	std::mutex lock;
	std::vector<BPoint> contentClicks;
	std::vector<float> horizontalValues, verticalValues;
};

bool IsChildOfWindow(BWindow* window, BView* view)
{
	// Looks at direct children only. A bar inside another view is not found, which the test with a
	// holder view depends on.
	for (int32 i = 0; i < window->CountChildren(); i++) {
		if (window->ChildAt(i) == view)
			return true;
	}
	return false;
}

TEST_F(ScrollControl, AnUnboundControlOrAMissingBarScrollsNowhere)
{
	CommandWindow* window = MakeWindow();
	auto* control = new ContentControl(BRect(10, 10, 109, 109));
	window->AddChild(control);
	ShowAndSettle(window);
	Locked(window, [&] {
		EXPECT_EQ(control->GetScrollX(), 0);
		EXPECT_EQ(control->GetScrollY(), 0);
		// CheckBars must also cope with a control that has no pair.
		control->CheckBars();
		EXPECT_FALSE(control->HasScroller);
	});
	alScrollControl* pair = nullptr;
	pair = new alScrollControl(control, false, true);
	Locked(window, [&] {
		// A bar that was not asked for stays null, and the control reports 0 for that direction.
		EXPECT_EQ(pair->hBar, nullptr);
		pair->vBar->SetValue(40);
		EXPECT_EQ(control->GetScrollX(), 0);
		EXPECT_EQ(control->GetScrollY(), 40);
		// The origin is the negated offset: scrolling down by 40 moves the content up by 40.
		EXPECT_EQ(control->Origin(), BPoint(0, -40));
		// The pair undoes its binding on the control, so it has to go while the control still
		// exists.
		delete pair;
	});
	ASSERT_TRUE(window->Lock());
	window->Quit();
}

TEST_F(ScrollControl, TheBarsStandBelowAndRightOfTheControlWithItsRanges)
{
	CommandWindow* window = MakeWindow();
	auto* control = new ContentControl(BRect(10, 20, 109, 139));
	alScrollControl* pair = ShowWithPair(window, control);
	Screenshot(window, "scroll-pair");
	Locked(window, [&] {
		EXPECT_TRUE(control->HasScroller);
		EXPECT_EQ(control->Parent, pair);
		// The bars touch the control without covering it: the horizontal one starts at y 140, just
		// below 139, and the vertical one at x 110, just right of 109. Both are 15 pixels thick
		// and as long as the side they stand on.
		EXPECT_EQ(pair->hBar->Frame(), BRect(10, 140, 109, 154));
		EXPECT_EQ(pair->vBar->Frame(), BRect(110, 20, 124, 139));
		EXPECT_EQ(pair->hBar->Orientation(), B_HORIZONTAL);
		EXPECT_EQ(pair->vBar->Orientation(), B_VERTICAL);
		EXPECT_TRUE(IsChildOfWindow(window, pair->hBar));
		float min = -1, max = -1;
		pair->hBar->GetRange(&min, &max);
		EXPECT_EQ(min, 0);
		// The control's width is 109 - 10 = 99 and its height 139 - 20 = 119, so the maxima are
		// 400 - 99 = 301 and 300 - 119 = 181.
		EXPECT_EQ(max, 301);
		pair->vBar->GetRange(&min, &max);
		EXPECT_EQ(max, 181);

		// The control's new ranges reach the bars through CheckBars, and only then.
		control->x_minRange = 5;
		control->x_maxRange = 50;
		control->y_maxRange = 0;
		// Read once before CheckBars to show that assigning the fields does not move the bar's
		// range by itself.
		pair->hBar->GetRange(&min, &max);
		EXPECT_EQ(max, 301);
		control->CheckBars();
		pair->hBar->GetRange(&min, &max);
		EXPECT_EQ(min, 5);
		EXPECT_EQ(max, 50);
		// A maximum of 0 leaves the bar unable to move.
		pair->vBar->SetValue(30);
		EXPECT_EQ(pair->vBar->Value(), 0);
		EXPECT_EQ(control->GetScrollY(), 0);
		delete pair;
	});
	ASSERT_TRUE(window->Lock());
	window->Quit();
}

TEST_F(ScrollControl, TheBarShiftsTheOriginAndClicksMapBackToContentCoordinates)
{
	CommandWindow* window = MakeWindow();
	auto* control = new ContentControl(BRect(10, 10, 109, 109));
	alScrollControl* pair = ShowWithPair(window, control);
	// Before scrolling, the band starts 25 pixels into the control.
	EXPECT_TRUE(SameColor(TestDriver::PixelAt(window, BPoint(10, 50)), kWhite));
	EXPECT_TRUE(SameColor(TestDriver::PixelAt(window, BPoint(35, 50)), kRed));

	// At offset 25 the band from content x 25 to 34 lands on the control's x 0 to 9. The control
	// starts at window x 10, so pixels 10 to 19 turn red and 20 is white again.
	Locked(window, [&] { pair->hBar->SetValue(25); });
	Locked(window, [&] {
		EXPECT_EQ(control->Origin(), BPoint(-25, 0));
		EXPECT_EQ(control->GetScrollX(), 25);
	});
	EXPECT_TRUE(SameColor(TestDriver::PixelAt(window, BPoint(10, 50)), kRed));
	EXPECT_TRUE(SameColor(TestDriver::PixelAt(window, BPoint(19, 50)), kRed));
	EXPECT_TRUE(SameColor(TestDriver::PixelAt(window, BPoint(20, 50)), kWhite));

	ASSERT_TRUE(TestDriver::Click(TestDriver::OnScreen(window, BPoint(10, 50))));
	Locked(window, [&] {
		ASSERT_EQ(control->contentClicks.size(), 1u);
		// Window point (10, 50) is (0, 40) in the control; adding the offset (25, 0) gives (25,
		// 40).
		EXPECT_EQ(control->contentClicks[0], BPoint(25, 40));
		// One change of the bar makes one call, and the other direction hears nothing.
		EXPECT_EQ(control->horizontalValues, std::vector<float>{25});
		EXPECT_TRUE(control->verticalValues.empty());
	});

	// A drag on the vertical bar's thumb moves the origin's y only.
	BPoint thumb;
	// The drag has to begin on the thumb itself, so the point is taken from its current frame: 7
	// across is the middle of the 15-pixel bar.
	Locked(window, [&] { thumb = pair->vBar->ThumbFrame().LeftTop() + BPoint(7, 5); });
	ASSERT_TRUE(TestDriver::Drag(TestDriver::OnScreen(pair->vBar, thumb),
	                             TestDriver::OnScreen(pair->vBar, thumb + BPoint(0, 30))));
	Locked(window, [&] {
		// How far 30 pixels of drag scroll depends on the bar's proportions, so the checks compare
		// with the offset reached instead of a fixed number.
		EXPECT_GT(control->GetScrollY(), 0);
		EXPECT_EQ(control->Origin(), BPoint(-25, -control->GetScrollY()));
		ASSERT_FALSE(control->verticalValues.empty());
		// A drag may report several values on its way; only the last has to match.
		EXPECT_EQ(control->verticalValues.back(), control->GetScrollY());
	});
	Screenshot(window, "scroll-shifted");
	Locked(window, [&] { delete pair; });
	ASSERT_TRUE(window->Lock());
	window->Quit();
}

TEST_F(ScrollControl, TheWheelMovesTheBoundBarsAndTheControlHearsOfIt)
{
	CommandWindow* window = MakeWindow();
	auto* control = new ContentControl(BRect(10, 10, 109, 109));
	alScrollControl* pair = ShowWithPair(window, control);
	BPoint over = TestDriver::OnScreen(window, BPoint(50, 50));
	ASSERT_TRUE(TestDriver::TurnWheel(over, 0, 1));
	// With Shift held, the same turn of the wheel moves the horizontal bar.
	ASSERT_TRUE(TestDriver::TurnWheel(over, 0, 1, B_SHIFT_KEY));
	// The band that stood 25 pixels into the control has scrolled out of sight.
	EXPECT_TRUE(SameColor(TestDriver::PixelAt(window, BPoint(35, 50)), kWhite));
	Locked(window, [&] {
		// One step of the wheel moves a bar by 48 in either direction.
		EXPECT_EQ(control->GetScrollY(), 48);
		EXPECT_EQ(control->GetScrollX(), 48);
		EXPECT_EQ(pair->vBar->Value(), 48);
		EXPECT_EQ(control->Origin(), BPoint(-48, -48));
		EXPECT_EQ(control->verticalValues, std::vector<float>{48});
		EXPECT_EQ(control->horizontalValues, std::vector<float>{48});
	});
	// A click meets the content under the pointer.
	ASSERT_TRUE(TestDriver::Click(over));
	Locked(window, [&] {
		ASSERT_EQ(control->contentClicks.size(), 1u);
		// Window point (50, 50) is (40, 40) in the control, and 40 + 48 = 88 both ways.
		EXPECT_EQ(control->contentClicks[0], BPoint(88, 88));
		delete pair;
	});
	ASSERT_TRUE(window->Lock());
	window->Quit();
}

TEST_F(ScrollControl, DeletingThePairRemovesTheBarsAndLeavesTheControlUsable)
{
	struct Case {
		const char* name;
		bool intoView;
	};
	for (Case c : {Case{"bars in the window", false}, Case{"bars in a view", true}}) {
		SCOPED_TRACE(c.name);
		CommandWindow* window = MakeWindow();
		// The control sits in the holder in both cases, so what differs is where the bars are
		// placed.
		auto* holder = new BView(BRect(0, 0, 299, 299), "holder", B_FOLLOW_NONE, 0);
		window->AddChild(holder);
		auto* control = new ContentControl(BRect(10, 10, 109, 109));
		holder->AddChild(control);
		ShowAndSettle(window);
		alScrollControl* pair = nullptr;
		if (c.intoView) {
			Locked(window, [&] { pair = new alScrollControl(control, holder, true, true); });
		} else {
			pair = new alScrollControl(control, true, true);
		}
		Locked(window, [&] {
			// Comparing with c.intoView lets the same four checks serve both cases: the bars are
			// children of either the holder or the window.
			EXPECT_EQ(pair->hBar->Parent() == holder, c.intoView);
			EXPECT_EQ(pair->vBar->Parent() == holder, c.intoView);
			EXPECT_EQ(IsChildOfWindow(window, pair->hBar), !c.intoView);
			EXPECT_EQ(IsChildOfWindow(window, pair->vBar), !c.intoView);
			pair->hBar->SetValue(25);
			// Counting both possible parents together makes the loss of two bars show up in either
			// case.
			int32 childrenBefore = window->CountChildren() + holder->CountChildren();
			delete pair;
			EXPECT_EQ(window->CountChildren() + holder->CountChildren(), childrenBefore - 2);
			EXPECT_FALSE(control->HasScroller);
			EXPECT_EQ(control->Parent, nullptr);
			EXPECT_EQ(control->GetScrollX(), 0);
			// The control is used once more after the pair is gone, when it must no longer reach
			// for the pair or its bars.
			control->CheckBars();
			control->Invalidate();
		});
		ASSERT_TRUE(window->Lock());
		window->Quit();
	}
}

TEST_F(ScrollControl, AfterThePairIsGoneTheControlDrawsAndMapsClicksUnscrolled)
{
	CommandWindow* window = MakeWindow();
	auto* control = new ContentControl(BRect(10, 10, 109, 109));
	window->AddChild(control);
	ShowAndSettle(window);
	auto* pair = new alScrollControl(control, true, true);
	Locked(window, [&] {
		// Both directions are scrolled, so the origin found later has to have been reset in x and
		// in y.
		pair->hBar->SetValue(25);
		pair->vBar->SetValue(10);
	});
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_TRUE(SameColor(TestDriver::PixelAt(window, BPoint(10, 50)), kRed));
	Locked(window, [&] { delete pair; });
	// Deleting the pair changes the picture, so the redraw has to finish before pixels are
	// compared.
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	Locked(window, [&] {
		EXPECT_EQ(control->Origin(), BPoint(0, 0));
		EXPECT_EQ(control->GetScrollX(), 0);
	});
	// The band is back 25 pixels into the control, and a click there lands on content x 25.
	EXPECT_TRUE(SameColor(TestDriver::PixelAt(window, BPoint(10, 50)), kWhite));
	EXPECT_TRUE(SameColor(TestDriver::PixelAt(window, BPoint(35, 50)), kRed));
	ASSERT_TRUE(TestDriver::Click(TestDriver::OnScreen(window, BPoint(35, 50))));
	Locked(window, [&] {
		ASSERT_EQ(control->contentClicks.size(), 1u);
		// Window point (35, 50) is (25, 40) in the control and now maps to itself, since nothing
		// is added any more.
		EXPECT_EQ(control->contentClicks[0], BPoint(25, 40));
	});
	ASSERT_TRUE(window->Lock());
	window->Quit();
}

TEST_F(ScrollControl, APairThatBoundNothingLeavesALaterBindingAlone)
{
	CommandWindow* window = MakeWindow();
	auto* control = new ContentControl(BRect(10, 10, 109, 109));
	// Not in a window yet: the pair has nowhere to put its bars and binds nothing.
	auto* idle = new alScrollControl(control, true, true);
	EXPECT_FALSE(control->HasScroller);
	window->AddChild(control);
	ShowAndSettle(window);
	auto* pair = new alScrollControl(control, true, true);
	Locked(window, [&] {
		pair->hBar->SetValue(25);
		// The idle pair still refers to this control. Deleting it must not clear a binding that
		// belongs to another pair.
		delete idle;
		EXPECT_TRUE(control->HasScroller);
		// Parent tells which pair the control is bound to now; HasScroller alone could not tell
		// the two apart.
		EXPECT_EQ(control->Parent, pair);
		EXPECT_EQ(control->GetScrollX(), 25);
		EXPECT_EQ(control->Origin(), BPoint(-25, 0));
		// Bound again over the first pair: deleting the first leaves the second's binding.
		auto* second = new alScrollControl(control, true, false);
		// The older pair goes first here, while the control already belongs to the newer one. Only
		// deleting the current owner ends the binding.
		delete pair;
		EXPECT_EQ(control->Parent, second);
		delete second;
		EXPECT_FALSE(control->HasScroller);
	});
	ASSERT_TRUE(window->Lock());
	window->Quit();
}

// Cursor data: a solid square of `rows` rows with its hot spot at (row, row).
std::array<uint8, 68> SquareCursor(uint8 rows)
{
	// The header is size 16, depth 1 and the hot spot; the remaining bytes start as zero. rows
	// must not exceed 16, or the colour rows would run into the mask and the mask past the array.
	std::array<uint8, 68> data{16, 1, rows, rows};
	for (int row = 0; row < rows; row++) {
		// Two 0xff bytes set all 16 pixels of a row. Four rows fill bytes 4 to 11 of the colour
		// bits and 36 to 43 of the mask.
		data[4 + 2 * row] = data[4 + 2 * row + 1] = 0xff;
		data[36 + 2 * row] = data[36 + 2 * row + 1] = 0xff;
	}
	return data;
}

bool Shows(const std::array<uint8, 68>& data)
{
	// Relies, like the helper of the same name in QuickApp.cpp, on the display running on the
	// memory backend.
	auto* backend = static_cast<MemoryBackend*>(ServerProbe::Get()->Backend());
	ServerCursor shape;
	// Settling comes first, so that the shape compared is the one left by the last mouse move.
	if (!TestDriver::WaitUntilIdle() || !backend->ShownCursor(&shape))
		return false;
	return shape.hotRow == data[2] && shape.hotColumn == data[3] &&
	       std::equal(data.begin() + 4, data.begin() + 36, shape.colorBits) &&
	       std::equal(data.begin() + 36, data.end(), shape.maskBits);
}

TEST_F(ScrollControl, TheCustomCursorShowsOverTheControlAndANewOneReplacesIt)
{
	CommandWindow* window = MakeWindow();
	auto* control = new ContentControl(BRect(10, 10, 109, 109));
	window->AddChild(control);
	ShowAndSettle(window);
	// Four and nine rows give different hot spots as well as different bits, so neither cursor can
	// pass for the other.
	const auto first = SquareCursor(4);
	const auto second = SquareCursor(9);
	BPoint outside = TestDriver::OnScreen(window, BPoint(300, 200));
	BPoint inside = TestDriver::OnScreen(control, BPoint(50, 50));
	for (const auto* data : {&first, &second}) {
		// The cast is needed because SetCursor takes a pointer to non-const data. Both arrays stay
		// alive until the test returns.
		Locked(window, [&] { control->SetCursor(const_cast<uint8*>(data->data())); });
		// Starting outside makes the pointer enter the control anew for each cursor, and shows
		// that the cursor just set does not appear elsewhere in the window.
		ASSERT_TRUE(TestDriver::MoveMouse(outside));
		EXPECT_FALSE(Shows(*data));
		ASSERT_TRUE(TestDriver::MoveMouse(inside));
		// The second move stays within the control, so the cursor must also last while the pointer
		// travels over it.
		ASSERT_TRUE(TestDriver::MoveMouse(inside + BPoint(3, 3)));
		EXPECT_TRUE(Shows(*data));
	}
	ASSERT_TRUE(window->Lock());
	window->Quit();
}

} // namespace
