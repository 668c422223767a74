// The one table from errno to the platform's status codes, and real failures reported through it.
#include <Directory.h>
#include <ErrnoStatus.h>
#include <File.h>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "StorageTestFolders.h"

using storage_test::ScratchFolder;

TEST(ErrnoStatus, EveryFileErrorUsersAreToldAboutHasItsErrno)
{
	struct Case {
		int error;
		status_t status;
	};
	// Several errnos may share one status, as EMFILE and ENFILE do, so a status cannot be turned
	// back into its errno. EROFS and EPERM are "not allowed", whereas EACCES is "permission
	// denied".
	const Case cases[] = {
	    {EINVAL, B_BAD_VALUE},           {EBUSY, B_BUSY},
	    {ENOENT, B_ENTRY_NOT_FOUND},     {EBADF, B_FILE_ERROR},
	    {EEXIST, B_FILE_EXISTS},         {ELOOP, B_LINK_LIMIT},
	    {ENAMETOOLONG, B_NAME_TOO_LONG}, {ENOMEM, B_NO_MEMORY},
	    {EMFILE, B_NO_MORE_FDS},         {ENFILE, B_NO_MORE_FDS},
	    {EISDIR, B_IS_A_DIRECTORY},      {ENOTDIR, B_NOT_A_DIRECTORY},
	    {EROFS, B_NOT_ALLOWED},          {EPERM, B_NOT_ALLOWED},
	    {EACCES, B_PERMISSION_DENIED},   {ENOSPC, B_DEVICE_FULL},
	    {EDQUOT, B_DEVICE_FULL},         {ENOTSUP, B_UNSUPPORTED},
	    {ENODATA, B_ENTRY_NOT_FOUND},    {0, B_OK},
	    {EHWPOISON, B_FILE_ERROR},
	};
	for (const Case& c : cases)
		EXPECT_EQ(status_for_errno(c.error), c.status) << "errno " << c.error;
}

TEST(ErrnoStatus, RealFailuresReachTheCallerWithTheirCodes)
{
	ScratchFolder scratch;
	storage_test::WriteBytes(scratch / "existing", "kept");
	storage_test::WriteBytes(scratch / "file", "x");
	// A symbolic link may name a target that does not exist yet, so the pair can point at each
	// other; following either one never ends and gives ELOOP.
	ASSERT_EQ(symlink((scratch / "loop-b").c_str(), (scratch / "loop-a").c_str()), 0);
	ASSERT_EQ(symlink((scratch / "loop-a").c_str(), (scratch / "loop-b").c_str()), 0);
	BDirectory folder(scratch.path.c_str());
	// Longer than the 255 bytes that common Linux file systems allow for a name.
	const std::string longName(300, 'n');

	struct Case {
		const char* what;
		status_t status;
		status_t expected;
	};
	BFile file;
	// The calls run while this array is being built, in the order written; the loop below only
	// compares their results. `file` has to be declared before it.
	const Case cases[] = {
	    {"existing name", folder.CreateFile("existing", &file, true), B_FILE_EXISTS},
	    {"long name", folder.CreateFile(longName.c_str(), &file, true), B_NAME_TOO_LONG},
	    {"missing file", BFile((scratch / "none").c_str(), B_READ_ONLY).InitCheck(),
	     B_ENTRY_NOT_FOUND},
	    {"file as folder",
	     BFile((scratch / "file/x").c_str(), B_READ_WRITE | B_CREATE_FILE).InitCheck(),
	     B_NOT_A_DIRECTORY},
	    {"folder as file", BFile(scratch.path.c_str(), B_READ_WRITE).InitCheck(), B_IS_A_DIRECTORY},
	    {"link loop", BFile((scratch / "loop-a").c_str(), B_READ_ONLY).InitCheck(), B_LINK_LIMIT},
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.status, c.expected) << c.what;
	// The refused creation must not have emptied the file that was already there.
	EXPECT_EQ(storage_test::ReadBytes(scratch / "existing"), "kept");
}

TEST(ErrnoStatus, AFolderThatIsNotOursRefusesNewFiles)
{
	ScratchFolder scratch;
	// Without the write bit nobody but a privileged user can add an entry to the folder.
	ASSERT_EQ(chmod(scratch.path.c_str(), 0555), 0);
	BDirectory folder(scratch.path.c_str());
	// The superuser passes every permission check; as someone else it does not. setfsuid only
	// changes the calling thread.
	bool dropped = geteuid() == 0;
	// Leaving user id 0 this way also drops the thread's right to override file permissions. The
	// identity is restored before the expectation, so a failed check cannot leave it changed.
	if (dropped)
		setfsuid(65534);
	BFile file;
	status_t status = folder.CreateFile("new", &file, true);
	if (dropped)
		setfsuid(0);
	EXPECT_EQ(status, B_PERMISSION_DENIED);
	chmod(scratch.path.c_str(), 0755);
}

TEST(ErrnoStatus, RunningOutOfDescriptorsIsReported)
{
	ScratchFolder scratch;
	storage_test::WriteBytes(scratch / "file", "x");
	// The same open once with descriptors to spare, so that a sanitizer's first look at these
	// types is not what runs out of them.
	EXPECT_EQ(BFile((scratch / "file").c_str(), B_READ_ONLY).InitCheck(), B_OK);
	// `open` returns the lowest free descriptor, so after the close `probe` is the next one to be
	// handed out. With the limit set to that number, say 5, only 0 to 4 are permitted and all of
	// them are in use.
	int probe = open("/dev/null", O_RDONLY);
	ASSERT_GE(probe, 0);
	close(probe);
	rlimit saved;
	ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
	rlimit tight = saved;
	tight.rlim_cur = static_cast<rlim_t>(probe);
	ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
	status_t status = BFile((scratch / "file").c_str(), B_READ_ONLY).InitCheck();
	// Only the soft limit was lowered, so it can be raised again without privileges. This happens
	// before the expectation, which may itself need descriptors to report a failure.
	setrlimit(RLIMIT_NOFILE, &saved);
	EXPECT_EQ(status, B_NO_MORE_FDS);
}

TEST(ErrnoStatus, ReadOnlyAndFullMediaAreReported)
{
	storage_test::ScratchMount readOnly("tmpfs", MS_RDONLY, "size=64k");
	storage_test::ScratchMount tiny("tmpfs", 0, "size=8k");
	if (!readOnly.mounted || !tiny.mounted)
		GTEST_SKIP() << "mounting a scratch file system needs privileges";

	BDirectory readOnlyFolder(readOnly.folder.path.c_str());
	BFile file;
	// A read-only file system gives EROFS, which is a different status from a folder without write
	// permission.
	EXPECT_EQ(readOnlyFolder.CreateFile("new", &file, true), B_NOT_ALLOWED);

	BFile filler((tiny / "filler").c_str(), B_WRITE_ONLY | B_CREATE_FILE);
	ASSERT_EQ(filler.InitCheck(), B_OK);
	std::string block(4096, 'b');
	ssize_t result = 0;
	// With 4 KiB pages two blocks fill the 8 KiB, so an error comes well before the eighth write.
	// The loop stops at the first negative result and keeps it for the check.
	for (int i = 0; i < 8 && result >= 0; i++)
		result = filler.Write(block.data(), block.size());
	EXPECT_EQ(result, B_DEVICE_FULL);
}
