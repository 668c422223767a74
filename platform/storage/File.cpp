/*
 * Opens files by reference, entry, path or folder and moves bytes through the descriptor that the
 * base node holds. The SetTo forms check their arguments and end in Open, which translates the
 * mode bits, opens the node and records the mode only on success. Reads and writes go through one
 * loop that hides short transfers. Counts and offsets share their return value with status codes,
 * so a negative result is an error.
 */
#include "File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Directory.h"
#include "Entry.h"
#include "ErrnoStatus.h"
#include "Path.h"

namespace {

// The access mode is compared as a whole value after masking, not tested bit by bit; a value that
// is neither write-only nor read-write opens for reading. B_READ_WRITE with B_CREATE_FILE and
// B_ERASE_FILE becomes O_RDWR | O_CREAT | O_TRUNC.
int OpenFlags(uint32 openMode)
{
	int flags;
	switch (openMode & B_ACCESS_MODE_MASK) {
	case B_WRITE_ONLY:
		flags = O_WRONLY;
		break;
	case B_READ_WRITE:
		flags = O_RDWR;
		break;
	default:
		flags = O_RDONLY;
		break;
	}
	if (openMode & B_CREATE_FILE)
		flags |= O_CREAT;
	if (openMode & B_FAIL_IF_EXISTS)
		flags |= O_EXCL;
	if (openMode & B_ERASE_FILE)
		flags |= O_TRUNC;
	if (openMode & B_OPEN_AT_END)
		flags |= O_APPEND;
	return flags;
}

// A partial transfer is finished in further calls; an interrupted one is restarted.
template <typename Transfer> ssize_t Complete(size_t size, Transfer transfer)
{
	// For a size of 10 where the first call moves 4, the next is asked for the 6 bytes from offset
	// 4. If that one fails, the result is 4 and not the error, so a caller must compare the count
	// with the size it asked for.
	size_t done = 0;
	while (done < size) {
		ssize_t moved = transfer(done);
		if (moved < 0) {
			if (errno == EINTR)
				continue;
			return done > 0 ? static_cast<ssize_t>(done) : status_for_errno(errno);
		}
		// A read gives zero at the end of the file; looping on would never finish.
		if (moved == 0)
			break;
		done += static_cast<size_t>(moved);
	}
	return static_cast<ssize_t>(done);
}

} // namespace

BFile::BFile() = default;

BFile::BFile(const entry_ref* ref, uint32 openMode)
{
	SetTo(ref, openMode);
}

BFile::BFile(const BEntry* entry, uint32 openMode)
{
	SetTo(entry, openMode);
}

BFile::BFile(const char* path, uint32 openMode)
{
	SetTo(path, openMode);
}

BFile::BFile(const BDirectory* directory, const char* path, uint32 openMode)
{
	SetTo(directory, path, openMode);
}

BFile::BFile(const BFile& other) : BNode(other), BPositionIO(), mode(other.mode) {}

BFile& BFile::operator=(const BFile& other)
{
	BNode::operator=(other);
	// Comes after the base assignment, because that calls the virtual Unset, which sets mode to 0.
	mode = other.mode;
	return *this;
}

BFile::~BFile() = default;

status_t BFile::Open(const std::string& path, uint32 openMode)
{
	status_t status = OpenNode(path, OpenFlags(openMode));
	struct stat info;
	// open(2) accepts a folder for reading, so the descriptor itself is checked. Unset comes
	// before SetStatus, since it resets the status to B_NO_INIT.
	if (status == B_OK && fstat(Descriptor(), &info) == 0 && S_ISDIR(info.st_mode)) {
		Unset();
		status = SetStatus(B_IS_A_DIRECTORY);
	}
	mode = status == B_OK ? openMode : 0;
	return status;
}

status_t BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
	// A bad argument also closes the file that was open before.
	if (ref == nullptr || ref->directory() == nullptr) {
		Unset();
		return SetStatus(B_BAD_VALUE);
	}
	return Open(ref->path(), openMode);
}

status_t BFile::SetTo(const BEntry* entry, uint32 openMode)
{
	entry_ref ref;
	if (entry == nullptr || entry->GetRef(&ref) != B_OK) {
		Unset();
		return SetStatus(B_BAD_VALUE);
	}
	return SetTo(&ref, openMode);
}

status_t BFile::SetTo(const char* path, uint32 openMode)
{
	if (path == nullptr || path[0] == '\0') {
		Unset();
		return SetStatus(B_BAD_VALUE);
	}
	return Open(path, openMode);
}

status_t BFile::SetTo(const BDirectory* directory, const char* path, uint32 openMode)
{
	BEntry entry(directory, path);
	if (entry.InitCheck() != B_OK) {
		Unset();
		return SetStatus(entry.InitCheck());
	}
	BPath full;
	entry.GetPath(&full);
	return Open(full.Path(), openMode);
}

void BFile::Unset()
{
	BNode::Unset();
	mode = 0;
}

bool BFile::IsReadable() const
{
	// InitCheck tells whether a file is open at all; mode is 0 after Unset and cannot show that.
	return InitCheck() == B_OK && (mode & B_ACCESS_MODE_MASK) != B_WRITE_ONLY;
}

bool BFile::IsWritable() const
{
	uint32 access = mode & B_ACCESS_MODE_MASK;
	return InitCheck() == B_OK && (access == B_WRITE_ONLY || access == B_READ_WRITE);
}

ssize_t BFile::Read(void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return InitCheck();
	if (buffer == nullptr)
		return B_BAD_VALUE;
	char* bytes = static_cast<char*>(buffer);
	return Complete(size,
	                [&](size_t done) { return read(Descriptor(), bytes + done, size - done); });
}

ssize_t BFile::Write(const void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return InitCheck();
	if (buffer == nullptr)
		return B_BAD_VALUE;
	const char* bytes = static_cast<const char*>(buffer);
	return Complete(size,
	                [&](size_t done) { return write(Descriptor(), bytes + done, size - done); });
}

ssize_t BFile::ReadAt(off_t at, void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return InitCheck();
	if (buffer == nullptr || at < 0)
		return B_BAD_VALUE;
	char* bytes = static_cast<char*>(buffer);
	return Complete(size, [&](size_t done) {
		// pread leaves the file's own position alone, so the offset has to advance with done.
		return pread(Descriptor(), bytes + done, size - done, at + static_cast<off_t>(done));
	});
}

ssize_t BFile::WriteAt(off_t at, const void* buffer, size_t size)
{
	if (InitCheck() != B_OK)
		return InitCheck();
	if (buffer == nullptr || at < 0)
		return B_BAD_VALUE;
	const char* bytes = static_cast<const char*>(buffer);
	return Complete(size, [&](size_t done) {
		return pwrite(Descriptor(), bytes + done, size - done, at + static_cast<off_t>(done));
	});
}

off_t BFile::Seek(off_t position, uint32 seekMode)
{
	if (InitCheck() != B_OK)
		return InitCheck();
	// Linux has further lseek modes, such as SEEK_DATA, which are refused here.
	if (seekMode != SEEK_SET && seekMode != SEEK_CUR && seekMode != SEEK_END)
		return B_BAD_VALUE;
	off_t result = lseek(Descriptor(), position, static_cast<int>(seekMode));
	return result < 0 ? status_for_errno(errno) : result;
}

off_t BFile::Position() const
{
	if (InitCheck() != B_OK)
		return InitCheck();
	off_t result = lseek(Descriptor(), 0, SEEK_CUR);
	return result < 0 ? status_for_errno(errno) : result;
}

status_t BFile::SetSize(off_t size)
{
	if (InitCheck() != B_OK)
		return InitCheck();
	if (size < 0)
		return B_BAD_VALUE;
	// Growing fills with zeros; the file position stays where it was, even beyond a new, smaller
	// end.
	return ftruncate(Descriptor(), size) == 0 ? B_OK : status_for_errno(errno);
}

status_t BFile::GetSize(off_t* size) const
{
	if (InitCheck() != B_OK)
		return InitCheck();
	if (size == nullptr)
		return B_BAD_VALUE;
	struct stat info;
	if (fstat(Descriptor(), &info) != 0)
		return status_for_errno(errno);
	*size = info.st_size;
	return B_OK;
}
