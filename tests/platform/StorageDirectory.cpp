// Folders: making files in them, fail-if-exists, listing.
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Path.h>

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "StorageTestFolders.h"

using storage_test::ScratchFolder;

// Checks BDirectory against real folders on disk: creating files with and without the
// fail-if-exists flag, what opens as a folder, and how entries are listed and looked up. Each test
// builds its own ScratchFolder, whose destructor deletes the tree, so no test depends on what
// another left behind. File contents are read back by path through ReadBytes, separately from the
// BFile or BDirectory under test, so the checks see what reached the disk.
TEST(StorageDirectory, CreateFileFailsIfExistsAndLeavesTheOldBytes)
{
	ScratchFolder scratch;
	storage_test::WriteBytes(scratch / "kept", "old bytes");
	entry_ref ref(scratch.path.c_str(), "ignored");
	BEntry folderEntry(scratch.path.c_str());
	BDirectory folder(&folderEntry);
	ASSERT_EQ(folder.InitCheck(), B_OK);

	BFile file;
	EXPECT_EQ(folder.CreateFile("kept", &file, true), B_FILE_EXISTS);
	// A refused create must leave the file object unopened, or a caller that missed the error
	// could write into the old file. The same object is reused for the next create.
	EXPECT_NE(file.InitCheck(), B_OK);
	EXPECT_EQ(storage_test::ReadBytes(scratch / "kept"), "old bytes");

	ASSERT_EQ(folder.CreateFile("new", &file, true), B_OK);
	EXPECT_TRUE(file.IsReadable());
	EXPECT_TRUE(file.IsWritable());
	EXPECT_EQ(file.Write("abc", 3), 3);
	// The file is still open here, so its bytes must be visible to a second reader without a
	// close.
	EXPECT_EQ(storage_test::ReadBytes(scratch / "new"), "abc");

	// Without fail-if-exists an existing file is emptied and reused.
	BFile again;
	ASSERT_EQ(folder.CreateFile("kept", &again, false), B_OK);
	EXPECT_EQ(storage_test::ReadBytes(scratch / "kept"), "");
}

TEST(StorageDirectory, OpensOnlyFolders)
{
	ScratchFolder scratch;
	storage_test::WriteBytes(scratch / "file", "x");
	EXPECT_EQ(BDirectory((scratch / "file").c_str()).InitCheck(), B_NOT_A_DIRECTORY);
	EXPECT_EQ(BDirectory((scratch / "missing").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);
	entry_ref ref(scratch.path.c_str(), nullptr);
	EXPECT_EQ(BDirectory(&ref).InitCheck(), B_OK) << "a reference to the folder itself";
	BDirectory unset;
	EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
	BFile file;
	// An unset folder passes on its own error instead of trying the name elsewhere.
	EXPECT_EQ(unset.CreateFile("x", &file, true), B_NO_INIT);
}

TEST(StorageDirectory, ListsAndFindsItsEntries)
{
	ScratchFolder scratch;
	BDirectory folder(scratch.path.c_str());
	ASSERT_EQ(folder.CreateFile("one", nullptr), B_OK);
	ASSERT_EQ(folder.CreateFile("two", nullptr), B_OK);
	BDirectory sub;
	ASSERT_EQ(folder.CreateDirectory("sub", &sub), B_OK);
	ASSERT_EQ(sub.CreateFile("inner", nullptr), B_OK);
	EXPECT_EQ(folder.CreateDirectory("sub", nullptr), B_FILE_EXISTS);

	// "inner" lies one level down, so the count is 3, not 4; "." and ".." are left out too.
	EXPECT_EQ(folder.CountEntries(), 3);
	// A set, because the order of a listing is up to the file system.
	std::set<std::string> names;
	entry_ref ref;
	while (folder.GetNextRef(&ref) == B_OK) {
		EXPECT_STREQ(ref.directory(), BPath(scratch.path.c_str()).Path());
		names.insert(ref.name());
	}
	EXPECT_EQ(names, (std::set<std::string>{"one", "two", "sub"}));
	// The loop ran to the end of the listing, so without the rewind no entry would be left to get.
	EXPECT_EQ(folder.Rewind(), B_OK);
	BEntry entry;
	EXPECT_EQ(folder.GetNextEntry(&entry), B_OK);
	EXPECT_TRUE(entry.Exists());

	EXPECT_TRUE(folder.Contains("sub", B_DIRECTORY_NODE));
	EXPECT_FALSE(folder.Contains("sub", B_FILE_NODE));
	EXPECT_TRUE(folder.Contains("sub/inner"));
	EXPECT_FALSE(folder.Contains("none"));
	EXPECT_EQ(folder.FindEntry("none", &entry), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(folder.FindEntry("sub/inner", &entry), B_OK);
	EXPECT_TRUE(entry.IsFile());
}
