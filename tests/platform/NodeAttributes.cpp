// Node attributes on extended attributes, and the file type, preferred application kept in them.
#include <File.h>
#include <NodeInfo.h>

#include <sys/mount.h>
#include <sys/xattr.h>

#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "StorageTestFolders.h"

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
	EXPECT_EQ(RawAttribute(scratch / "file", "user.BITMAP:WIDTH"), std::string("\x28\0\0\0", 4))
	    << "other tools see the bytes as they are";

	// A later offset keeps what lies around it; offset 0 replaces.
	ASSERT_EQ(node.WriteAttr("text", B_STRING_TYPE, 0, "abcdef", 6), 6);
	ASSERT_EQ(node.WriteAttr("text", B_STRING_TYPE, 2, "XY", 2), 2);
	char buffer[16] = {};
	EXPECT_EQ(node.ReadAttr("text", B_STRING_TYPE, 0, buffer, sizeof buffer), 6);
	EXPECT_EQ(std::string(buffer, 6), "abXYef");
	EXPECT_EQ(node.ReadAttr("text", B_STRING_TYPE, 4, buffer, sizeof buffer), 2);
	EXPECT_EQ(node.ReadAttr("text", B_STRING_TYPE, 9, buffer, sizeof buffer), 0);
	ASSERT_EQ(node.WriteAttr("text", B_STRING_TYPE, 0, "Q", 1), 1);
	EXPECT_EQ(node.GetAttrInfo("text", &info), B_OK);
	EXPECT_EQ(info.size, 1);

	std::set<std::string> names;
	char name[B_ATTR_NAME_LENGTH];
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
	EXPECT_EQ(RawAttribute(scratch / "matrix", "user.mime_type"), "Application/Kivrel-Matrix");

	char text[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(info.GetType(text), B_OK);
	EXPECT_STREQ(text, "Application/Kivrel-Matrix");
	ASSERT_EQ(info.GetPreferredApp(text), B_OK);
	EXPECT_STREQ(text, "Application/Kivrel");
	EXPECT_EQ(info.GetPreferredApp(text, static_cast<app_verb>(1)), B_BAD_VALUE);

	const char* refused[] = {"", "noslash", "a/b/c", "with space/x", "/x"};
	for (const char* type : refused)
		EXPECT_EQ(info.SetType(type), B_BAD_VALUE) << type;
	ASSERT_EQ(info.GetType(text), B_OK);
	EXPECT_STREQ(text, "Application/Kivrel-Matrix") << "a refused type keeps the old one";
	EXPECT_EQ(info.SetType(nullptr), B_OK);
	EXPECT_EQ(info.GetType(text), B_ENTRY_NOT_FOUND);

	BNode unset;
	EXPECT_EQ(BNodeInfo(&unset).InitCheck(), B_NO_INIT);
	EXPECT_EQ(BNodeInfo(nullptr).InitCheck(), B_BAD_VALUE);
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
	EXPECT_NE(file.GetAttrInfo("BITMAP:WIDTH", &described), B_OK);
}
