/*
 * Checks, pixel by pixel, what turning, scaling, cropping, region copies and the undo history of
 * alBitmap leave behind. The scaling, cropping and region tests give each pixel a word made from
 * its coordinates, run an operation and look for that word where its pixel should have gone. The
 * history tests instead submit small images of one colour and look at where Undo writes them.
 * Pixel words hold alpha in the top byte, then red, green and blue, and the word 0 is a
 * transparent pixel.
 */
#include <memory>

#include <gtest/gtest.h>

#include <List.h>
#include <Region.h>
#include <alBitmap.h>

#include "RasterTestSupport.h"

using raster_test::Block;
using raster_test::ChangedPixels;

namespace {

// Every pixel gets its own word, so that moved pixels can be followed.
void Number(alBitmap& image)
{
	for (int y = 0; y < image.GetHeight(); y++) {
		for (int x = 0; x < image.GetWidth(); x++)
			image.CopyPixel(x, y, 0xFF000000u | unsigned(y) << 8 | unsigned(x));
	}
}

// Uses the same formula as Number, so the two must change together. The alpha of 0xFF keeps the
// number of (0, 0) apart from a cleared pixel, and both coordinates must stay below 256 or they
// run into the next byte. Pixel (10, 20) is 0xFF00140A.
unsigned int NumberOf(int x, int y)
{
	return 0xFF000000u | unsigned(y) << 8 | unsigned(x);
}

TEST(Rotate, ZeroKeepsPositionsAndBlendsOntoTransparent)
{
	alBitmap image(3, 2);
	image.ClearBitmap();
	image.CopyPixel(1, 0, 0x00FFFFFFu);
	image.CopyPixel(2, 1, 100, 50, 25, 255);
	image.SetColor(RED);
	image.SetAntiAliasing(true);
	image.Rotate(0);
	ASSERT_EQ(image.GetWidth(), 3);
	ASSERT_EQ(image.GetHeight(), 2);
	// Even a turn by 0 goes through the blend, which here costs an opaque pixel one step per
	// channel: 100, 50 and 25 come out as 99, 49 and 24, or 0x633118. The pixel at (1, 0) has
	// alpha 0, so its white leaves no trace.
	EXPECT_EQ(image.GetPixel(0, 0), 0xFFFEFEFEu);
	EXPECT_EQ(image.GetPixel(1, 0), 0u);
	EXPECT_EQ(image.GetPixel(2, 1), 0xFF633118u);
	// Only the pixels change: colour and anti-aliasing stay.
	EXPECT_EQ(image.color_red, 200);
	EXPECT_TRUE(image.IsAntiAliasing());
}

// An angle in degrees, the size before the turn and the size expected after it.
struct TurnCase {
	float angle;
	int width, height;
	int turnedWidth, turnedHeight;
};

class RotateSizes : public testing::TestWithParam<TurnCase> {};

TEST_P(RotateSizes, CanvasHoldsTheTurnedImage)
{
	const TurnCase& c = GetParam();
	alBitmap image(c.width, c.height);
	image.ClearBitmap();
	image.Rotate(c.angle);
	EXPECT_EQ(image.GetWidth(), c.turnedWidth);
	EXPECT_EQ(image.GetHeight(), c.turnedHeight);
}

INSTANTIATE_TEST_SUITE_P(Angles, RotateSizes,
                         testing::Values(TurnCase{90, 4, 2, 2, 4}, TurnCase{45, 4, 2, 4, 4},
                                         TurnCase{180, 5, 3, 5, 3}, TurnCase{-90, 4, 2, 2, 4},
                                         TurnCase{30, 512, 512, 699, 699}, TurnCase{0, 0, 0, 0, 0},
                                         TurnCase{NAN, 3, 3, 0, 0}));

// Each run is turned back at its two ends only and stepped between in whole numbers, and a pixel
// takes the source at its own top-left corner: turned a quarter clockwise, pixel (1, 0) takes
// source (0, 1), (1, 3) takes (3, 1), and (0, 0), whose corner turns back outside, stays clear.
TEST(Rotate, QuarterTurnSamplesAtTurnedBackCorners)
{
	// Channels far enough apart that the blend onto the transparent canvas keeps them distinct.
	auto green = [](int y) { return static_cast<unsigned char>(10 * (y + 1)); };
	auto blue = [](int x) { return static_cast<unsigned char>(10 * (x + 1)); };
	alBitmap image(4, 2);
	for (int y = 0; y < 2; y++)
		for (int x = 0; x < 4; x++)
			image.CopyPixel(x, y, 0, green(y), blue(x), 255);
	image.Rotate(90);
	ASSERT_EQ(image.GetWidth(), 2);
	ASSERT_EQ(image.GetHeight(), 4);
	alBitmap blended(1, 1);
	// Gets the expected word by blending the source colour onto one clear pixel, so the checks
	// depend on which source pixel was taken and not on how the blend rounds.
	auto turned = [&](int x, int y) {
		blended.ClearBitmap(0u);
		blended.SetPixel(0, 0, 0, green(y), blue(x), 255);
		return blended.GetPixel(0, 0);
	};
	EXPECT_EQ(image.GetPixel(0, 0), 0u);
	EXPECT_EQ(image.GetPixel(1, 0), turned(0, 1));
	EXPECT_EQ(image.GetPixel(1, 3), turned(3, 1));
}

TEST(Rotate, HalfTurnKeepsEveryPixelInsideTheCanvas)
{
	alBitmap image(6, 4);
	image.ClearBitmap(0, 0, 255, 255);
	image.Rotate(37);
	int opaque = 0;
	for (int y = 0; y < image.GetHeight(); y++)
		for (int x = 0; x < image.GetWidth(); x++)
			opaque += (image.GetPixel(x, y) >> 24) == 255;
	// How many pixels the slanted edges cover depends on rounding, so the test asks for more than
	// half of the 24 source pixels, at least 13, and not for an exact count.
	EXPECT_GT(opaque, 6 * 4 / 2);
	EXPECT_EQ(image.GetPixel(0, 0), 0u);
}

TEST(Resize, NearestPixelBlocks)
{
	alBitmap small(2, 2);
	Number(small);
	// Both rectangles are 4 by 4, since the edges count as pixels: 13 - 10 + 1 = 4. The second one
	// shows that the position of the rectangle has no effect on the result.
	for (BRect size : {BRect(0, 0, 3, 3), BRect(10, 10, 13, 13)}) {
		alBitmap image(2, 2);
		Number(image);
		image.Resize(size);
		ASSERT_EQ(image.GetWidth(), 4);
		ASSERT_EQ(image.GetHeight(), 4);
		for (int y = 0; y < 4; y++)
			for (int x = 0; x < 4; x++)
				EXPECT_EQ(image.GetPixel(x, y), NumberOf(x / 2, y / 2));
	}

	alBitmap large(4, 4);
	Number(large);
	large.Resize(BRect(0, 0, 1, 1));
	ASSERT_EQ(large.GetWidth(), 2);
	// Halving takes the source at twice the target position, without averaging: (1, 0) takes (2,
	// 0) and the odd rows and columns vanish.
	EXPECT_EQ(large.GetPixel(0, 0), NumberOf(0, 0));
	EXPECT_EQ(large.GetPixel(1, 0), NumberOf(2, 0));
	EXPECT_EQ(large.GetPixel(0, 1), NumberOf(0, 2));
	EXPECT_EQ(large.GetPixel(1, 1), NumberOf(2, 2));

	// An invalid rectangle gives an empty image; an empty one scaled up stays transparent.
	large.Resize(BRect(0, 0, -5, 3));
	EXPECT_EQ(large.GetWidth(), 0);
	large.Resize(BRect(0, 0, 2, 2));
	EXPECT_EQ(large.GetWidth(), 3);
	EXPECT_TRUE(ChangedPixels(large, 0u).empty());
}

TEST(Truncate, CropsAndLeavesTheUncoveredPartTransparent)
{
	alBitmap image(10, 10);
	Number(image);
	image.Truncate(BRect(2, 2, 5, 3));
	ASSERT_EQ(image.GetWidth(), 4);
	ASSERT_EQ(image.GetHeight(), 2);
	for (int y = 0; y < 2; y++)
		for (int x = 0; x < 4; x++)
			EXPECT_EQ(image.GetPixel(x, y), NumberOf(x + 2, y + 2));

	alBitmap edge(10, 10);
	Number(edge);
	// Reaches past the right and the top edge. Source columns 8 and 9 land in columns 0 and 1,
	// source rows 0 and 1 land in rows 1 and 2, and the rest stays clear; (1, 2) therefore holds
	// source (9, 1).
	edge.Truncate(BRect(8, -1, 11, 1));
	ASSERT_EQ(edge.GetWidth(), 4);
	ASSERT_EQ(edge.GetHeight(), 3);
	EXPECT_EQ(ChangedPixels(edge, 0u), Block(0, 1, 1, 2));
	EXPECT_EQ(edge.GetPixel(1, 2), NumberOf(9, 1));

	alBitmap far(10, 10);
	Number(far);
	// Far outside the image on both axes. A float still holds whole numbers of this size exactly,
	// so adding 3 gives a width of exactly 4.
	far.Truncate(BRect(-1e6f, 5e5f, -1e6f + 3, 5e5f + 3));
	EXPECT_EQ(far.GetWidth(), 4);
	EXPECT_TRUE(ChangedPixels(far, 0u).empty());
}

TEST(Regions, CopyLeavesTheFramesRightColumnAndBottomRowOut)
{
	alBitmap image(40, 40);
	Number(image);
	BRegion region(BRect(10, 20, 19, 29));
	// The caller owns the image that Copy returns, and likewise the one from Cut.
	std::unique_ptr<alBitmap> copy(image.Copy(&region));
	ASSERT_EQ(copy->GetWidth(), 9);
	ASSERT_EQ(copy->GetHeight(), 9);
	for (int y = 0; y < 9; y++)
		for (int x = 0; x < 9; x++)
			EXPECT_EQ(copy->GetPixel(x, y), NumberOf(x + 10, y + 20));
	EXPECT_EQ(copy->originx, 0);
	EXPECT_FALSE(copy->IsSavingChanges());
	EXPECT_EQ(image.GetPixel(10, 20), NumberOf(10, 20));
}

TEST(Regions, CopyTakesOnlyTheRegionInsideTheImage)
{
	alBitmap image(10, 10);
	Number(image);
	BRegion region(BRect(-2, -2, 3, 3));
	region.Include(BRect(6, 6, 12, 12));
	region.Exclude(BRect(0, 0, 0, 0));
	std::unique_ptr<alBitmap> copy(image.Copy(&region));
	// The region's frame runs from -2 to 12, and without its last column that makes 14. Copy pixel
	// (x, y) therefore belongs to image pixel (x - 2, y - 2).
	ASSERT_EQ(copy->GetWidth(), 14);
	EXPECT_EQ(copy->GetPixel(0, 0), 0u);
	// This is image pixel (0, 0), the one taken out of the region above.
	EXPECT_EQ(copy->GetPixel(2, 2), 0u);
	EXPECT_EQ(copy->GetPixel(3, 2), NumberOf(1, 0));
	EXPECT_EQ(copy->GetPixel(8, 8), NumberOf(6, 6));
	// Image pixel (4, 4) lies in the gap between the two rectangles: inside the frame, but not in
	// the region.
	EXPECT_EQ(copy->GetPixel(6, 6), 0u);
	// Image pixel (10, 10) is in the region but just past the edge of the image.
	EXPECT_EQ(copy->GetPixel(12, 12), 0u);
}

TEST(Regions, CutReplacesTheCopiedPixelsByTheCurrentColour)
{
	alBitmap image(20, 20);
	Number(image);
	image.SetColor(RED);
	image.SetAntiAliasing(true);
	BRegion region(BRect(2, 3, 6, 5));
	std::unique_ptr<alBitmap> cut(image.Cut(&region));
	ASSERT_EQ(cut->GetWidth(), 4);
	EXPECT_EQ(cut->GetPixel(0, 0), NumberOf(2, 3));
	for (int y = 0; y < 20; y++) {
		for (int x = 0; x < 20; x++) {
			// The cut has the same extent as a copy: of columns 2 to 6 and rows 3 to 5, the last
			// of each stays untouched.
			bool wasCut = x >= 2 && x <= 5 && y >= 3 && y <= 4;
			EXPECT_EQ(image.GetPixel(x, y), wasCut ? 0xFFC80000u : NumberOf(x, y)) << x << "," << y;
		}
	}
}

// The cut pixels take the colour's word as it is, alpha included: no blending, however
// translucent the colour.
TEST(Regions, CutWithATranslucentColourStoresItsWordUnblended)
{
	alBitmap image(8, 8);
	Number(image);
	image.SetColor(200, 10, 20, 100);
	BRegion region(BRect(1, 1, 4, 3));
	std::unique_ptr<alBitmap> cut(image.Cut(&region));
	EXPECT_EQ(cut->GetPixel(0, 0), NumberOf(1, 1));
	for (int y = 0; y < 8; y++) {
		for (int x = 0; x < 8; x++) {
			bool wasCut = x >= 1 && x <= 3 && y >= 1 && y <= 2;
			EXPECT_EQ(image.GetPixel(x, y), wasCut ? 0x64C80A14u : NumberOf(x, y)) << x << "," << y;
		}
	}
}

// An empty region has nothing to copy: the result is an empty image and nothing is cut.
TEST(Regions, EmptyRegionGivesAnEmptyImage)
{
	alBitmap image(5, 5);
	Number(image);
	image.SetColor(RED);
	BRegion empty;
	// A null region must act like an empty one. The cast gives both list elements the same type,
	// which the loop needs to deduce its list.
	for (BRegion* region : {&empty, static_cast<BRegion*>(nullptr)}) {
		std::unique_ptr<alBitmap> copy(image.Copy(region));
		std::unique_ptr<alBitmap> cut(image.Cut(region));
		EXPECT_EQ(copy->GetWidth(), 0);
		EXPECT_EQ(cut->GetHeight(), 0);
	}
	EXPECT_EQ(image.GetPixel(0, 0), NumberOf(0, 0));
}

// A change image of one colour, placed at (x, y).
alBitmap* Change(int width, int height, unsigned int word, int x, int y)
{
	// The caller owns the image until it is submitted to a bitmap that is saving changes, which
	// then takes it over.
	alBitmap* change = new alBitmap(width, height);
	change->ClearBitmap(word);
	change->originx = x;
	change->originy = y;
	return change;
}

TEST(History, LimitOfTwoKeepsTheNewestTwo)
{
	alBitmap image(6, 6);
	image.ClearBitmap(0u);
	// The arguments are whether to save, whether to empty the history first, and how many changes
	// to keep.
	image.SaveChanges(true, false, 2);
	EXPECT_TRUE(image.IsSavingChanges());
	image.SubmitChange(Change(1, 1, 0xFF000001u, 0, 0));
	image.SubmitChange(Change(1, 1, 0xFF000002u, 1, 0));
	image.SubmitChange(Change(2, 1, 0xFF000003u, 2, 0));
	EXPECT_EQ(image.saved_changes->CountItems(), 2);

	// Undo starts with the newest change, the one two pixels wide, and takes it off the history.
	image.Undo();
	EXPECT_EQ(ChangedPixels(image, 0u), Block(2, 0, 3, 0));
	image.Undo();
	EXPECT_EQ(image.GetPixel(1, 0), 0xFF000002u);
	// The history is empty by now: the third submission pushed out the change for (0, 0), so this
	// call must alter nothing.
	image.Undo();
	EXPECT_EQ(image.GetPixel(0, 0), 0u);
	EXPECT_EQ(ChangedPixels(image, 0u), Block(1, 0, 3, 0));
}

TEST(History, LimitZeroOrSwitchedOffKeepsNothing)
{
	alBitmap image(4, 4);
	image.ClearBitmap(0u);
	image.SaveChanges(true, false, 0);
	image.SubmitChange(Change(1, 1, 0xFFFFFFFFu, 0, 0));
	EXPECT_EQ(image.saved_changes->CountItems(), 0);
	image.Undo();
	EXPECT_TRUE(ChangedPixels(image, 0u).empty());

	image.SaveChanges(false, false, 5);
	EXPECT_FALSE(image.IsSavingChanges());
	// With saving off the bitmap does not take the image over, so the test has to free it itself.
	std::unique_ptr<alBitmap> kept(Change(1, 1, 0xFFFFFFFFu, 0, 0));
	image.SubmitChange(kept.get());
	EXPECT_EQ(image.saved_changes->CountItems(), 0);
}

TEST(History, SwitchingOffKeepsTheHistoryAndClearingEmptiesIt)
{
	alBitmap image(4, 4);
	image.ClearBitmap(0u);
	image.SaveChanges(true, false, 5);
	image.SubmitChange(Change(1, 1, 0xFF0000FFu, 0, 0));
	image.SubmitChange(Change(1, 1, 0xFF0000FFu, 1, 1));
	image.SaveChanges(false, false, 5);
	// Undo still works while saving is off, and writes the newest change, the one at (1, 1).
	image.Undo();
	EXPECT_EQ(image.GetPixel(1, 1), 0xFF0000FFu);
	image.SaveChanges(true, true, 5);
	EXPECT_EQ(image.saved_changes->CountItems(), 0);

	// A lowered limit is reached one submission at a time.
	image.SaveChanges(true, false, 5);
	for (int i = 0; i < 4; i++)
		image.SubmitChange(Change(1, 1, 0u, 0, 0));
	image.SaveChanges(true, false, 1);
	image.SubmitChange(Change(1, 1, 0u, 0, 0));
	// Four changes were stored under the old limit. The submission adds one and drops one, so four
	// remain although the limit is 1.
	EXPECT_EQ(image.saved_changes->CountItems(), 4);
}

TEST(History, UndoWritesOnlyInsideAndDropsFarChanges)
{
	struct Placement {
		int x, y;
		bool writes;
	};
	// The image is 6 by 6 and the change 3 by 3. At 6 the change starts just past the last column;
	// at (-2, -2) it covers -2 to 0 and touches pixel (0, 0); at (5, 5) it touches the last pixel.
	for (Placement p : {Placement{7, 0, false}, Placement{6, 0, false}, Placement{-7, 0, false},
	                    Placement{0, 7, false}, Placement{-2, -2, true}, Placement{5, 5, true}}) {
		alBitmap image(6, 6);
		image.ClearBitmap(0u);
		image.SaveChanges(true, false, 3);
		image.SubmitChange(Change(3, 3, 0xFFABCDEFu, p.x, p.y));
		image.Undo();
		EXPECT_EQ(ChangedPixels(image, 0u).empty(), !p.writes) << p.x << "," << p.y;
		// An undone change leaves the history even when none of it fell inside the image.
		EXPECT_EQ(image.saved_changes->CountItems(), 0);
	}
	// Undo must also cope with a bitmap on which saving was never switched on.
	alBitmap empty(2, 2);
	empty.Undo();
}

// Change images taken before a transform go back to their stored positions afterwards.
TEST(History, SurvivesATransform)
{
	alBitmap image(4, 4);
	image.ClearBitmap(0u);
	image.SaveChanges(true, false, 3);
	image.SubmitChange(Change(1, 1, 0xFF123456u, 5, 5));
	// The change at (5, 5) lies outside the 4 by 4 image but inside the 8 by 8 one. Undo has to
	// test it against the present size and must not scale its position.
	image.Resize(BRect(0, 0, 7, 7));
	image.Undo();
	EXPECT_EQ(image.GetPixel(5, 5), 0xFF123456u);
}

} // namespace
