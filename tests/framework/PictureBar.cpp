// The picture bars: where a row and a column put their controls, the sizes that the pictures
// give them, the look of a released face, and a control whose picture could not be read.
#include <Control.h>

#include <string>
#include <vector>

#include "PictureBarTesting.h"
#include "alBitmapButton.h"
#include "alHPictureBar.h"
#include "alSwitchButton.h"
#include "alVPictureBar.h"

using namespace picture_bar_testing;

namespace {

using PictureBar = PictureTest;

// Every control has its own colour, so a picture on the wrong control shows up in the pixel
// checks. The first six are for the buttons, the last for the switch in its off state.
const rgb_color kPictures[] = {{200, 40, 40, 255}, {40, 160, 40, 255}, {40, 40, 200, 255},
                               {200, 160, 0, 255}, {0, 160, 160, 255}, {160, 0, 160, 255},
                               {90, 90, 90, 255}};

// Six buttons and a switch, as the main window's toolbar has them.
template <typename Bar> std::vector<BControl*> FillBar(Bar& bar)
{
	std::vector<BControl*> controls;
	for (int i = 0; i < 6; i++) {
		// The picture is freed at the end of each round, yet the controls are drawn later, so they
		// must hold a copy of their own.
		auto picture = Picture(kPictures[i]);
		controls.push_back(bar.AddButton(picture.get(), picture.get(), new BMessage(10 + i)));
	}
	auto off = Picture(kPictures[6]);
	auto on = Picture(kWhite);
	controls.push_back(bar.AddSwitch(off.get(), on.get(), new BMessage(20), new BMessage(21)));
	return controls;
}

TEST_F(PictureBar, ARowPlacesSevenPicturesEvery47PixelsAndDrawsTheirFaces)
{
	std::vector<BControl*> controls;
	{
		alHPictureBar bar(10, 30, window);
		controls = FillBar(bar);
		// The bar's x is the place for the next control: 10 + 7 × 47 = 339.
		EXPECT_EQ(bar.x, 339);
		EXPECT_EQ(bar.y, 30);
	}
	// The bar object is already destroyed here; the controls belong to the window and go on
	// working without it.
	ShowAndSettle(window);
	Screenshot("picture-bar-row");
	const float lefts[] = {10, 57, 104, 151, 198, 245, 292};
	ASSERT_TRUE(window->Lock());
	for (size_t i = 0; i < controls.size(); i++) {
		// A picture of 40 pixels gives a frame 40 + 5 = 45 wide, and the next control starts 2
		// further. The first covers columns 10 to 55, column 56 stays free, and the second starts
		// at 57.
		EXPECT_EQ(controls[i]->Frame(), BRect(lefts[i], 30, lefts[i] + 45, 75)) << i;
		EXPECT_EQ(controls[i]->Parent(), window->ChildAt(static_cast<int32>(i))->Parent());
	}
	window->Unlock();
	for (size_t i = 0; i < controls.size(); i++) {
		SCOPED_TRACE(i);
		BControl* control = controls[i];
		// The released face spans 0 to 40 with its outline on the edge, and the shadow lies 3
		// pixels further down and right, up to 43. Point (44, 2) is outside both.
		EXPECT_TRUE(SameColor(Pixel(control, BPoint(0, 0)), kBlack)) << "outline";
		EXPECT_TRUE(SameColor(Pixel(control, BPoint(20, 20)), kPictures[i])) << "picture";
		EXPECT_TRUE(SameColor(Pixel(control, BPoint(40, 20)), kBlack)) << "outline over picture";
		EXPECT_TRUE(SameColor(Pixel(control, BPoint(43, 43)), kShadow)) << "shadow";
		EXPECT_TRUE(SameColor(Pixel(control, BPoint(44, 2)), kWhite)) << "background";
	}
	// The free column between neighbours shows the window.
	EXPECT_FALSE(SameColor(TestDriver::PixelAt(window, BPoint(56, 50)), kShadow));
}

TEST_F(PictureBar, AColumnPlacesThemDownwards)
{
	std::vector<BControl*> controls;
	{
		alVPictureBar bar(10, 30, window);
		controls = FillBar(bar);
		EXPECT_EQ(bar.x, 10);
	}
	ASSERT_TRUE(window->Lock());
	for (size_t i = 0; i < controls.size(); i++)
		EXPECT_EQ(controls[i]->Frame().LeftTop(), BPoint(10, 30 + 47 * i)) << i;
	window->Unlock();
}

TEST_F(PictureBar, PicturesFromFilesAndAMissingFirstPicture)
{
	const std::string folder = std::string(KIVREL_SOURCE_DIR) + "/tests/framework/";
	const std::string readable = folder + "ResourceBitmapOpaque.bmp";
	const std::string missing = folder + "no such picture.bmp";
	alHPictureBar bar(10, 10, window);
	alBitmapButton* fromFile = bar.AddButton(readable.c_str(), readable.c_str(), new BMessage(1));
	// The first picture is missing and the second readable, which shows that the first one alone
	// decides the size.
	alBitmapButton* withoutPicture =
	    bar.AddButton(missing.c_str(), readable.c_str(), new BMessage(2));
	alSwitchButton* switchWithout =
	    bar.AddSwitch(missing.c_str(), missing.c_str(), new BMessage(3), new BMessage(4));
	ShowAndSettle(window);
	ASSERT_TRUE(window->Lock());
	// The picture is 3 × 2 pixels.
	ASSERT_NE(fromFile->B1, nullptr);
	// The 3 × 2 picture plus 5 each way gives a frame 8 wide and 7 high.
	EXPECT_EQ(fromFile->Frame(), BRect(10, 10, 18, 17));
	EXPECT_EQ(withoutPicture->B1, nullptr);
	EXPECT_NE(withoutPicture->B2, nullptr);
	// Without a first picture the size falls back to 25 × 25. The button starts at 10 + 8 + 2 =
	// 20, and the switch after it at 20 + 25 + 2 = 47.
	EXPECT_EQ(withoutPicture->Frame(), BRect(20, 10, 45, 35));
	EXPECT_EQ(switchWithout->Frame(), BRect(47, 10, 72, 35));
	window->Unlock();

	// Released, the face of a 25 × 25 button covers (0, 0, 20, 20).
	EXPECT_TRUE(SameColor(Pixel(withoutPicture, BPoint(20, 20)), kBlack));
	EXPECT_TRUE(SameColor(Pixel(withoutPicture, BPoint(10, 10)), kWhite));
	EXPECT_TRUE(SameColor(Pixel(withoutPicture, BPoint(22, 22)), kShadow));
	// Pressed, it covers (3, 3, 23, 23).
	ASSERT_TRUE(TestDriver::PressMouse(TestDriver::OnScreen(withoutPicture, BPoint(10, 10))));
	EXPECT_TRUE(SameColor(Pixel(withoutPicture, BPoint(3, 3)), kBlack));
	EXPECT_TRUE(SameColor(Pixel(withoutPicture, BPoint(23, 23)), kBlack));
	EXPECT_TRUE(SameColor(Pixel(withoutPicture, BPoint(2, 2)), kWhite));
	// This point was black outline while released; with the face moved by 3 pixels it lies inside.
	EXPECT_TRUE(SameColor(Pixel(withoutPicture, BPoint(20, 20)), kWhite));
	// The command goes out on a release over the button, and the controls that were not pressed
	// send nothing.
	ASSERT_TRUE(TestDriver::ReleaseMouse(TestDriver::OnScreen(withoutPicture, BPoint(10, 10))));
	EXPECT_EQ(Sent(), std::vector<uint32>{2});
}

} // namespace
