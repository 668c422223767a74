/*
 * Checks a bitmap's memory: how its size follows from bounds and colour space, which sizes are
 * refused, and how pixels are copied, written and locked. Valid bitmaps start zeroed, with their
 * bounds moved to the origin. Refused ones have no bits and a negative InitCheck(), yet calls on
 * them must stay harmless. Each test builds its own bitmaps, so the order of the tests does not
 * matter.
 */
#include <Bitmap.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

TEST(Bitmap, RowsAndLengthFollowTheColourSpace)
{
	struct Case {
		BRect bounds;
		color_space space;
		int32 bytesPerRow;
		int32 height;
	};
	// Bytes per row are pixels times bytes per pixel, rounded up to a multiple of 4: five grey
	// pixels take 8 bytes. A width of 9.5 counts as 10, plus 1 makes 11 pixels, and 11 * 4 is 44.
	const Case cases[] = {
	    {BRect(0, 0, 39, 39), B_RGB32, 160, 40},
	    {BRect(0, 0, 15, 15), B_RGBA32, 64, 16},
	    {BRect(10, 20, 12, 20), B_RGB32, 12, 1}, // the left top does not matter
	    {BRect(0, 0, 2, 1), B_RGB24, 12, 2},     // 9 bytes padded to whole words
	    {BRect(0, 0, 4, 2), B_GRAY8, 8, 3},
	    {BRect(0, 0, 3, 0), B_CMAP8, 4, 1},
	    {BRect(1, 1, 40, 40), B_RGB32, 160, 40},
	    {BRect(0, 0, 9.5f, 0.2f), B_RGB32, 44, 2}, // sides counted as IntegerWidth() + 1
	};
	for (const Case& c : cases) {
		BBitmap bitmap(c.bounds, c.space);
		ASSERT_EQ(bitmap.InitCheck(), B_OK);
		EXPECT_TRUE(bitmap.IsValid());
		EXPECT_EQ(bitmap.ColorSpace(), c.space);
		EXPECT_EQ(bitmap.BytesPerRow(), c.bytesPerRow);
		EXPECT_EQ(bitmap.BitsLength(), c.bytesPerRow * c.height);
		// Only the size of the given bounds is kept: (10, 20, 12, 20) comes back as (0, 0, 2, 0).
		EXPECT_EQ(bitmap.Bounds(), BRect(0, 0, c.bounds.IntegerWidth(), c.bounds.IntegerHeight()));
		const uint8* bits = static_cast<const uint8*>(bitmap.Bits());
		ASSERT_NE(bits, nullptr);
		for (int32 i = 0; i < bitmap.BitsLength(); i++)
			ASSERT_EQ(bits[i], 0);
	}
}

TEST(Bitmap, AbsurdSizesGiveAnInvalidBitmapWithoutAllocating)
{
	// The cases cover bounds that are invalid or not finite, sides or totals that are too large,
	// and unusable colour spaces. The row 40000 wide would need only about 40 KB, so it is refused
	// for its side and not for its memory. From -2e9 to 2e9 the width is 4e9, more than an int32
	// holds.
	const struct {
		BRect bounds;
		color_space space;
	} cases[] = {
	    {BRect(), B_RGB32},
	    {BRect(0, 0, -5, 10), B_RGB32},
	    {BRect(0, 0, NAN, 10), B_RGB32},
	    {BRect(0, 0, INFINITY, 10), B_RGB32},
	    {BRect(0, 0, 1e9f, 1e9f), B_RGB32},
	    {BRect(0, 0, 40000, 0), B_GRAY8},
	    {BRect(0, 0, 20000, 20000), B_RGB32}, // 1.6 GB
	    {BRect(-2e9f, 0, 2e9f, 0), B_RGB32},
	    {BRect(0, 0, 9, 9), B_NO_COLOR_SPACE},
	    {BRect(0, 0, 9, 9), static_cast<color_space>(0x7777)},
	};
	for (const auto& c : cases) {
		BBitmap bitmap(c.bounds, c.space);
		EXPECT_LT(bitmap.InitCheck(), B_OK);
		EXPECT_FALSE(bitmap.IsValid());
		EXPECT_EQ(bitmap.Bits(), nullptr);
		EXPECT_EQ(bitmap.BitsLength(), 0);
		EXPECT_FALSE(bitmap.Bounds().IsValid());
		bitmap.SetBits("abcd", 4, 0, c.space); // harmless on an invalid bitmap

		BBitmap copy(&bitmap);
		EXPECT_FALSE(copy.IsValid());
	}
	// The cast picks the copying constructor, which must report a null source as an error.
	BBitmap fromNothing(static_cast<const BBitmap*>(nullptr));
	EXPECT_EQ(fromNothing.InitCheck(), B_BAD_VALUE);
}

TEST(Bitmap, CopyHasItsOwnPixels)
{
	BBitmap original(BRect(0, 0, 2, 1), B_RGB32);
	uint8* bits = static_cast<uint8*>(original.Bits());
	// Gives the 24 bytes a pattern from 0 to 161. Byte 0 is 0, so writing 0xee into it later is a
	// real change that the copy must not show.
	for (int32 i = 0; i < original.BitsLength(); i++)
		bits[i] = static_cast<uint8>(i * 7);

	BBitmap copy(&original);
	ASSERT_TRUE(copy.IsValid());
	EXPECT_EQ(copy.Bounds(), original.Bounds());
	EXPECT_EQ(copy.ColorSpace(), B_RGB32);
	EXPECT_EQ(copy.BytesPerRow(), original.BytesPerRow());
	ASSERT_NE(copy.Bits(), original.Bits());
	EXPECT_EQ(std::memcmp(copy.Bits(), original.Bits(), original.BitsLength()), 0);
	bits[0] = 0xee;
	EXPECT_NE(static_cast<uint8*>(copy.Bits())[0], 0xee);
}

TEST(Bitmap, SetBitsStaysInsideTheBits)
{
	BBitmap bitmap(BRect(0, 0, 1, 0), B_RGB32); // 8 bytes
	const uint8 data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
	// Twelve bytes are offered at offset 4 of 8, so only the first four fit; the rest are dropped
	// and the bytes before the offset stay 0.
	bitmap.SetBits(data, sizeof(data), 4, B_RGB32);
	const uint8* bits = static_cast<const uint8*>(bitmap.Bits());
	const uint8 expected[8] = {0, 0, 0, 0, 1, 2, 3, 4};
	EXPECT_EQ(std::memcmp(bits, expected, 8), 0);

	bitmap.SetBits(data, 4, 8, B_RGB32);  // offset at the end
	bitmap.SetBits(data, 4, -4, B_RGB32); // before the start
	bitmap.SetBits(data, 4, 0, B_GRAY8);  // another layout
	bitmap.SetBits(nullptr, 4, 0, B_RGB32);
	// None of the four calls above may have changed a byte.
	EXPECT_EQ(std::memcmp(bits, expected, 8), 0);
}

TEST(Bitmap, LockNestsForItsOwner)
{
	BBitmap bitmap(BRect(0, 0, 1, 1), B_RGB32);
	EXPECT_TRUE(bitmap.Lock());
	EXPECT_TRUE(bitmap.Lock());
	EXPECT_TRUE(bitmap.IsLocked());
	// Two locks need two unlocks, so after the first one the bitmap is still locked.
	bitmap.Unlock();
	EXPECT_TRUE(bitmap.IsLocked());
	bitmap.Unlock();
	EXPECT_FALSE(bitmap.IsLocked());
}
