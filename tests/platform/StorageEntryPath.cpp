// Paths as text and entries in folders: normalization, references and renaming.
#include <Directory.h>
#include <Entry.h>
#include <Path.h>

#include <unistd.h>

#include <gtest/gtest.h>

#include "StorageTestFolders.h"

using storage_test::ScratchFolder;

// Checks BPath as normalized text and BEntry as a name inside a folder. The path tests work on
// text alone, so the folders they mention need not exist, while the entry tests create files and
// links in a ScratchFolder because an entry looks up its folder part on disk. Refused input is
// told apart by status code, and the tests also check what an object still holds after a refusal.
TEST(StoragePath, NormalizesJoinsAndRefusesBadInput)
{
	char folder[4096];
	// A relative path is completed with the working directory, so that case's expected text can
	// only be built at run time.
	ASSERT_NE(getcwd(folder, sizeof folder), nullptr);
	// Too long for a file name, which common Linux file systems limit to 255 bytes. The table
	// stores a pointer into this string, so the string must outlive it.
	const std::string longLeaf(300, 'x');
	struct Case {
		const char* path;
		const char* leaf;
		status_t status;
		std::string expected;
	};
	const Case cases[] = {
	    {"/a/b/../c", nullptr, B_OK, "/a/c"},
	    {"/a//b/./", nullptr, B_OK, "/a/b"},
	    {"/a", "b/c", B_OK, "/a/b/c"},
	    {"/..", nullptr, B_OK, "/"},
	    {"relative", nullptr, B_OK, std::string(folder) + "/relative"},
	    {"/a", "/b", B_BAD_VALUE, ""},
	    {"", nullptr, B_BAD_VALUE, ""},
	    {nullptr, nullptr, B_BAD_VALUE, ""},
	    {"/a", longLeaf.c_str(), B_NAME_TOO_LONG, ""},
	};
	for (const Case& c : cases) {
		BPath path(c.path, c.leaf);
		SCOPED_TRACE(c.path != nullptr ? c.path : "(null)");
		EXPECT_EQ(path.InitCheck(), c.status);
		// A refused path has a null text, not an empty one, so callers must check the status
		// before they use Path().
		if (c.status == B_OK)
			EXPECT_STREQ(path.Path(), c.expected.c_str());
		else
			EXPECT_EQ(path.Path(), nullptr);
	}
}

TEST(StoragePath, LeafParentAndAppend)
{
	BPath path("/usr/share", "doc");
	EXPECT_STREQ(path.Leaf(), "doc");
	BPath parent;
	ASSERT_EQ(path.GetParent(&parent), B_OK);
	EXPECT_STREQ(parent.Path(), "/usr/share");
	// The joined text is normalized as well: "fonts/.." cancels out and leaves "misc".
	EXPECT_EQ(parent.Append("fonts/../misc"), B_OK);
	EXPECT_STREQ(parent.Path(), "/usr/share/misc");
	EXPECT_EQ(parent.Append("/abs"), B_BAD_VALUE);
	EXPECT_STREQ(parent.Path(), "/usr/share/misc") << "a refused append keeps the path";

	BPath root("/");
	// The root has no last component and nothing above it, so its leaf is empty and asking for its
	// parent is an error.
	EXPECT_STREQ(root.Leaf(), "");
	EXPECT_EQ(root.GetParent(&parent), B_ENTRY_NOT_FOUND);

	entry_ref ref("/tmp/folder", "file.txt");
	EXPECT_STREQ(BPath(&ref).Path(), "/tmp/folder/file.txt");
}

TEST(StorageEntry, NamesEntriesThatNeedNotExistInFoldersThatMust)
{
	ScratchFolder scratch;
	ASSERT_FALSE(scratch.path.empty());
	storage_test::WriteBytes(scratch / "file", "x");

	BEntry future((scratch / "not-yet").c_str());
	ASSERT_EQ(future.InitCheck(), B_OK);
	EXPECT_FALSE(future.Exists());
	entry_ref ref;
	ASSERT_EQ(future.GetRef(&ref), B_OK);
	EXPECT_STREQ(ref.name(), "not-yet");
	EXPECT_EQ(ref.path(), scratch / "not-yet");

	struct Case {
		std::string path;
		status_t status;
	};
	// The first two cases differ in what blocks the way: "missing" does not exist, while "file"
	// exists but cannot contain a leaf.
	const Case cases[] = {
	    {scratch / "missing/leaf", B_ENTRY_NOT_FOUND},
	    {scratch / "file/leaf", B_NOT_A_DIRECTORY},
	    {scratch / std::string(300, 'n'), B_NAME_TOO_LONG},
	    {"", B_BAD_VALUE},
	};
	for (const Case& c : cases)
		EXPECT_EQ(BEntry(c.path.c_str()).InitCheck(), c.status) << c.path;

	BEntry file((scratch / "file").c_str());
	EXPECT_TRUE(file.IsFile());
	EXPECT_FALSE(file.IsDirectory());
	// Starts at a wrong value, so a GetSize that reports success without storing the size is
	// caught.
	off_t size = 0;
	EXPECT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 1);
	BEntry parent;
	ASSERT_EQ(file.GetParent(&parent), B_OK);
	EXPECT_TRUE(parent.IsDirectory());
	char name[B_FILE_NAME_LENGTH];
	ASSERT_EQ(file.GetName(name), B_OK);
	EXPECT_STREQ(name, "file");
}

TEST(StorageEntry, TraversesLinksOnlyWhenAsked)
{
	ScratchFolder scratch;
	storage_test::WriteBytes(scratch / "target", "x");
	ASSERT_EQ(symlink((scratch / "target").c_str(), (scratch / "link").c_str()), 0);

	BEntry link((scratch / "link").c_str());
	EXPECT_TRUE(link.IsSymLink());
	// With true the entry stands for what the link points to, which is why its name is "target"
	// and not "link".
	BEntry followed((scratch / "link").c_str(), true);
	EXPECT_TRUE(followed.IsFile());
	char name[B_FILE_NAME_LENGTH];
	followed.GetName(name);
	EXPECT_STREQ(name, "target");
	// The folder part is resolved in both cases, so "." and ".." name real folders.
	BEntry dotted((scratch / "./sub/..").c_str());
	// Reducing "sub/.." as text, as BPath does, would give the scratch folder and succeed. An
	// entry goes through the folders on disk, and "sub" is not there.
	EXPECT_EQ(dotted.InitCheck(), B_ENTRY_NOT_FOUND) << "a missing folder cannot be passed through";
	BEntry here((scratch / ".").c_str());
	BPath herePath;
	here.GetPath(&herePath);
	EXPECT_EQ(herePath, BPath(scratch.path.c_str()));
}

TEST(StorageEntry, RenameKeepsAnExistingTargetUnlessToldToClobber)
{
	ScratchFolder scratch;
	storage_test::WriteBytes(scratch / "a", "first");
	storage_test::WriteBytes(scratch / "b", "second");
	BEntry entry((scratch / "a").c_str());
	EXPECT_EQ(entry.Rename("b"), B_FILE_EXISTS);
	EXPECT_EQ(storage_test::ReadBytes(scratch / "b"), "second");
	// The refused rename left the entry on "a", so it can still be renamed from there.
	EXPECT_EQ(entry.Rename("c"), B_OK);
	char name[B_FILE_NAME_LENGTH];
	// The entry follows its file to the new name; the next rename therefore moves "c", holding
	// "first", over "b".
	entry.GetName(name);
	EXPECT_STREQ(name, "c");
	EXPECT_EQ(entry.Rename("b", true), B_OK);
	EXPECT_EQ(storage_test::ReadBytes(scratch / "b"), "first");
	// The entry now names "b", so this removes the file that replaced the old one; the object
	// itself stays usable.
	EXPECT_EQ(entry.Remove(), B_OK);
	EXPECT_FALSE(entry.Exists());
}
