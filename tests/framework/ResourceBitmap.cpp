// Bitmaps from the program's own resources and from image files.
#include <Zentil.h>

#include <Bitmap.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Loads bitmaps through zentil::GetResourceBitmap, from resources in the running executable, and
// zentil::FetchBitmap, from image files. Both kinds of source carry the same small picture, so one
// helper compares every pixel with a table. Requests that cannot give a picture must return null,
// and icon resources are checked by size and by their first pixel.
const char* const kSelf = "/proc/self/exe";

// The pictures beside this test: three by two pixels, red, green, blue on top; white, black
// and (10, 20, 30) below; the alpha of the pictures that have one steps through 255, 128, 0,
// 255, 64, 200.
const uint8 kPixels[6][4] = {
    {255, 0, 0, 255},     {0, 255, 0, 128}, {0, 0, 255, 0},
    {255, 255, 255, 255}, {0, 0, 0, 64},    {10, 20, 30, 200},
};

// Pass alpha as false for a picture stored without it: each pixel must then come out fully opaque,
// whatever the table says.
void ExpectPicture(const BBitmap* bitmap, bool alpha)
{
	ASSERT_NE(bitmap, nullptr);
	EXPECT_EQ(bitmap->ColorSpace(), B_RGB32);
	// BRect edges are inclusive, so 0 to 2 by 0 to 1 means three by two pixels. The loop below
	// would read outside a smaller bitmap, hence the assertion.
	ASSERT_EQ(bitmap->Bounds(), BRect(0, 0, 2, 1));
	for (int i = 0; i < 6; i++) {
		// Rows are stepped by BytesPerRow because they may be padded. Pixel 4 is row 1, column 1,
		// at BytesPerRow + 4.
		const uint8* pixel = static_cast<const uint8*>(bitmap->Bits()) +
		                     (i / 3) * bitmap->BytesPerRow() + (i % 3) * 4;
		const uint8* want = kPixels[i];
		// B_RGB32 keeps blue first in memory while the table starts with red. The last pixel, (10,
		// 20, 30), is therefore stored as 30, 20, 10.
		EXPECT_EQ(pixel[0], want[2]) << i;
		EXPECT_EQ(pixel[1], want[1]) << i;
		EXPECT_EQ(pixel[2], want[0]) << i;
		EXPECT_EQ(pixel[3], alpha ? want[3] : 255) << i;
	}
}

std::string Picture(const char* leaf)
{
	// The macro must expand to a string literal, since it is joined to the path at compile time.
	return std::string(KIVREL_SOURCE_DIR "/tests/framework/") + leaf;
}

} // namespace

TEST(ResourceBitmap, DecodesThePicturesOfTheResources)
{
	struct Case {
		int32 id;
		bool alpha;
	};
	for (const Case& c : {Case{1, false}, Case{2, true}, Case{3, true}}) {
		SCOPED_TRACE(c.id);
		// The caller owns the returned bitmap; the unique_ptr frees it after each case.
		std::unique_ptr<BBitmap> bitmap(zentil::GetResourceBitmap(kSelf, 'BMPX', c.id));
		ExpectPicture(bitmap.get(), c.alpha);
	}
}

TEST(ResourceBitmap, GivesNullWhereThereIsNoPicture)
{
	EXPECT_EQ(zentil::GetResourceBitmap(kSelf, 'BMPX', 9), nullptr) << "an id the file lacks";
	EXPECT_EQ(zentil::GetResourceBitmap(kSelf, 'BMPX', 4), nullptr) << "data that is no picture";
	EXPECT_EQ(zentil::GetResourceBitmap("/nonexistent", 'BMPX', 1), nullptr);
	// Here the file exists and can be read, but holds no such resource.
	EXPECT_EQ(zentil::GetResourceBitmap("/bin/sh", 'BMPX', 1), nullptr);
}

TEST(ResourceBitmap, IconResourcesBecomeIconBitmaps)
{
	std::unique_ptr<BBitmap> large(zentil::GetResourceBitmap(kSelf, 'ICON', 101));
	ASSERT_NE(large, nullptr);
	EXPECT_EQ(large->Bounds(), BRect(0, 0, 31, 31));
	const uint8* pixel = static_cast<const uint8*>(large->Bits());
	// Index 30 of the icons' colour cube: red level 0, green level 5, blue level 0.
	EXPECT_EQ(pixel[0], 0);
	// Level 5 is the top of the cube's range and comes out as 255.
	EXPECT_EQ(pixel[1], 255);
	EXPECT_EQ(pixel[2], 0);
	EXPECT_EQ(pixel[3], 255);

	std::unique_ptr<BBitmap> mini(zentil::GetResourceBitmap(kSelf, 'MICN', 101));
	ASSERT_NE(mini, nullptr);
	EXPECT_EQ(mini->Bounds(), BRect(0, 0, 15, 15));
	// Transparency shows in the fourth byte, the alpha, which is 0 here and 255 in the large icon.
	EXPECT_EQ(static_cast<const uint8*>(mini->Bits())[3], 0) << "the transparent index";
}

TEST(ResourceBitmap, FetchesPicturesFromFiles)
{
	std::unique_ptr<BBitmap> png(zentil::FetchBitmap(Picture("ResourceBitmap.png").c_str()));
	ExpectPicture(png.get(), true);
	std::unique_ptr<BBitmap> bmp(zentil::FetchBitmap(Picture("ResourceBitmapOpaque.bmp").c_str()));
	ExpectPicture(bmp.get(), false);

	// A file that exists but is no image gives null, just like a missing file or a null path.
	EXPECT_EQ(zentil::FetchBitmap(Picture("ResourceBitmap.rdef").c_str()), nullptr);
	EXPECT_EQ(zentil::FetchBitmap("/nonexistent/picture.png"), nullptr);
	EXPECT_EQ(zentil::FetchBitmap(nullptr), nullptr);

	// The application's own toolbar pictures, drawn by the build.
	std::filesystem::path quit =
	    std::filesystem::path(KIVREL_TEST_ARTIFACTS).parent_path() / "resources" / "quit.bmp";
	// GTEST_SKIP leaves the test at once, so this optional part has to stay behind the checks that
	// must run in every build.
	if (!std::filesystem::exists(quit))
		GTEST_SKIP() << "the toolbar pictures are not drawn in this build";
	std::unique_ptr<BBitmap> picture(zentil::FetchBitmap(quit.c_str()));
	ASSERT_NE(picture, nullptr);
	EXPECT_EQ(picture->Bounds(), BRect(0, 0, 39, 39));
}
