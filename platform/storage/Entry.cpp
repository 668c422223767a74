/*
 * Names an entry by a resolved folder path and a leaf, without holding anything open. The SetTo
 * overloads lead to the one that takes a path, which resolves the folder and splits the result;
 * after a failure both strings are empty and the status tells why. The other methods join the
 * parts again and ask the file system each time, so their answers follow changes on disk. An empty
 * leaf stands for the root.
 */
#include "Entry.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Directory.h"
#include "ErrnoStatus.h"
#include "Path.h"
#include "StoragePaths.h"

namespace {

// The real path of an existing entry, or an errno.
int ResolvedPath(const std::string& path, std::string* resolved)
{
	// With a null buffer realpath allocates the result, which has to be freed here. It fails
	// unless every part of the path exists.
	char* real = realpath(path.c_str(), nullptr);
	if (real == nullptr)
		return errno;
	*resolved = real;
	free(real);
	return 0;
}

} // namespace

BEntry::BEntry() = default;

BEntry::BEntry(const char* path, bool traverse)
{
	SetTo(path, traverse);
}

BEntry::BEntry(const entry_ref* ref, bool traverse)
{
	SetTo(ref, traverse);
}

BEntry::BEntry(const BDirectory* directory, const char* path, bool traverse)
{
	SetTo(directory, path, traverse);
}

BEntry::~BEntry() = default;

status_t BEntry::SetTo(const char* path, bool traverse)
{
	// Cleared first, so that each early return below leaves no parts of the previous entry.
	Unset();
	if (path == nullptr || path[0] == '\0')
		return status = B_BAD_VALUE;
	std::string raw = path;
	if (raw[0] != '/') {
		std::string absolute = storage_paths::Normalized(".");
		if (absolute.empty())
			return status = B_ENTRY_NOT_FOUND;
		raw = absolute + "/" + raw;
	}
	// "/tmp/a/" becomes "/tmp/a", as the leaf would otherwise be missing; a lone "/" is kept.
	while (raw.size() > 1 && raw.back() == '/')
		raw.pop_back();
	status_t lengths = storage_paths::CheckLengths(raw);
	if (lengths != B_OK)
		return status = lengths;

	std::string name = storage_paths::LeafOf(raw);
	std::string resolved;
	// These forms do not name an entry in a folder, so the whole path is resolved and must exist.
	// "/home/user/.." becomes "/home", provided no links are involved, and is split after that.
	if (name.empty() || name == "." || name == "..") {
		if (int error = ResolvedPath(raw, &resolved))
			return status = status_for_errno(error);
	} else {
		// Only the folder part is resolved, "/tmp/" for "/tmp/a". This lets the leaf be missing
		// and keeps a link as the link itself.
		std::string parent = raw.substr(0, raw.size() - name.size());
		if (int error = ResolvedPath(parent.empty() ? "/" : parent, &resolved))
			return status = status_for_errno(error);
		resolved = resolved == "/" ? "/" + name : resolved + "/" + name;
		struct stat info;
		// A missing leaf skips this step and stays valid, but a link whose target does not exist
		// makes SetTo fail, since realpath cannot resolve it.
		if (traverse && lstat(resolved.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
			std::string target;
			if (int error = ResolvedPath(resolved, &target))
				return status = status_for_errno(error);
			resolved = target;
		}
	}
	folder = storage_paths::ParentOf(resolved);
	leaf = storage_paths::LeafOf(resolved);
	return status = B_OK;
}

status_t BEntry::SetTo(const entry_ref* ref, bool traverse)
{
	if (ref == nullptr || ref->directory() == nullptr) {
		Unset();
		return status = B_BAD_VALUE;
	}
	return SetTo(ref->path().c_str(), traverse);
}

status_t BEntry::SetTo(const BDirectory* directory, const char* path, bool traverse)
{
	// An absolute path needs no folder, so directory may even be null here.
	if (path != nullptr && path[0] == '/')
		return SetTo(path, traverse);
	BEntry folderEntry;
	if (directory == nullptr || directory->GetEntry(&folderEntry) != B_OK) {
		Unset();
		return status = B_BAD_VALUE;
	}
	std::string joined = folderEntry.FullPath();
	// A null or empty path leaves the directory itself as the entry.
	if (path != nullptr && path[0] != '\0')
		joined.append("/").append(path);
	return SetTo(joined.c_str(), traverse);
}

void BEntry::Unset()
{
	folder.clear();
	leaf.clear();
	status = B_NO_INIT;
}

std::string BEntry::FullPath() const
{
	if (leaf.empty())
		return folder;
	// The root already ends in a slash: "/" and "etc" give "/etc", "/home" and "user" give
	// "/home/user".
	return folder == "/" ? "/" + leaf : folder + "/" + leaf;
}

// Shared by the type checks. It uses lstat, so a link is reported as a link and IsFile is false
// for it, even if it points at a file. An entry with a bad status counts as missing and no path is
// looked up.
int BEntry::StatMode(bool* exists) const
{
	struct stat info;
	*exists = status == B_OK && lstat(FullPath().c_str(), &info) == 0;
	return *exists ? static_cast<int>(info.st_mode) : 0;
}

bool BEntry::Exists() const
{
	bool exists;
	StatMode(&exists);
	return exists;
}

bool BEntry::IsFile() const
{
	bool exists;
	int mode = StatMode(&exists);
	return exists && S_ISREG(mode);
}

bool BEntry::IsDirectory() const
{
	bool exists;
	int mode = StatMode(&exists);
	return exists && S_ISDIR(mode);
}

bool BEntry::IsSymLink() const
{
	bool exists;
	int mode = StatMode(&exists);
	return exists && S_ISLNK(mode);
}

status_t BEntry::GetSize(off_t* size) const
{
	if (size == nullptr)
		return B_BAD_VALUE;
	if (status != B_OK)
		return status;
	struct stat info;
	// For a symbolic link this is the size of the link, not that of its target.
	if (lstat(FullPath().c_str(), &info) != 0)
		return status_for_errno(errno);
	*size = info.st_size;
	return B_OK;
}

status_t BEntry::GetRef(entry_ref* ref) const
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	if (status != B_OK)
		return status;
	// The root has no folder of its own: it is "." in itself.
	*ref = leaf.empty() ? entry_ref("/", ".") : entry_ref(folder.c_str(), leaf.c_str());
	return B_OK;
}

status_t BEntry::GetPath(BPath* path) const
{
	if (path == nullptr)
		return B_BAD_VALUE;
	if (status != B_OK)
		return status;
	return path->SetTo(FullPath().c_str());
}

status_t BEntry::GetName(char* name) const
{
	if (name == nullptr)
		return B_BAD_VALUE;
	if (status != B_OK)
		return status;
	std::string shown = leaf.empty() ? "/" : leaf;
	// strncpy fills the rest of the buffer with zeros, so all B_FILE_NAME_LENGTH bytes must be
	// writable even for a short name. It adds no terminator when the name is too long, hence the
	// next line.
	std::strncpy(name, shown.c_str(), B_FILE_NAME_LENGTH - 1);
	name[B_FILE_NAME_LENGTH - 1] = '\0';
	return B_OK;
}

status_t BEntry::GetParent(BEntry* parent) const
{
	if (parent == nullptr)
		return B_BAD_VALUE;
	if (status != B_OK)
		return status;
	// The root has no folder above it.
	if (leaf.empty())
		return B_ENTRY_NOT_FOUND;
	return parent->SetTo(folder.c_str());
}

status_t BEntry::Remove()
{
	if (status != B_OK)
		return status;
	std::string path = FullPath();
	// rmdir removes only an empty folder. A link to a folder is not a directory to IsDirectory, so
	// unlink takes away the link and leaves the folder. The object goes on naming the removed
	// path.
	int result = IsDirectory() ? rmdir(path.c_str()) : unlink(path.c_str());
	return result == 0 ? B_OK : status_for_errno(errno);
}

status_t BEntry::Rename(const char* newPath, bool clobber)
{
	if (status != B_OK)
		return status;
	if (newPath == nullptr || newPath[0] == '\0')
		return B_BAD_VALUE;
	// A relative target starts from this entry's folder, not from the working directory: "b" for
	// "/tmp/a" means "/tmp/b".
	std::string target = newPath[0] == '/' ? std::string(newPath) : folder + "/" + newPath;
	// Also checks that the target's folder exists before anything is moved.
	BEntry moved(target.c_str());
	if (moved.InitCheck() != B_OK)
		return moved.InitCheck();
	// The kernel makes this check as part of the rename, so no other process can create the target
	// between check and move. A rename to another file system fails in either case.
	unsigned flags = clobber ? 0 : RENAME_NOREPLACE;
	if (renameat2(AT_FDCWD, FullPath().c_str(), AT_FDCWD, moved.FullPath().c_str(), flags) != 0)
		return status_for_errno(errno);
	*this = moved;
	return B_OK;
}

bool BEntry::operator==(const BEntry& other) const
{
	// Comparing text is enough for equal paths because SetTo has resolved the folders. Two unset
	// entries are equal, while two that failed with different errors are not.
	return status == other.status && folder == other.folder && leaf == other.leaf;
}
