/*
 * Checks how an alBitmap travels to disk and back: its pixels as raw bytes in the file's data, its
 * width and height as 32-bit attributes beside them. The fixture gives each test a fresh temporary
 * folder, and its helpers build paths there or forge files with chosen bytes and sizes. A test
 * writes with WriteToFile or forges a file, loads it by path or through a BFile, then compares
 * size, status and pixels. A refused load must still leave an image that can be queried.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <File.h>
#include <NodeInfo.h>
#include <StorageDefs.h>
#include <alBitmap.h>

#include "RasterTestSupport.h"

using raster_test::ChangedPixels;

namespace {

// A folder of its own for each test, removed afterwards.
class ImageFiles : public testing::Test {
protected:
	void SetUp() override
	{
		// mkdtemp overwrites the six X's in place, so it needs this writable string; folder takes
		// the name only once that has succeeded.
		std::string pattern = (std::filesystem::temp_directory_path() / "raster-XXXXXX").string();
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		folder = pattern;
	}
	void TearDown() override { std::filesystem::remove_all(folder); }

	std::string PathOf(const char* name) const { return (folder / name).string(); }
	// Parent path and leaf name together denote the folder itself; WriteToFile gets the name of
	// the file inside it separately.
	entry_ref FolderRef() const
	{
		return entry_ref(folder.parent_path().c_str(), folder.filename().c_str());
	}

	void WriteRaw(const char* name, const std::string& bytes) const
	{
		std::ofstream(PathOf(name), std::ios::binary) << bytes;
	}
	// Opens without a create flag, so WriteRaw must have made the file first.
	void WriteSize(const char* name, const char* attribute, int32 value) const
	{
		BFile file(PathOf(name).c_str(), B_READ_WRITE);
		ASSERT_EQ(file.InitCheck(), B_OK);
		ASSERT_EQ(file.WriteAttr(attribute, B_UINT32_TYPE, 0, &value, 4), 4);
	}

	std::filesystem::path folder;
};

// A refused read says so, and leaves a defined image.
void ExpectOneTransparentPixel(alBitmap& image)
{
	EXPECT_NE(image.InitCheck(), B_OK);
	EXPECT_EQ(image.GetWidth(), 1);
	EXPECT_EQ(image.GetHeight(), 1);
	EXPECT_EQ(image.GetPixel(0, 0), 0u);
}

TEST_F(ImageFiles, RoundTripKeepsSizeBytesTypeAndAttributes)
{
	alBitmap image(5, 3);
	// Walks row by row. The odd multiplier gives 15 different words, so a swapped or shifted pixel
	// shows up in the memcmp below.
	for (int i = 0; i < 15; i++)
		image.CopyPixel(i % 5, i / 5, 0x9E3779B9u * unsigned(i + 1));
	entry_ref where = FolderRef();
	image.WriteToFile(&where, "picture");

	// 15 pixels of 4 bytes make 60: the data holds no header, which is why the size has to travel
	// in attributes.
	EXPECT_EQ(std::filesystem::file_size(PathOf("picture")), 5u * 3 * 4);
	BFile file(PathOf("picture").c_str(), B_READ_ONLY);
	BNodeInfo info(&file);
	char type[B_MIME_TYPE_LENGTH] = {};
	ASSERT_EQ(info.GetType(type), B_OK);
	EXPECT_STREQ(type, "image/alBitmap");
	unsigned char width[4] = {};
	ASSERT_EQ(file.ReadAttr("BITMAP:WIDTH", B_UINT32_TYPE, 0, width, 4), 4);
	// Compares bytes, not an int, and so pins the order on disk with the low byte first. The
	// explicit length 4 keeps the zeros, at which a plain C string would end.
	EXPECT_EQ(std::string(reinterpret_cast<char*>(width), 4), std::string("\5\0\0\0", 4));

	alBitmap byName(PathOf("picture").c_str());
	ASSERT_EQ(byName.GetWidth(), 5);
	ASSERT_EQ(byName.GetHeight(), 3);
	EXPECT_EQ(std::memcmp(byName.Bits(), image.Bits(), 5 * 3 * 4), 0);

	alBitmap byFile(BFile(PathOf("picture").c_str(), B_READ_ONLY));
	ASSERT_EQ(byFile.GetWidth(), 5);
	EXPECT_EQ(std::memcmp(byFile.Bits(), image.Bits(), 5 * 3 * 4), 0);

	// Writing again replaces the file.
	alBitmap smaller(2, 2);
	smaller.ClearBitmap();
	smaller.WriteToFile(&where, "picture");
	// 16 bytes, not 60: nothing of the longer first picture may remain behind the new one.
	EXPECT_EQ(std::filesystem::file_size(PathOf("picture")), 2u * 2 * 4);
	alBitmap again(PathOf("picture").c_str());
	EXPECT_EQ(again.GetWidth(), 2);
	EXPECT_TRUE(ChangedPixels(again, 0xFFFFFFFFu).empty());
}

TEST_F(ImageFiles, ReadOnlyFilesLoad)
{
	alBitmap image(2, 1);
	image.ClearBitmap(0xFF00FF00u);
	entry_ref where = FolderRef();
	image.WriteToFile(&where, "locked");
	// Without write permission, a load that asked for write access would be refused for an
	// ordinary user.
	ASSERT_EQ(chmod(PathOf("locked").c_str(), 0444), 0);
	alBitmap loaded(PathOf("locked").c_str());
	EXPECT_EQ(loaded.GetWidth(), 2);
	EXPECT_EQ(loaded.GetPixel(1, 0), 0xFF00FF00u);
}

// Whatever cannot be read gives a 1 × 1 transparent image, never an unset size.
TEST_F(ImageFiles, UnreadableFilesGiveOneTransparentPixel)
{
	alBitmap missing(PathOf("nothing-here").c_str());
	ExpectOneTransparentPixel(missing);
	// The cast selects the constructor that takes a path.
	alBitmap noName(static_cast<const char*>(nullptr));
	ExpectOneTransparentPixel(noName);
	alBitmap folderItself(folder.c_str());
	ExpectOneTransparentPixel(folderItself);

	WriteRaw("plain", std::string(64, 'x'));
	alBitmap noAttributes(PathOf("plain").c_str());
	ExpectOneTransparentPixel(noAttributes);

	// One side alone is not enough: with no height attribute the load is refused.
	WriteRaw("half", std::string(64, 'x'));
	WriteSize("half", "BITMAP:WIDTH", 4);
	alBitmap onlyWidth(PathOf("half").c_str());
	ExpectOneTransparentPixel(onlyWidth);

	WriteRaw("huge", std::string(16, 'x'));
	// 2^30 by 2^30 pixels of 4 bytes are 2^62 bytes. In 32-bit arithmetic that product wraps to 0
	// and would look small, so the size has to be judged in a wider type.
	WriteSize("huge", "BITMAP:WIDTH", 1 << 30);
	WriteSize("huge", "BITMAP:HEIGHT", 1 << 30);
	alBitmap huge(PathOf("huge").c_str());
	ExpectOneTransparentPixel(huge);
	EXPECT_EQ(huge.InitCheck(), B_BAD_DATA);

	// Braces keep this from being parsed as the declaration of a function.
	alBitmap unopened{BFile()};
	ExpectOneTransparentPixel(unopened);
}

// Only the bytes are capped: a side longer than any platform bitmap's still reads back.
TEST_F(ImageFiles, LongThinImagesReadBackWhole)
{
	struct Case {
		const char* name;
		int width, height;
	};
	// Both long sides exceed 32767, the largest signed 16-bit value, while the bytes stay few:
	// 160000 and 264000.
	for (Case c : {Case{"wide", 40000, 1}, Case{"tall", 2, 33000}}) {
		SCOPED_TRACE(c.name);
		alBitmap image(c.width, c.height);
		image.ClearBitmap(0x80402010u);
		// A distinct last pixel shows that the data was read to its very end.
		image.CopyPixel(c.width - 1, c.height - 1, 0xFF0000FFu);
		entry_ref where = FolderRef();
		image.WriteToFile(&where, c.name);
		alBitmap loaded(PathOf(c.name).c_str());
		EXPECT_EQ(loaded.InitCheck(), B_OK);
		ASSERT_EQ(loaded.GetWidth(), c.width);
		ASSERT_EQ(loaded.GetHeight(), c.height);
		EXPECT_EQ(loaded.GetPixel(0, 0), 0x80402010u);
		EXPECT_EQ(loaded.GetPixel(c.width - 1, c.height - 1), 0xFF0000FFu);
	}
	alBitmap made(3, 3);
	EXPECT_EQ(made.InitCheck(), B_OK);
}

TEST_F(ImageFiles, ShortFilesAndNegativeSizes)
{
	// Eight bytes fill two of the four pixels. Bytes 5 to 8 form pixel (1, 0), low byte first,
	// hence 0x08070605; the row without data reads as 0.
	WriteRaw("short", std::string("\1\2\3\4\5\6\7\10", 8));
	WriteSize("short", "BITMAP:WIDTH", 2);
	WriteSize("short", "BITMAP:HEIGHT", 2);
	alBitmap shortFile(PathOf("short").c_str());
	ASSERT_EQ(shortFile.GetWidth(), 2);
	ASSERT_EQ(shortFile.GetHeight(), 2);
	EXPECT_EQ(shortFile.GetPixel(1, 0), 0x08070605u);
	EXPECT_EQ(shortFile.GetPixel(0, 1), 0u);

	WriteRaw("negative", std::string("\1\2\3\4\5\6\7\10", 8));
	// A width of -5 is raised to 1 while the height stays 2, so the second group of four bytes
	// lands at (0, 1).
	WriteSize("negative", "BITMAP:WIDTH", -5);
	WriteSize("negative", "BITMAP:HEIGHT", 2);
	alBitmap negative(PathOf("negative").c_str());
	EXPECT_EQ(negative.GetWidth(), 1);
	EXPECT_EQ(negative.GetHeight(), 2);
	EXPECT_EQ(negative.GetPixel(0, 1), 0x08070605u);
}

TEST_F(ImageFiles, WritingIntoAMissingFolderLeavesNothing)
{
	alBitmap image(2, 2);
	image.ClearBitmap();
	// This ref names a folder that does not exist. Writing must not create it, and a null ref or a
	// null name must write nothing either; the one emptiness check covers all three calls.
	entry_ref nowhere(folder.c_str(), "no-such-folder");
	image.WriteToFile(&nowhere, "picture");
	image.WriteToFile(nullptr, "picture");
	entry_ref where = FolderRef();
	image.WriteToFile(&where, nullptr);
	EXPECT_TRUE(std::filesystem::is_empty(folder));
}

} // namespace
