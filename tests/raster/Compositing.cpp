/*
 * Checks how alBitmap blends one image onto another, tiles an image over a target, and exchanges
 * pixels with platform bitmaps. Most tests fill a target with one word, paint on it, and compare
 * the set of pixels that no longer hold that word with the expected area, then check a blended
 * value. The blend moves a channel by (difference * alpha) >> 8, so full white over black gives
 * 255 * 255 >> 8 = 254; this is why 0xFE stands where 0xFF might be expected. The helpers return
 * owning pointers, and the paint calls are handed plain ones.
 */
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <Bitmap.h>
#include <alBitmap.h>

#include "RasterTestSupport.h"

using raster_test::Block;
using raster_test::ChangedPixels;
using raster_test::PixelSet;

namespace {

// The word includes the alpha, so the image is opaque only because the callers here pass 0xFF in
// the top byte.
std::unique_ptr<alBitmap> Opaque(int width, int height, unsigned int word)
{
	auto image = std::make_unique<alBitmap>(width, height);
	image->ClearBitmap(word);
	return image;
}

// A platform bitmap of one colour, its bytes in blue, green, red, alpha order.
std::unique_ptr<BBitmap> Platform(int width, int height, unsigned char red, unsigned char alpha)
{
	// The rectangle's edges are inclusive, hence the - 1. The loop below treats the pixels as one
	// run, which relies on rows of exactly four bytes per pixel.
	auto bitmap = std::make_unique<BBitmap>(BRect(0, 0, width - 1, height - 1), B_RGB32);
	unsigned char* bits = static_cast<unsigned char*>(bitmap->Bits());
	for (int i = 0; i < width * height; i++) {
		bits[i * 4] = 0;
		bits[i * 4 + 1] = 0;
		bits[i * 4 + 2] = red;
		bits[i * 4 + 3] = alpha;
	}
	return bitmap;
}

TEST(PaintImage, PaintsAtTheOffsetAndClips)
{
	auto target = Opaque(6, 6, 0xFF000000u);
	auto source = Opaque(2, 2, 0xFFFFFFFFu);
	target->PaintBitmap(-1, -1, source.get());
	// Three of the four source pixels fall off the left or top edge. Only the source's (1, 1)
	// lands, at (0, 0).
	EXPECT_EQ(ChangedPixels(*target, 0xFF000000u), (PixelSet{{0, 0}}));
	EXPECT_EQ(target->GetPixel(0, 0), 0xFFFEFEFEu);

	auto placed = Opaque(6, 6, 0xFF000000u);
	placed->PaintBitmap(4, 3, source.get());
	EXPECT_EQ(ChangedPixels(*placed, 0xFF000000u), Block(4, 3, 5, 4));
}

// The early test compares with the target's own size, not the source's.
// With anti-aliasing on, each painted pixel spreads an eighth of its new alpha over its 3 x 3
// block, pixel after pixel in row order: worked out here with the blend rule on a plain grid.
TEST(PaintImage, WithAntiAliasingEachPixelSpreadsAnEighth)
{
	// Plain ints, because the differences in the blend can be negative and the alpha sum can pass
	// 255 before it is capped.
	struct Channels4 {
		int b = 0, g = 0, r = 0, a = 0;
	};
	const int W = 6, H = 5;
	std::vector<Channels4> grid(W * H);
	auto blend = [&](int x, int y, Channels4 colour, int alpha) {
		if (x < 0 || y < 0 || x >= W || y >= H)
			return;
		Channels4& p = grid[x + y * W];
		// The shift rounds down for negative differences too: (0 - 250) * 160 >> 8 is -157, not
		// -156. A division would round the other way.
		p.b += ((colour.b - p.b) * alpha) >> 8;
		p.g += ((colour.g - p.g) * alpha) >> 8;
		p.r += ((colour.r - p.r) * alpha) >> 8;
		p.a = std::min(p.a + alpha, 255);
	};
	const Channels4 sourcePixels[2] = {{250, 40, 10, 255}, {0, 200, 90, 160}};
	alBitmap source(2, 1);
	for (int j = 0; j < 2; j++) {
		const Channels4& s = sourcePixels[j];
		source.CopyPixel(j, 0, (unsigned char)s.r, (unsigned char)s.g, (unsigned char)s.b,
		                 (unsigned char)s.a);
		blend(2 + j, 2, s, s.a);
		// The spread uses the pixel as it stands after its own blend, copied first so that the
		// block's blends do not feed back into it. The second pixel already holds alpha 31 from
		// the first one's spread (255 / 8), so it reaches 31 + 160 = 191 and spreads 191 / 8 = 23.
		Channels4 spread = grid[(2 + j) + 2 * W];
		for (int dy = -1; dy <= 1; dy++)
			for (int dx = -1; dx <= 1; dx++)
				blend(2 + j + dx, 2 + dy, spread, spread.a / 8);
	}
	alBitmap target(W, H);
	target.ClearBitmap(0u);
	target.SetAntiAliasing(true);
	target.PaintBitmap(2, 2, &source);
	for (int y = 0; y < H; y++) {
		for (int x = 0; x < W; x++) {
			const Channels4& p = grid[x + y * W];
			unsigned int word =
			    unsigned(p.a) << 24 | unsigned(p.r) << 16 | unsigned(p.g) << 8 | unsigned(p.b);
			EXPECT_EQ(target.GetPixel(x, y), word) << x << "," << y;
		}
	}
}

TEST(PaintImage, EarlyTestUsesTheTargetsSize)
{
	// The source is 10 wide and the target 6. At x = -7 the source would still reach columns 0 to
	// 2, yet nothing is painted, while -6 passes the test and paints.
	for (auto [x, y, paints] :
	     {std::tuple{7, 0, false}, std::tuple{0, 7, false}, std::tuple{-7, 0, false},
	      std::tuple{-6, -6, true}, std::tuple{6, 6, false}}) {
		auto target = Opaque(6, 6, 0xFF000000u);
		auto source = Opaque(10, 10, 0xFFFFFFFFu);
		target->PaintBitmap(x, y, source.get());
		EXPECT_EQ(!ChangedPixels(*target, 0xFF000000u).empty(), paints) << x << "," << y;
	}
}

TEST(PaintImage, OverallTransparencyTakesOffEachAlpha)
{
	struct Case {
		unsigned char alph;
		unsigned char sourceAlpha;
		unsigned int expected;
	};
	// The overall value takes 255 - alph off each source alpha. With 128 that is 127: alpha 255
	// becomes 128 and gives 255 * 128 >> 8 = 127, while alpha 100 falls below zero and paints
	// nothing. Scaling the alpha instead would still leave a faint pixel there.
	for (Case c : {Case{128, 255, 0xFF7F7F7Fu}, Case{128, 100, 0xFF000000u},
	               Case{255, 255, 0xFFFEFEFEu}, Case{0, 255, 0xFF000000u}}) {
		auto target = Opaque(2, 2, 0xFF000000u);
		alBitmap source(1, 1);
		source.CopyPixel(0, 0, 255, 255, 255, c.sourceAlpha);
		target->PaintBitmap(0, 0, c.alph, &source);
		EXPECT_EQ(target->GetPixel(0, 0), c.expected) << int(c.alph) << "/" << int(c.sourceAlpha);
	}
}

TEST(PaintImage, ConstrainedFormsPaintOnlyInsideTheRectangle)
{
	auto source = Opaque(4, 4, 0xFFFFFFFFu);
	auto target = Opaque(8, 8, 0xFF000000u);
	target->PaintBitmap(1, 1, source.get(), BRect(2, 2, 3, 6));
	// The source covers 1 to 4 both ways and the rectangle allows columns 2 to 3 and rows 2 to 6,
	// so rows 5 and 6 stay untouched.
	EXPECT_EQ(ChangedPixels(*target, 0xFF000000u), Block(2, 2, 3, 4));

	auto reduced = Opaque(8, 8, 0xFF000000u);
	reduced->PaintBitmap(1, 1, 128, source.get(), BRect(0, 0, 1.5f, 1.5f));
	// The edge at 1.5 takes in pixel 1 but not pixel 2, and the source starts at 1, which leaves a
	// single pixel.
	EXPECT_EQ(ChangedPixels(*reduced, 0xFF000000u), (PixelSet{{1, 1}}));
	EXPECT_EQ(reduced->GetPixel(1, 1), 0xFF7F7F7Fu);
}

TEST(PaintPlatformBitmap, PlainFormIsOpaqueAndStopsAtNegativeOffsets)
{
	// The source's alpha is 0, yet the plain form paints it at full strength: red becomes 254.
	auto clear = Platform(2, 2, 255, 0);
	auto target = Opaque(4, 4, 0xFF000000u);
	target->PaintBitmap(1, 1, clear.get());
	EXPECT_EQ(ChangedPixels(*target, 0xFF000000u), Block(1, 1, 2, 2));
	EXPECT_EQ(target->GetPixel(1, 1), 0xFFFE0000u);

	auto red = Platform(2, 2, 255, 255);
	auto plain = Opaque(4, 4, 0xFF000000u);
	// The source's second column would fall on column 0, but these three forms paint nothing at a
	// negative offset. The form with an overall value and no rectangle, tried below, clips instead
	// and paints that column.
	plain->PaintBitmap(-1, 0, red.get());
	plain->PaintBitmap(-1, 0, red.get(), BRect(0, 0, 10, 10));
	plain->PaintBitmap(-1, 0, 255, red.get(), BRect(0, 0, 10, 10));
	EXPECT_TRUE(ChangedPixels(*plain, 0xFF000000u).empty());

	auto reduced = Opaque(4, 4, 0xFF000000u);
	reduced->PaintBitmap(-1, 0, 255, red.get());
	EXPECT_EQ(ChangedPixels(*reduced, 0xFF000000u), Block(0, 0, 0, 1));
}

TEST(PaintPlatformBitmap, ConstrainedFormUsesTheSourceAlpha)
{
	auto half = Platform(3, 3, 200, 128);
	auto target = Opaque(4, 4, 0xFF000000u);
	target->PaintBitmap(0, 0, half.get(), BRect(1, 1, 5, 5));
	EXPECT_EQ(ChangedPixels(*target, 0xFF000000u), Block(1, 1, 2, 2));
	// 200 * 128 >> 8 = 100, which is 0x64.
	EXPECT_EQ(target->GetPixel(1, 1), 0xFF640000u);
}

TEST(Tiling, GridPassesThroughTheGivenPoint)
{
	// Tiling goes through this virtual PaintBitmap(), so overriding it shows where each tile is
	// put. The base call still paints, and the using declaration brings back the other overloads
	// that the override would hide.
	class PaintCounter : public alBitmap {
	public:
		using alBitmap::alBitmap;
		void PaintBitmap(int x, int y, unsigned char alph, alBitmap* source) override
		{
			positions.insert({x, y});
			alBitmap::PaintBitmap(x, y, alph, source);
		}
		using alBitmap::PaintBitmap;
		PixelSet positions;
	};
	PaintCounter target(10, 10);
	target.ClearBitmap(0u);
	auto source = Opaque(4, 4, 0xFFFFFFFFu);
	target.TileWithBitmap(5, 5, source.get(), 255);
	// Steps of 4 through 5 give -3, 1, 5 and 9. The grid starts at -3 because that tile still
	// covers pixel 0.
	PixelSet grid;
	for (int r = 0; r < 4; r++)
		for (int c = 0; c < 4; c++)
			grid.insert({-3 + c * 4, -3 + r * 4});
	EXPECT_EQ(target.positions, grid);
	EXPECT_TRUE(ChangedPixels(target, 0xFFFEFEFEu).empty());

	// Far positions are brought onto the grid without stepping tile by tile.
	PaintCounter far(10, 10);
	far.TileWithBitmap(INT_MAX, INT_MIN, source.get(), 255);
	// INT_MAX leaves 3 when divided by 4, so its columns are -1, 3 and 7. INT_MIN is a multiple of
	// 4, so its rows start at 0.
	EXPECT_TRUE(far.positions.count({-1, 0}));

	alBitmap empty(0, 0);
	far.TileWithBitmap(0, 0, &empty, 255);
}

TEST(Tiling, PlatformSourceCoversTheImage)
{
	auto red = Platform(3, 2, 255, 255);
	auto target = Opaque(7, 5, 0xFF000000u);
	target->TileWithBitmap(1, 1, red.get(), 255);
	EXPECT_TRUE(ChangedPixels(*target, 0xFFFE0000u).empty());
}

TEST(PlatformBitmaps, WholeImageCopiesEveryByte)
{
	alBitmap image(3, 2);
	// The four bytes of each word differ, and so do the words, so a swapped channel or a misplaced
	// pixel shows up in the byte comparison.
	for (int i = 0; i < 6; i++)
		image.CopyPixel(i % 3, i / 3, 0x01020304u * unsigned(i + 1));
	// The caller owns the returned bitmap.
	std::unique_ptr<BBitmap> bitmap(image.GetBBitmap());
	EXPECT_EQ(bitmap->Bounds(), BRect(0, 0, 2, 1));
	EXPECT_EQ(bitmap->ColorSpace(), B_RGB32);
	EXPECT_FALSE(bitmap->IsLocked());
	EXPECT_EQ(std::memcmp(bitmap->Bits(), image.Bits(), 3 * 2 * 4), 0);

	alBitmap back(bitmap.get());
	EXPECT_EQ(back.GetWidth(), 3);
	EXPECT_EQ(back.GetHeight(), 2);
	EXPECT_EQ(std::memcmp(back.Bits(), image.Bits(), 3 * 2 * 4), 0);

	// The whole image and the segment that covers it are the same platform bitmap.
	std::unique_ptr<BBitmap> segment(image.GetBBitmap(BRect(0, 0, 2, 1)));
	EXPECT_EQ(segment->Bounds(), bitmap->Bounds());
	EXPECT_EQ(std::memcmp(segment->Bits(), bitmap->Bits(), 3 * 2 * 4), 0);

	// The cast picks the platform bitmap constructor. A null source gives a single transparent
	// pixel.
	alBitmap none(static_cast<BBitmap*>(nullptr));
	EXPECT_EQ(none.GetWidth(), 1);
	EXPECT_EQ(none.GetPixel(0, 0), 0u);
}

TEST(PlatformBitmaps, SegmentCopiesWithTransparentOutside)
{
	alBitmap image(4, 4);
	image.ClearBitmap(0xFF112233u);
	std::unique_ptr<BBitmap> part(image.GetBBitmap(BRect(0, 0, 3, 1)));
	EXPECT_EQ(part->Bounds(), BRect(0, 0, 3, 1));

	std::unique_ptr<BBitmap> edge(image.GetBBitmap(BRect(2.7f, 3, 4, 4)));
	// The left edge 2.7 is cut down to 2, so the segment takes columns 2 to 4 and rows 3 to 4: 3
	// by 2 pixels, with bounds starting at zero again.
	ASSERT_EQ(edge->Bounds(), BRect(0, 0, 2, 1));
	const uint32* words = static_cast<const uint32*>(edge->Bits());
	// The first row holds columns 2 and 3 of the image and then column 4, which is past its edge.
	// Word 3 starts the second row, which is wholly below the image.
	EXPECT_EQ(words[0], 0xFF112233u);
	EXPECT_EQ(words[1], 0xFF112233u);
	EXPECT_EQ(words[2], 0u);
	EXPECT_EQ(words[3], 0u);
	EXPECT_FALSE(edge->IsLocked());
}

} // namespace
