// Node attributes on extended attributes, and the file type, preferred application kept in them.
#include <Bitmap.h>
#include <File.h>
#include <NodeInfo.h>

#include <sys/mount.h>
#include <sys/xattr.h>

#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "StorageTestFolders.h"
#include <ColorMap8.h>

using storage_test::ScratchFolder;

namespace {

std::string RawAttribute(const std::string& path, const char* key)
{
	char buffer[256];
	ssize_t size = getxattr(path.c_str(), key, buffer, sizeof buffer);
	return size < 0 ? std::string("<none>") : std::string(buffer, static_cast<size_t>(size));
}

} // namespace

TEST(NodeAttributes, WriteReadAndDescribe)
{
	ScratchFolder scratch;
	storage_test::WriteBytes(scratch / "file", "bytes");
	BNode node((scratch / "file").c_str());
	ASSERT_EQ(node.InitCheck(), B_OK);

	uint32 width = 40;
	ASSERT_EQ(node.WriteAttr("BITMAP:WIDTH", B_UINT32_TYPE, 0, &width, sizeof width), 4);
	attr_info info;
	ASSERT_EQ(node.GetAttrInfo("BITMAP:WIDTH", &info), B_OK);
	EXPECT_EQ(info.type, static_cast<uint32>(B_UINT32_TYPE));
	EXPECT_EQ(info.size, 4);
	uint32 read = 0;
	EXPECT_EQ(node.ReadAttr("BITMAP:WIDTH", B_UINT32_TYPE, 0, &read, sizeof read), 4);
	EXPECT_EQ(read, 40u);
	// 40 is 0x28, stored with the low byte first. The length 4 is needed because the string would
	// otherwise end at the first zero. The value is these four bytes alone, so the type is not
	// kept in front of them.
	EXPECT_EQ(RawAttribute(scratch / "file", "user.BITMAP:WIDTH"), std::string("\x28\0\0\0", 4))
	    << "other tools see the bytes as they are";

	// A later offset keeps what lies around it; offset 0 replaces.
	ASSERT_EQ(node.WriteAttr("text", B_STRING_TYPE, 0, "abcdef", 6), 6);
	// Two bytes written at offset 2 turn "abcdef" into "abXYef".
	ASSERT_EQ(node.WriteAttr("text", B_STRING_TYPE, 2, "XY", 2), 2);
	char buffer[16] = {};
	// ReadAttr returns the bytes it found, not the size of the buffer: 6 from the start, 2 from
	// offset 4, and 0 past the end, which is no error.
	EXPECT_EQ(node.ReadAttr("text", B_STRING_TYPE, 0, buffer, sizeof buffer), 6);
	EXPECT_EQ(std::string(buffer, 6), "abXYef");
	EXPECT_EQ(node.ReadAttr("text", B_STRING_TYPE, 4, buffer, sizeof buffer), 2);
	EXPECT_EQ(node.ReadAttr("text", B_STRING_TYPE, 9, buffer, sizeof buffer), 0);
	// Writing at offset 0 drops the old value, so one byte remains and not "QbXYef".
	ASSERT_EQ(node.WriteAttr("text", B_STRING_TYPE, 0, "Q", 1), 1);
	EXPECT_EQ(node.GetAttrInfo("text", &info), B_OK);
	EXPECT_EQ(info.size, 1);

	std::set<std::string> names;
	char name[B_ATTR_NAME_LENGTH];
	// The names come without the "user." prefix and in no promised order, hence the set. Nothing
	// but the two attributes written above may show up.
	while (node.GetNextAttrName(name) == B_OK)
		names.insert(name);
	EXPECT_EQ(names, (std::set<std::string>{"BITMAP:WIDTH", "text"}));

	EXPECT_EQ(node.RemoveAttr("text"), B_OK);
	EXPECT_EQ(node.GetAttrInfo("text", &info), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(node.ReadAttr("text", B_STRING_TYPE, 0, buffer, 1), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(node.RemoveAttr("text"), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(node.WriteAttr("", B_STRING_TYPE, 0, "x", 1), B_BAD_VALUE);
	EXPECT_EQ(node.WriteAttr(std::string(300, 'n').c_str(), B_STRING_TYPE, 0, "x", 1),
	          B_NAME_TOO_LONG);
	EXPECT_EQ(storage_test::ReadBytes(scratch / "file"), "bytes");
}

TEST(NodeAttributes, TypeAndPreferredAppAreWhereDesktopToolsLook)
{
	ScratchFolder scratch;
	BFile file((scratch / "matrix").c_str(), B_READ_WRITE | B_CREATE_FILE);
	BNodeInfo info(&file);
	ASSERT_EQ(info.InitCheck(), B_OK);
	EXPECT_EQ(info.SetType("Application/Kivrel-Matrix"), B_OK);
	EXPECT_EQ(info.SetPreferredApp("Application/Kivrel"), B_OK);
	// The type is plain text without a closing zero; a stored zero would make the two strings
	// differ.
	EXPECT_EQ(RawAttribute(scratch / "matrix", "user.mime_type"), "Application/Kivrel-Matrix");

	char text[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(info.GetType(text), B_OK);
	EXPECT_STREQ(text, "Application/Kivrel-Matrix");
	ASSERT_EQ(info.GetPreferredApp(text), B_OK);
	EXPECT_STREQ(text, "Application/Kivrel");
	EXPECT_EQ(info.GetPreferredApp(text, static_cast<app_verb>(1)), B_BAD_VALUE);

	// A type needs exactly one slash, something before it, and no space.
	const char* refused[] = {"", "noslash", "a/b/c", "with space/x", "/x"};
	for (const char* type : refused)
		EXPECT_EQ(info.SetType(type), B_BAD_VALUE) << type;
	ASSERT_EQ(info.GetType(text), B_OK);
	EXPECT_STREQ(text, "Application/Kivrel-Matrix") << "a refused type keeps the old one";
	// A null type removes the attribute, so the next GetType finds none.
	EXPECT_EQ(info.SetType(nullptr), B_OK);
	EXPECT_EQ(info.GetType(text), B_ENTRY_NOT_FOUND);

	BNode unset;
	EXPECT_EQ(BNodeInfo(&unset).InitCheck(), B_NO_INIT);
	EXPECT_EQ(BNodeInfo(nullptr).InitCheck(), B_BAD_VALUE);
}

TEST(NodeAttributes, IconsOfBothSizesComeBackPixelForPixel)
{
	ScratchFolder scratch;
	BFile file((scratch / "matrix").c_str(), B_READ_WRITE | B_CREATE_FILE);
	BNodeInfo info(&file);
	for (icon_size which : {B_LARGE_ICON, B_MINI_ICON}) {
		SCOPED_TRACE(static_cast<int>(which));
		// The value of an icon_size is the icon's edge in pixels, and a BRect includes its last
		// row and column, hence the - 1.
		BRect bounds(0, 0, which - 1, which - 1);
		// Colours of the icons' map, every fifth pixel transparent.
		BBitmap icon(bounds, B_RGB32);
		auto* bytes = static_cast<uint8*>(icon.Bits());
		for (int32 i = 0; i < which * which; i++) {
			// The index stays within 0 to 254, so entry 255 of the map is never used as a colour.
			const ColorMap8::Color& color = ColorMap8::kColors[(i * 7) % 255];
			uint8 pixel[4] = {color.blue, color.green, color.red, uint8(i % 5 == 0 ? 0 : 255)};
			if (i % 5 == 0)
				pixel[0] = pixel[1] = pixel[2] = 255;
			// Pixel i lies in row i / which and column i % which: in the large icon, 35 is row 1,
			// column 3. Rows are BytesPerRow() apart.
			std::memcpy(bytes + (i / which) * icon.BytesPerRow() + (i % which) * 4, pixel, 4);
		}
		ASSERT_EQ(info.SetIcon(&icon, which), B_OK);

		BBitmap back(bounds, B_RGB32);
		ASSERT_EQ(info.GetIcon(&back, which), B_OK);
		EXPECT_EQ(std::memcmp(back.Bits(), icon.Bits(), icon.BitsLength()), 0);

		BBitmap wrongSize(BRect(0, 0, which, which - 1), B_RGB32);
		EXPECT_EQ(info.SetIcon(&wrongSize, which), B_BAD_VALUE);
		EXPECT_EQ(info.GetIcon(&wrongSize, which), B_BAD_VALUE);
		BBitmap mapped(bounds, B_CMAP8);
		EXPECT_EQ(info.SetIcon(&mapped, which), B_BAD_VALUE);
		ASSERT_EQ(info.GetIcon(&back, which), B_OK) << "a refused icon keeps the old one";
		EXPECT_EQ(std::memcmp(back.Bits(), icon.Bits(), icon.BitsLength()), 0);

		EXPECT_EQ(info.SetIcon(nullptr, which), B_OK);
		EXPECT_EQ(info.GetIcon(&back, which), B_ENTRY_NOT_FOUND);
	}
	// A colour off the map comes back as its nearest; attributes stay small enough for any disk.
	BBitmap grey(BRect(0, 0, 15, 15), B_RGB32);
	std::memset(grey.Bits(), 50, grey.BitsLength());
	// The memset also set the alpha bytes to 50; this makes all 16 × 16 pixels opaque, so that
	// only the colour is off the map.
	for (int32 i = 0; i < 256; i++)
		static_cast<uint8*>(grey.Bits())[i * 4 + 3] = 255;
	ASSERT_EQ(info.SetIcon(&grey, B_MINI_ICON), B_OK);
	BBitmap nearest(BRect(0, 0, 15, 15), B_RGB32);
	ASSERT_EQ(info.GetIcon(&nearest, B_MINI_ICON), B_OK);
	EXPECT_EQ(static_cast<uint8*>(nearest.Bits())[0], 51);
	attr_info stored;
	ASSERT_EQ(file.GetAttrInfo("mini_icon", &stored), B_OK);
	// One byte for each of the 256 pixels, where the bitmap itself takes four.
	EXPECT_EQ(stored.size, 256);

	// The bitmap does fit the size passed with it, so it is the size 24 itself that is refused.
	BBitmap odd(BRect(0, 0, 23, 23), B_RGB32);
	EXPECT_EQ(info.SetIcon(&odd, static_cast<icon_size>(24)), B_BAD_VALUE);
}

TEST(NodeAttributes, AMediumWithoutAttributesRefusesAndKeepsTheFile)
{
	// ramfs has no extended attributes at all.
	storage_test::ScratchMount medium("ramfs", 0, nullptr);
	if (!medium.mounted)
		GTEST_SKIP() << "mounting a scratch file system needs privileges";
	storage_test::WriteBytes(medium / "plain", "content");
	BFile file((medium / "plain").c_str(), B_READ_WRITE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	uint32 value = 7;
	EXPECT_EQ(file.WriteAttr("BITMAP:WIDTH", B_UINT32_TYPE, 0, &value, 4), B_UNSUPPORTED);
	BNodeInfo info(&file);
	EXPECT_EQ(info.SetType("image/alBitmap"), B_UNSUPPORTED);
	EXPECT_EQ(storage_test::ReadBytes(medium / "plain"), "content");
	attr_info described;
	// Only the writes must fail with B_UNSUPPORTED; for reading, any error will do.
	EXPECT_NE(file.GetAttrInfo("BITMAP:WIDTH", &described), B_OK);
}
