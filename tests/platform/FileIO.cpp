// Files: open modes, positioned and sequential transfer, size, copies.
#include <Directory.h>
#include <File.h>

#include <gtest/gtest.h>

#include "StorageTestFolders.h"

using storage_test::ReadBytes;
using storage_test::ScratchFolder;
using storage_test::WriteBytes;

TEST(FileIO, OpenModesDecideWhatHappensToTheFile)
{
	ScratchFolder scratch;
	struct Case {
		const char* name;
		bool exists;
		uint32 mode;
		status_t status;
		std::string afterWritingXY; // the file's bytes after Write("XY") when it opened
	};
	// Existing files start as "abcd". Plain read-write overwrites from the start and leaves "cd",
	// erasing leaves just the new bytes, and opening at the end appends.
	const Case cases[] = {
	    {"read-only", true, B_READ_ONLY, B_OK, "abcd"},
	    {"read-write", true, B_READ_WRITE, B_OK, "XYcd"},
	    {"erase", true, B_WRITE_ONLY | B_ERASE_FILE, B_OK, "XY"},
	    {"at-end", true, B_WRITE_ONLY | B_OPEN_AT_END, B_OK, "abcdXY"},
	    {"fail-if-exists", true, B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_FILE_EXISTS,
	     "abcd"},
	    {"missing", false, B_READ_WRITE, B_ENTRY_NOT_FOUND, ""},
	    {"created", false, B_READ_WRITE | B_CREATE_FILE, B_OK, "XY"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::string path = scratch / c.name;
		if (c.exists)
			WriteBytes(path, "abcd");
		BFile file(path.c_str(), c.mode);
		ASSERT_EQ(file.InitCheck(), c.status);
		if (c.status == B_OK) {
			ssize_t written = file.Write("XY", 2);
			// A read-only file opens without error, and it is the write that is refused.
			EXPECT_EQ(written, file.IsWritable() ? 2 : static_cast<ssize_t>(B_FILE_ERROR));
		}
		// In the "missing" case there is no file to read. The bytes are read while `file` is still
		// open, so a write has to reach the disk file without waiting for the close.
		if (c.exists || c.status == B_OK) {
			EXPECT_EQ(ReadBytes(path), c.afterWritingXY);
		}
	}
}

TEST(FileIO, PositionedTransfersLeaveTheSequentialPositionAlone)
{
	ScratchFolder scratch;
	BFile file((scratch / "data").c_str(), B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(file.Write("0123456789", 10), 10);
	EXPECT_EQ(file.Position(), 10);
	char buffer[16] = {};
	EXPECT_EQ(file.ReadAt(2, buffer, 3), 3);
	EXPECT_EQ(std::string(buffer, 3), "234");
	// Writing at 12 in a file of 10 bytes leaves a gap of two zeros and a length of 13. The
	// position stays at 10.
	EXPECT_EQ(file.WriteAt(12, "!", 1), 1);
	EXPECT_EQ(file.Position(), 10);
	EXPECT_EQ(ReadBytes(scratch / "data"), std::string("0123456789\0\0!", 13));
	EXPECT_EQ(file.ReadAt(20, buffer, 4), 0);

	// 13 - 3 = 10, so three bytes are left for the read, however large the buffer.
	EXPECT_EQ(file.Seek(-3, SEEK_END), 10);
	EXPECT_EQ(file.Read(buffer, sizeof buffer), 3);
	EXPECT_EQ(file.Seek(-1, SEEK_SET), B_BAD_VALUE);
	EXPECT_EQ(file.Seek(0, 9), B_BAD_VALUE);

	off_t size = 0;
	EXPECT_EQ(file.SetSize(4), B_OK);
	EXPECT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 4);
	EXPECT_EQ(ReadBytes(scratch / "data"), "0123");
}

TEST(FileIO, ACopyHasItsOwnPositionAndAFolderIsNoFile)
{
	ScratchFolder scratch;
	WriteBytes(scratch / "data", "abcdef");
	BFile original((scratch / "data").c_str(), B_READ_ONLY);
	char buffer[4] = {};
	original.Read(buffer, 2);
	// The original stands at 2 here. A descriptor made with `dup` would share its offset, so the
	// copy needs an independent one to start at 0 and leave the original alone.
	BFile copy(original);
	ASSERT_EQ(copy.InitCheck(), B_OK);
	EXPECT_FALSE(copy.IsWritable());
	EXPECT_EQ(copy.Position(), 0);
	copy.Read(buffer, 4);
	EXPECT_EQ(original.Position(), 2);

	// The system lets a folder be opened for reading, so this status takes a check of the file's
	// type; opening for writing fails by itself.
	EXPECT_EQ(BFile(scratch.path.c_str(), B_READ_ONLY).InitCheck(), B_IS_A_DIRECTORY);
	EXPECT_EQ(BFile(scratch.path.c_str(), B_READ_WRITE).InitCheck(), B_IS_A_DIRECTORY);
	BFile unset;
	// A file that was never opened reports this from each call, not an error from the system.
	EXPECT_EQ(unset.Read(buffer, 1), B_NO_INIT);
	EXPECT_EQ(unset.InitCheck(), B_NO_INIT);

	entry_ref ref(scratch.path.c_str(), "data");
	BFile byRef(&ref, B_READ_ONLY);
	EXPECT_EQ(byRef.Read(buffer, 3), 3);
	EXPECT_EQ(std::string(buffer, 3), "abc");
}
