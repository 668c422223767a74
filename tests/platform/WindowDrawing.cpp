// Windows paint on their own threads, straight into their framebuffers: invalidations coalesce
// into one update, and every drawing call is clipped to its view.
#include <Region.h>

#include "WindowTesting.h"

using namespace window_testing;

namespace {

constexpr rgb_color kRed = {220, 30, 30, 255};
constexpr rgb_color kBlue = {30, 30, 220, 255};
constexpr rgb_color kGreen = {30, 200, 30, 255};

using WindowDrawing = HeadlessApplication;

TEST_F(WindowDrawing, TwoWindowsDrawOnTheirOwnThreads)
{
	auto* left = new BWindow(BRect(10, 10, 209, 209), "left", B_TITLED_WINDOW, 0);
	auto* right = new BWindow(BRect(300, 10, 499, 209), "right", B_TITLED_WINDOW, 0);
	auto* leftView = new RecordingView(BRect(0, 0, 99, 99), "left view", kRed);
	auto* rightView = new RecordingView(BRect(0, 0, 99, 99), "right view", kBlue);
	left->AddChild(leftView);
	right->AddChild(rightView);
	ShowAndSettle(left);
	ShowAndSettle(right);

	EXPECT_EQ(leftView->drawThread, left->Thread());
	EXPECT_EQ(rightView->drawThread, right->Thread());
	EXPECT_NE(left->Thread(), right->Thread());
	EXPECT_TRUE(SameColor(TestDriver::PixelAt(left, BPoint(50, 50)), kRed));
	EXPECT_TRUE(SameColor(TestDriver::PixelAt(right, BPoint(50, 50)), kBlue));
	// The right window's content starts at (300, 10), so this screen pixel is its point (60, 50),
	// inside the blue view.
	EXPECT_TRUE(SameColor(TestDriver::ScreenPixelAt(BPoint(360, 60)), kBlue));
	TestDriver::SaveScreenPNG(ArtifactPath("two-windows.png"));
}

TEST_F(WindowDrawing, SeveralInvalidationsLeadToOneDrawThatStartsOnTheViewColour)
{
	auto* window = new BWindow(BRect(10, 10, 209, 209), "window", B_TITLED_WINDOW, 0);
	auto* view = new RecordingView(BRect(0, 0, 99, 99), "view", kRed);
	window->AddChild(view);
	ShowAndSettle(window);
	// Showing the window has already drawn the view, perhaps more than once, so only the
	// difference from here counts.
	int32 before = view->Draws();

	// The window's thread needs this lock to run an update. Holding it across all the calls keeps
	// a draw from slipping in between them and raising the count.
	ASSERT_TRUE(window->Lock());
	view->SetViewColor(kGreen);
	view->Invalidate(BRect(0, 0, 10, 10));
	view->Invalidate(BRect(50, 50, 60, 60));
	view->Invalidate();
	window->Unlock();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_EQ(view->Draws(), before + 1);
}

TEST_F(WindowDrawing, AnUpdateFillsTheViewColourUnlessItIsTransparent)
{
	auto* window = new BWindow(BRect(10, 10, 209, 209), "layers", B_TITLED_WINDOW, 0);
	// Both are plain views whose Draw() paints nothing, so whatever an update changes in them
	// comes from the background fill alone.
	auto* clear = new BView(BRect(10, 10, 49, 49), "clear", B_FOLLOW_NONE, 0);
	clear->SetViewColor(B_TRANSPARENT_COLOR);
	auto* solid = new BView(BRect(50, 10, 89, 49), "solid", B_FOLLOW_NONE, 0);
	solid->SetViewColor(kBlue);
	window->AddChild(clear);
	window->AddChild(solid);
	ShowAndSettle(window);
	ASSERT_TRUE(window->Lock());
	// Both views are painted red directly and then invalidated. The update that follows leaves the
	// red in the transparent view and covers it with blue in the other.
	for (BView* view : {clear, solid}) {
		view->SetHighColor(kRed);
		view->FillRect(view->Bounds());
		view->Invalidate();
	}
	window->Unlock();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	EXPECT_TRUE(SameColor(TestDriver::PixelAt(window, BPoint(20, 20)), kRed));
	EXPECT_TRUE(SameColor(TestDriver::PixelAt(window, BPoint(60, 20)), kBlue));
}

// Draws what a test asks for, at once and outside any update.
class PaintView : public BView {
public:
	PaintView(BRect frame) : BView(frame, "paint", B_FOLLOW_NONE, B_WILL_DRAW) {}
	// Empty, so that an update adds nothing of its own to what the tests paint directly.
	void Draw(BRect) override {}
};

// SetUp() returns with the window locked by the test's thread. A test draws under that lock, calls
// Done() to release it, and only then reads pixels with At().
class DirectDrawing : public HeadlessApplication {
protected:
	void SetUp() override
	{
		HeadlessApplication::SetUp();
		window = new BWindow(BRect(100, 100, 299, 299), "canvas", B_TITLED_WINDOW, 0);
		view = new PaintView(BRect(20, 20, 119, 119));
		view->SetViewColor(255, 255, 255);
		window->AddChild(view);
		// The first update fills the view with white. It has to be over before a test draws, or it
		// would wipe out the drawing.
		ShowAndSettle(window);
		ASSERT_TRUE(window->Lock());
	}
	// Takes window coordinates: the view's point (x, y) is found at (x + 20, y + 20).
	rgb_color At(float x, float y) { return TestDriver::PixelAt(window, BPoint(x, y)); }
	void Done()
	{
		// The drawing is finished while the lock is still held. The wait comes after the unlock
		// because the window's thread cannot work off its messages while the test holds the lock.
		window->Sync();
		window->Unlock();
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
	}

	BWindow* window = nullptr;
	PaintView* view = nullptr;
};

TEST_F(DirectDrawing, RectanglesIncludeTheirRightAndBottomEdgesAndStayInTheView)
{
	view->SetHighColor(kRed);
	view->FillRect(BRect(0, 0, 9, 9));
	view->SetHighColor(kBlue);
	view->FillRect(BRect(90, 90, 500, 500)); // runs off the view's edge
	Done();
	struct Case {
		float x, y;
		rgb_color expected;
	};
	const Case cases[] = {
	    {20, 20, kRed},                   // the view's (0, 0)
	    {29, 29, kRed},                   // (9, 9): right and bottom edges inclusive
	    {30, 30, {255, 255, 255, 255}},   // (10, 10) is outside
	    {119, 119, kBlue},                // the view's last pixel
	    {120, 120, {216, 216, 216, 255}}, // outside the view: the window's background
	};
	for (const Case& c : cases) {
		rgb_color pixel = At(c.x, c.y);
		// The channels are bytes and would print as characters without the casts to int.
		EXPECT_TRUE(SameColor(pixel, c.expected))
		    << "at " << c.x << "," << c.y << ": " << int(pixel.red) << " " << int(pixel.green)
		    << " " << int(pixel.blue);
	}
}

TEST_F(DirectDrawing, OriginShiftsDrawingAndClippingAndStateComesBackOnPop)
{
	view->PushState();
	view->SetOrigin(-10, -10);
	view->SetHighColor(kRed);
	view->FillRect(BRect(10, 10, 19, 19)); // lands at the view's (0, 0)
	// The region is read in the shifted coordinates too, so it covers (40, 40) to (49, 49) of the
	// view.
	BRegion clip(BRect(50, 50, 59, 59));
	view->ConstrainClippingRegion(&clip);
	view->SetHighColor(kBlue);
	// Offset by 10 to cancel the origin, the rectangle covers the whole view, so only the clipping
	// region limits the blue.
	view->FillRect(view->Bounds().OffsetByCopy(10, 10));
	view->PopState();
	EXPECT_EQ(view->Origin(), BPoint(0, 0));
	// Black is the high colour the view had before PushState().
	EXPECT_TRUE(SameColor(view->HighColor(), make_color(0, 0, 0)));
	view->SetHighColor(kGreen);
	view->FillRect(BRect(90, 0, 99, 9)); // no longer constrained
	Done();
	EXPECT_TRUE(SameColor(At(20, 20), kRed));
	EXPECT_TRUE(SameColor(At(20 + 40, 20 + 40), kBlue));
	// (51, 51) lies in the region as written but outside it once shifted. White here shows that
	// the origin moved the clipping as well.
	EXPECT_TRUE(SameColor(At(20 + 51, 20 + 51), {255, 255, 255, 255}));
	EXPECT_TRUE(SameColor(At(20 + 95, 25), kGreen));
}

TEST_F(DirectDrawing, TextLeavesThePenAfterItAndAnEscapementDeltaWidensIt)
{
	view->SetFont(be_bold_font);
	view->MovePenTo(5, 30);
	view->DrawString("-123.4567");
	float width = view->StringWidth("-123.4567");
	EXPECT_GT(width, 0);
	EXPECT_FLOAT_EQ(view->PenLocation().x, 5 + width);
	EXPECT_FLOAT_EQ(view->PenLocation().y, 30);
	escapement_delta delta = {2, 0};
	view->DrawString("12", BPoint(5, 60), &delta);
	// The delta adds 2 to each of the two characters that are not spaces, which makes the 4 on top
	// of the plain width. The pen starts from the point passed to DrawString(), not from where the
	// first string left it.
	EXPECT_FLOAT_EQ(view->PenLocation().x, 5 + view->StringWidth("12") + 4);
	Done();
	TestDriver::SaveWindowPNG(window, ArtifactPath("window-text.png"));
	bool inked = false;
	// The first string starts at x = 5 with its baseline at y = 30 in the view, so at (25, 50) in
	// the window. The scan covers the rows around that baseline and stops at the first dark pixel,
	// as the glyph shapes depend on the font.
	for (float x = 25; x < 25 + width && !inked; x++) {
		for (float y = 40; y < 52 && !inked; y++)
			inked = At(x, y).red < 128;
	}
	EXPECT_TRUE(inked) << "no dark text pixels near the baseline";
}

} // namespace
