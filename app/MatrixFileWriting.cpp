#include "MatrixFileWriting.h"

#include <Directory.h>
#include <ErrnoStatus.h>
#include <Errors.h>
#include <File.h>
#include <NodeInfo.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "KivrelAppGlobals.h"
#include "MatrixFileFormat.h"

namespace {

constexpr const char* kFileType = "Application/Kivrel-Matrix";
constexpr const char* kPreferredApp = "Application/Kivrel";
constexpr const char* kTemporaryPrefix = ".kivrel-";
constexpr int kAttempts = 100;

// Empty (killed before its first byte) or the size of an n × n matrix file.
bool SizeOfOurs(off_t size)
{
	if (size == 0)
		return true;
	if (size < 12 || size % 4 != 0 || static_cast<size_t>(size) > kLargestMatrixFileSize)
		return false;
	off_t floats = size / 4 - 2;
	for (off_t n = 1; n * n <= floats; n++) {
		if (n * n == floats)
			return true;
	}
	return false;
}

status_t WriteAll(BFile* file, const std::vector<unsigned char>& bytes)
{
	size_t done = 0;
	while (done < bytes.size()) {
		ssize_t written = file->Write(bytes.data() + done, bytes.size() - done);
		if (written <= 0)
			return written < 0 ? static_cast<status_t>(written) : B_DEVICE_FULL;
		done += static_cast<size_t>(written);
	}
	if (fsync(file->Descriptor()) != 0)
		return status_for_errno(errno);
	return B_OK;
}

void MarkAsMatrix(BFile* file)
{
	BNodeInfo info(file);
	if (info.InitCheck() != B_OK)
		return;
	info.SetType(kFileType);
	info.SetPreferredApp(kPreferredApp, B_OPEN);
	if (Ikone[0] != nullptr)
		info.SetIcon(Ikone[0], B_LARGE_ICON);
	if (Ikone[1] != nullptr)
		info.SetIcon(Ikone[1], B_MINI_ICON);
}

// A short hidden name of our own beside the target, so that a name of the longest length the
// folder allows can still be saved; the file is open for writing in `file`.
status_t CreateTemporary(BDirectory* folder, BFile* file, std::string* temporary)
{
	for (int attempt = 0; attempt < kAttempts; attempt++) {
		*temporary = kTemporaryPrefix + std::to_string(getpid()) + "-" + std::to_string(attempt);
		status_t status = folder->CreateFile(temporary->c_str(), file, true);
		if (status != B_FILE_EXISTS)
			return status;
	}
	return B_FILE_EXISTS;
}

// The complete file under the temporary name, synced; removed again when anything fails.
status_t WriteTemporary(BDirectory* folder, const std::vector<unsigned char>& bytes,
                        std::string* temporary)
{
	BFile file;
	status_t status = CreateTemporary(folder, &file, temporary);
	if (status != B_OK)
		return status;
	// At its full size from the start, so that a temporary left by a kill is still known as ours.
	if (ftruncate(file.Descriptor(), static_cast<off_t>(bytes.size())) != 0)
		status = status_for_errno(errno);
	if (status == B_OK)
		status = WriteAll(&file, bytes);
	if (status == B_OK)
		MarkAsMatrix(&file);
	file.Unset();
	if (status != B_OK)
		unlinkat(folder->Descriptor(), temporary->c_str(), 0);
	return status;
}

// Media without hard links (FAT, exFAT) refuse the link.
bool LinksUnsupported(int error)
{
	return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

void SyncFolder(int dir)
{
	fsync(dir);
}

// Without links the name is reserved by an empty file made exclusively, then the complete
// temporary is renamed over it: a kill in between leaves the empty file, which opening refuses,
// and the temporary, which the next save removes.
status_t ReserveAndRename(int dir, const std::string& temporary, const char* name)
{
	int reservation = openat(dir, name, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
	if (reservation < 0)
		return status_for_errno(errno);
	close(reservation);
	SyncFolder(dir);
	if (renameat(dir, temporary.c_str(), dir, name) != 0) {
		status_t status = status_for_errno(errno);
		unlinkat(dir, name, 0);
		return status;
	}
	return B_OK;
}

status_t TakeNewName(int dir, const std::string& temporary, const char* name)
{
	if (linkat(dir, temporary.c_str(), dir, name, 0) == 0)
		return B_OK;
	if (!LinksUnsupported(errno))
		return status_for_errno(errno);
	return ReserveAndRename(dir, temporary, name);
}

// rename(2) swaps the names in one step, on every medium: the old file or the new one, never a
// mix. The new file keeps the old one's permissions; one that may not be written stays.
status_t ReplaceFile(int dir, const std::string& temporary, const char* name)
{
	struct stat old {};
	if (fstatat(dir, name, &old, AT_SYMLINK_NOFOLLOW) == 0) {
		if (!S_ISREG(old.st_mode))
			return S_ISDIR(old.st_mode) ? B_IS_A_DIRECTORY : B_NOT_ALLOWED;
		if (faccessat(dir, name, W_OK, AT_EACCESS) != 0)
			return status_for_errno(errno);
		fchmodat(dir, temporary.c_str(), old.st_mode & 07777, 0);
	}
	if (renameat(dir, temporary.c_str(), dir, name) != 0)
		return status_for_errno(errno);
	return B_OK;
}

} // namespace

pid_t WriterOfTemporary(const char* name)
{
	static const std::regex kTemporary(R"(\.kivrel-([1-9][0-9]{0,8})-(0|[1-9][0-9]?))");
	std::cmatch match;
	if (name == nullptr || !std::regex_match(name, match, kTemporary))
		return 0;
	return static_cast<pid_t>(std::stol(match[1].str()));
}

void RemoveStaleTemporaries(int dir)
{
	// A descriptor of its own, so that the listing leaves the folder's position alone.
	int copy = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (copy < 0)
		return;
	DIR* listing = fdopendir(copy);
	if (listing == nullptr) {
		close(copy);
		return;
	}
	std::vector<std::string> stale;
	while (dirent* entry = readdir(listing)) {
		pid_t writer = WriterOfTemporary(entry->d_name);
		if (writer == 0 || writer == getpid())
			continue;
		struct stat info {};
		if (fstatat(dir, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
		    !S_ISREG(info.st_mode) || info.st_uid != geteuid() || !SizeOfOurs(info.st_size))
			continue;
		if (kill(writer, 0) != 0 && errno == ESRCH)
			stale.push_back(entry->d_name);
	}
	closedir(listing);
	for (const std::string& name : stale)
		unlinkat(dir, name.c_str(), 0);
}

status_t WriteMatrixFile(BDirectory* folder, const char* name,
                         const std::vector<unsigned char>& bytes, SaveTarget target)
{
	int dir = folder->Descriptor();
	RemoveStaleTemporaries(dir);
	std::string temporary;
	status_t status = WriteTemporary(folder, bytes, &temporary);
	if (status != B_OK)
		return status;
	status = target == SaveTarget::Replace ? ReplaceFile(dir, temporary, name)
	                                       : TakeNewName(dir, temporary, name);
	// After a link, or a failure, the temporary's name is still there; after a rename it is gone.
	unlinkat(dir, temporary.c_str(), 0);
	if (status == B_OK)
		SyncFolder(dir);
	return status;
}
