/*
 * Keeps a folder open as a node together with its resolved path. The SetTo overloads check their
 * argument and meet in Open, which stores both. Lookups and creation build a full path with
 * PathOf, while iteration reads a separate directory stream that NextName opens on first use.
 * GetNextEntry and GetNextRef share that stream, so mixing them continues one and the same pass.
 */
#include "Directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Entry.h"
#include "ErrnoStatus.h"
#include "File.h"
#include "Path.h"

BDirectory::BDirectory() = default;

BDirectory::BDirectory(const entry_ref* ref)
{
	// A constructor cannot return the result; callers have to ask InitCheck.
	SetTo(ref);
}

BDirectory::BDirectory(const BEntry* entry)
{
	SetTo(entry);
}

BDirectory::BDirectory(const char* folderPath)
{
	SetTo(folderPath);
}

// The base starts out empty instead of being copied, and the assignment opens the folder anew. The
// copy thus has its own descriptor and lists from the beginning.
BDirectory::BDirectory(const BDirectory& other) : BNode()
{
	*this = other;
}

BDirectory& BDirectory::operator=(const BDirectory& other)
{
	// Unset clears the path, so assigning an object to itself would lose the folder before it
	// could be reopened.
	if (this == &other)
		return *this;
	Unset();
	if (other.InitCheck() == B_OK)
		Open(other.path);
	else
		SetStatus(other.InitCheck());
	return *this;
}

BDirectory::~BDirectory()
{
	if (listing != nullptr)
		closedir(listing);
}

status_t BDirectory::Open(const std::string& folderPath)
{
	// Traversing makes a link to a folder open the folder itself, and the stored path is free of
	// links.
	BEntry entry(folderPath.c_str(), true);
	if (entry.InitCheck() != B_OK) {
		Unset();
		return SetStatus(entry.InitCheck());
	}
	BPath resolved;
	entry.GetPath(&resolved);
	// O_DIRECTORY makes the open fail for anything but a folder. The path is kept only on success.
	status_t status = OpenNode(resolved.Path(), O_RDONLY | O_DIRECTORY);
	path = status == B_OK ? resolved.Path() : std::string();
	return status;
}

status_t BDirectory::SetTo(const entry_ref* ref)
{
	if (ref == nullptr || ref->directory() == nullptr) {
		Unset();
		return SetStatus(B_BAD_VALUE);
	}
	return Open(ref->path());
}

status_t BDirectory::SetTo(const BEntry* entry)
{
	entry_ref ref;
	if (entry == nullptr || entry->GetRef(&ref) != B_OK) {
		// Each failure to get a ref ends as B_BAD_VALUE; the entry's own status is not passed on.
		Unset();
		return SetStatus(B_BAD_VALUE);
	}
	return SetTo(&ref);
}

status_t BDirectory::SetTo(const char* folderPath)
{
	if (folderPath == nullptr || folderPath[0] == '\0') {
		Unset();
		return SetStatus(B_BAD_VALUE);
	}
	return Open(folderPath);
}

void BDirectory::Unset()
{
	if (listing != nullptr)
		closedir(listing);
	listing = nullptr;
	path.clear();
	BNode::Unset();
}

// Makes the full path for a name in this folder; relative must not be null. An absolute argument
// is returned unchanged. The root is special so that "etc" gives "/etc" and not "//etc", while in
// "/home" it gives "/home/etc".
std::string BDirectory::PathOf(const char* relative) const
{
	if (relative[0] == '/')
		return relative;
	std::string joined = path == "/" ? std::string() : path;
	return joined.append("/").append(relative);
}

status_t BDirectory::GetEntry(BEntry* entry) const
{
	if (entry == nullptr)
		return B_BAD_VALUE;
	if (InitCheck() != B_OK)
		return InitCheck();
	return entry->SetTo(path.c_str());
}

bool BDirectory::Contains(const char* relative, int32 nodeFlags) const
{
	if (InitCheck() != B_OK || relative == nullptr || relative[0] == '\0')
		return false;
	struct stat info;
	// lstat does not follow a final link, so a link to a folder counts as B_SYMLINK_NODE. Whatever
	// is neither folder nor link, a socket for example, counts as a file.
	if (lstat(PathOf(relative).c_str(), &info) != 0)
		return false;
	int32 flavor = S_ISDIR(info.st_mode)   ? B_DIRECTORY_NODE
	               : S_ISLNK(info.st_mode) ? B_SYMLINK_NODE
	                                       : B_FILE_NODE;
	return (flavor & nodeFlags) != 0;
}

status_t BDirectory::FindEntry(const char* relative, BEntry* entry, bool traverse) const
{
	if (relative == nullptr || entry == nullptr)
		return B_BAD_VALUE;
	if (InitCheck() != B_OK)
		return InitCheck();
	status_t status = entry->SetTo(PathOf(relative).c_str(), traverse);
	// BEntry accepts a name that does not exist yet, so existence is checked separately. An empty
	// relative path finds the folder itself: "/home/" loses its slash in BEntry::SetTo.
	if (status == B_OK && !entry->Exists()) {
		entry->Unset();
		return B_ENTRY_NOT_FOUND;
	}
	return status;
}

status_t BDirectory::CreateFile(const char* relative, BFile* file, bool failIfExists)
{
	if (relative == nullptr || relative[0] == '\0')
		return B_BAD_VALUE;
	if (InitCheck() != B_OK)
		return InitCheck();
	uint32 mode = B_READ_WRITE | B_CREATE_FILE | (failIfExists ? B_FAIL_IF_EXISTS : B_ERASE_FILE);
	// Stands in when the caller passes no file, so the file is still created.
	BFile scratch;
	BFile* target = file != nullptr ? file : &scratch;
	return target->SetTo(PathOf(relative).c_str(), mode);
}

status_t BDirectory::CreateDirectory(const char* relative, BDirectory* directory)
{
	if (relative == nullptr || relative[0] == '\0')
		return B_BAD_VALUE;
	if (InitCheck() != B_OK)
		return InitCheck();
	std::string target = PathOf(relative);
	// Makes one level only, so the parent must exist. The permissions 0777 are reduced by the
	// process's umask.
	if (mkdir(target.c_str(), 0777) != 0)
		return status_for_errno(errno);
	return directory != nullptr ? directory->SetTo(target.c_str()) : B_OK;
}

std::string BDirectory::NextName()
{
	if (listing == nullptr) {
		// Opening "." gives the stream a read position and descriptor of its own. The node's
		// descriptor cannot be handed over, because closedir closes the one it was given.
		int copy = openat(Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
		if (copy < 0)
			return std::string();
		listing = fdopendir(copy);
		if (listing == nullptr) {
			// fdopendir takes over the descriptor only on success; after a failure it must be
			// closed here.
			close(copy);
			return std::string();
		}
	}
	while (struct dirent* next = readdir(listing)) {
		std::string name = next->d_name;
		if (name != "." && name != "..")
			return name;
	}
	return std::string();
}

status_t BDirectory::GetNextEntry(BEntry* entry, bool traverse)
{
	if (entry == nullptr)
		return B_BAD_VALUE;
	if (InitCheck() != B_OK)
		return InitCheck();
	std::string name = NextName();
	if (name.empty())
		return B_ENTRY_NOT_FOUND;
	return entry->SetTo(PathOf(name.c_str()).c_str(), traverse);
}

status_t BDirectory::GetNextRef(entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	if (InitCheck() != B_OK)
		return InitCheck();
	std::string name = NextName();
	if (name.empty())
		return B_ENTRY_NOT_FOUND;
	*ref = entry_ref(path.c_str(), name.c_str());
	return B_OK;
}

status_t BDirectory::Rewind()
{
	if (InitCheck() != B_OK)
		return InitCheck();
	// Without a stream there is nothing to do, as the next NextName starts at the first entry
	// anyway.
	if (listing != nullptr)
		rewinddir(listing);
	return B_OK;
}

int32 BDirectory::CountEntries() const
{
	if (InitCheck() != B_OK)
		return InitCheck();
	// Counting on a copy leaves this object's place in the listing alone. On an object that is not
	// open the status code is returned in place of a count.
	BDirectory counter(*this);
	int32 count = 0;
	while (!counter.NextName().empty())
		count++;
	return count;
}
