// A window on a display of two device pixels per unit: its pixels are twice its size each way,
// what its views draw covers the scaled pixels, and the program's coordinates, the screen's and
// the mouse's stay in units, so that a click lands on what is drawn under it.
#include <ControlLook.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Screen.h>

#include "WindowTesting.h"

using namespace window_testing;

namespace {

// The colours are opaque and far apart, so a pixel of one can't pass for another when the tests
// compare them exactly.
constexpr rgb_color kRed = {220, 30, 30, 255};
constexpr rgb_color kBlue = {30, 30, 220, 255};
constexpr rgb_color kWhite = {255, 255, 255, 255};

// Runs each test on a display of scale 2. The scale surrounds the base class's whole life: set
// before its set-up, reset after its tear-down.
class ScaledWindow : public HeadlessApplication {
protected:
	void SetUp() override
	{
		// The scale comes first, so that whatever the base class starts in its set-up already
		// finds it.
		TestDriver::UseDisplayScale(2);
		HeadlessApplication::SetUp();
	}
	void TearDown() override
	{
		HeadlessApplication::TearDown();
		// The scale is set on the driver's class and not on an object, so it would outlast this
		// test. It is reset only once the base class has shut down, which keeps it constant while
		// windows exist.
		TestDriver::UseDisplayScale(0);
	}
};

// Draws two shapes at fixed places for the pixel test below, which works out its expected ranges
// by hand from these coordinates and the view's frame. Change them together.
class PaintView : public BView {
public:
	explicit PaintView(BRect frame) : BView(frame, "paint", B_FOLLOW_NONE, B_WILL_DRAW) {}
	void Draw(BRect) override
	{
		SetHighColor(kRed);
		// Both edges of a BRect are included: 10 to 19 is ten units and 10 to 14 is five, so this
		// covers 20 by 10 device pixels.
		FillRect(BRect(10, 10, 19, 14));
		SetHighColor(kBlue);
		// The pen keeps its default size of one unit, so the line is two device pixels thick.
		StrokeLine(BPoint(2, 30), BPoint(40, 30));
	}
};

// Packs a colour the way the window's pixels are read back, alpha in the top byte, then red, green
// and blue. The alpha is fixed at 0xff whatever the colour says: kRed becomes 0xffdc1e1e.
uint32 Packed(rgb_color color)
{
	return 0xff000000u | uint32(color.red) << 16 | uint32(color.green) << 8 | color.blue;
}

} // namespace

TEST_F(ScaledWindow, AWindowHasTwiceItsSizeInPixelsWhileTheScreenStaysInUnits)
{
	EXPECT_EQ(TestDriver::DisplayScale(), 2);
	// The frame includes both edges: 219 - 20 + 1 = 200 units by 179 - 30 + 1 = 150, hence 400 by
	// 300 pixels below.
	auto* window = new BWindow(BRect(20, 30, 219, 179), "scaled", B_TITLED_WINDOW, 0);
	ShowAndSettle(window);
	std::vector<uint32> pixels;
	int32 width = 0, height = 0;
	ASSERT_TRUE(TestDriver::ReadWindowPixels(window, &pixels, &width, &height));
	EXPECT_EQ(width, 400);
	EXPECT_EQ(height, 300);
	// A window's frame and bounds may only be read with its lock held, as it runs in a thread of
	// its own.
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(window->Frame(), BRect(20, 30, 219, 179));
	EXPECT_EQ(window->Bounds(), BRect(0, 0, 199, 149));
	window->Unlock();
	// The screen too is told in units: 1024 by 768, not doubled.
	EXPECT_EQ(BScreen().Frame(), BRect(0, 0, 1023, 767));
	TestDriver::SaveScreenPNG(ArtifactPath("scaled-screen.png"));
}

TEST_F(ScaledWindow, AViewsDrawingCoversExactlyTheScaledPixelsOfItsUnits)
{
	auto* window = new BWindow(BRect(100, 100, 199, 159), "drawing", B_TITLED_WINDOW, 0);
	auto* view = new PaintView(BRect(5, 5, 64, 44));
	view->SetViewColor(kWhite);
	window->AddChild(view);
	ShowAndSettle(window);
	std::vector<uint32> pixels;
	int32 width = 0, height = 0;
	ASSERT_TRUE(TestDriver::ReadWindowPixels(window, &pixels, &width, &height));
	ASSERT_EQ(width, 200);
	// In window units the rectangle is (15, 15)-(24, 19) and the line runs along y = 35 from
	// x = 7 to 45; in pixels each unit is two by two.
	for (int32 y = 2 * 5; y < 2 * 45; y++) {
		// The loops cover just the view, units 5 to 64 across and 5 to 44 down, which are pixels
		// 10 to 129 and 10 to 89. Every pixel is checked, so a shape that spills by one pixel
		// fails as well as one that falls short.
		for (int32 x = 2 * 5; x < 2 * 65; x++) {
			// Unit u covers pixels 2u and 2u + 1: units 15 to 24 start at 30 and end at 49, units
			// 15 to 19 start at 30 and end at 39.
			bool inRect = x >= 30 && x <= 49 && y >= 30 && y <= 39;
			// In the same way units 7 to 45 are pixels 14 to 91, and the single unit 35 is rows 70
			// and 71.
			bool onLine = x >= 14 && x <= 91 && y >= 70 && y <= 71;
			uint32 expected = inRect ? Packed(kRed) : onLine ? Packed(kBlue) : Packed(kWhite);
			ASSERT_EQ(pixels[size_t(y) * width + x], expected) << "pixel " << x << "," << y;
		}
	}
	TestDriver::SaveWindowPNG(window, ArtifactPath("scaled-drawing.png"));
}

TEST_F(ScaledWindow, AClickLandsOnTheViewDrawnUnderItInTheViewsUnits)
{
	auto* window = new BWindow(BRect(60, 60, 259, 219), "clicks", B_TITLED_WINDOW, 0);
	auto* view = new RecordingView(BRect(50, 40, 149, 139), "target", kBlue);
	window->AddChild(view);
	ShowAndSettle(window);
	struct Case {
		BPoint windowPoint;
		bool onView;
	};
	// Two opposite corners and the middle of the view, then points one unit past its left, right
	// and bottom edges. An error of a single unit in either direction shows.
	const Case cases[] = {
	    {BPoint(50, 40), true},  {BPoint(149, 139), true},  {BPoint(100, 90), true},
	    {BPoint(49, 40), false}, {BPoint(150, 100), false}, {BPoint(100, 140), false},
	};
	for (const Case& c : cases) {
		// The same point is first looked at and then clicked, so drawing and hit testing are held
		// to the same edge.
		bool drawn = SameColor(TestDriver::PixelAt(window, c.windowPoint), kBlue);
		EXPECT_EQ(drawn, c.onView) << c.windowPoint.x << "," << c.windowPoint.y;
		// The view keeps its clicks from earlier rounds, so only the growth of the list counts.
		size_t before = view->Downs().size();
		ASSERT_TRUE(TestDriver::Click(TestDriver::OnScreen(window, c.windowPoint)));
		std::vector<BPoint> downs = view->Downs();
		// This must stop the test on failure, since downs.back() below needs a click to be there.
		ASSERT_EQ(downs.size(), before + (c.onView ? 1 : 0));
		if (c.onView) {
			// The view hears the click relative to its own corner: (100, 90) in the window is (50,
			// 50) in the view.
			EXPECT_EQ(downs.back(), c.windowPoint - BPoint(50, 40));
		}
	}
}

TEST_F(ScaledWindow, AnOpenMenuIsDrawnAtTheScaleToo)
{
	auto* window = new BWindow(BRect(100, 100, 399, 299), "menus", B_TITLED_WINDOW, 0);
	auto* bar = new BMenuBar(BRect(0, 0, 100, 30), "bar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
	                         B_ITEMS_IN_ROW, true);
	auto* menu = new BMenu("Matrix");
	menu->AddItem(new BMenuItem("New", nullptr));
	menu->AddItem(new BMenuItem("Mirror along major axis", nullptr));
	bar->AddItem(menu);
	window->AddChild(bar);
	ShowAndSettle(window);
	BRect title;
	ASSERT_TRUE(window->Lock());
	title = bar->ItemFrame(0);
	// The lock is given back before the click, because the window's thread needs it to handle the
	// press.
	window->Unlock();
	ASSERT_TRUE(
	    TestDriver::Click(TestDriver::OnScreen(bar, BPoint(title.left + 4, title.top + 4))));
	BRect open;
	ASSERT_TRUE(window->Lock());
	open = menu->OpenFrame();
	window->Unlock();
	ASSERT_TRUE(open.IsValid());
	TestDriver::SaveScreenPNG(ArtifactPath("scaled-menu.png"));
	// Both device pixels of the outline's last unit, on the right and at the bottom, and none
	// of the unit inside it.
	float middleY = std::floor((open.top + open.bottom) / 2);
	// Rounding down keeps the probe on the first device pixel of a unit, even where the menu's
	// size makes the middle a half.
	float middleX = std::floor((open.left + open.right) / 2);
	// Half a unit is one device pixel. With a right edge of 150, 150 and 150.5 are pixels 300 and
	// 301, and 149.5, probed after the loop, is pixel 299, the nearest one inside.
	for (BPoint point : {BPoint(open.right, middleY), BPoint(open.right + 0.5f, middleY),
	                     BPoint(middleX, open.bottom), BPoint(middleX, open.bottom + 0.5f)}) {
		EXPECT_TRUE(SameColor(TestDriver::ScreenPixelAt(point), ControlLook::kOutline))
		    << point.x << "," << point.y;
	}
	EXPECT_TRUE(SameColor(TestDriver::ScreenPixelAt(BPoint(open.right - 0.5f, middleY)),
	                      ControlLook::kFace));
}
