#include "MatrixFiles.h"

#include <Directory.h>
#include <Entry.h>
#include <ErrnoStatus.h>
#include <Errors.h>
#include <File.h>
#include <Looper.h>
#include <Message.h>
#include <NodeInfo.h>
#include <String.h>

#include <KivrelDefs.h>

#include "KivrelAppGlobals.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "KivrelWin.h"
#include "MatrixFileFormat.h"
#include "MatrixFunctionality.h"
#include "MatrixReading.h"
#include "MatrixSnapshot.h"
#include "zentil.h"

namespace {

constexpr const char* kFileType = "Application/Kivrel-Matrix";
constexpr const char* kPreferredApp = "Application/Kivrel";
constexpr bigtime_t kTitlePatience = 500000;

std::vector<unsigned char> FileBytes(const MatrixSnapshot& matrix)
{
	return EncodeMatrixFile(matrix.dimension, matrix.coefficient, matrix.entries.data());
}

void Report(status_t status)
{
	zentil::ShowFileError(&status);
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

constexpr const char* kTemporaryPrefix = ".kivrel-";

// The process that wrote a temporary of this program, or 0 when the name is none: our own
// ".kivrel-<process>-<attempt>", and ".<name>.kivrel-<process>-<attempt>" of earlier versions.
pid_t WriterOfTemporary(const char* entry)
{
	static const std::regex kTemporary(R"(\.(.+\.)?kivrel-([1-9][0-9]{0,8})-[0-9]+)");
	std::cmatch match;
	if (!std::regex_match(entry, match, kTemporary))
		return 0;
	return static_cast<pid_t>(std::stol(match[2].str()));
}

// A save that was killed leaves its temporary behind; the next save into the folder removes
// those whose writer no longer runs. A live writer's, and anything not of this naming, stay.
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
		if (writer != 0 && writer != getpid() && kill(writer, 0) != 0 && errno == ESRCH)
			stale.push_back(entry->d_name);
	}
	closedir(listing);
	for (const std::string& name : stale)
		unlinkat(dir, name.c_str(), 0);
}

// A short hidden name of our own beside the target, so that a name of the longest length the
// folder allows can still be saved; the file is open for writing in `file`.
status_t CreateTemporary(BDirectory* folder, BFile* file, std::string* temporary)
{
	for (int attempt = 0; attempt < 100; attempt++) {
		*temporary = kTemporaryPrefix + std::to_string(getpid()) + "-" + std::to_string(attempt);
		status_t status = folder->CreateFile(temporary->c_str(), file, true);
		if (status != B_FILE_EXISTS)
			return status;
	}
	return B_FILE_EXISTS;
}

status_t WriteMatrix(BFile* file, const std::vector<unsigned char>& bytes)
{
	status_t status = WriteAll(file, bytes);
	if (status == B_OK)
		MarkAsMatrix(file);
	file->Unset();
	return status;
}

// Media without hard links (FAT, exFAT) refuse the link: there the final name is created
// exclusively and written in place, and removed again if the writing fails.
bool LinksUnsupported(int error)
{
	return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

status_t WriteInPlace(BDirectory* folder, const std::string& name,
                      const std::vector<unsigned char>& bytes)
{
	BFile file;
	status_t status = folder->CreateFile(name.c_str(), &file, true);
	if (status != B_OK)
		return status;
	status = WriteMatrix(&file, bytes);
	if (status != B_OK)
		unlinkat(folder->Descriptor(), name.c_str(), 0);
	return status;
}

// The bytes go to a temporary file first, which becomes the user's file only if that name is
// still free: a crash or a full disk never leaves a half-written matrix under the user's name.
status_t WriteNewFile(BDirectory* folder, const std::string& name,
                      const std::vector<unsigned char>& bytes)
{
	int dir = folder->Descriptor();
	RemoveStaleTemporaries(dir);
	BFile file;
	std::string temporary;
	status_t status = CreateTemporary(folder, &file, &temporary);
	if (status != B_OK)
		return status;
	status = WriteMatrix(&file, bytes);
	bool inPlace = false;
	if (status == B_OK && linkat(dir, temporary.c_str(), dir, name.c_str(), 0) != 0) {
		inPlace = LinksUnsupported(errno);
		status = status_for_errno(errno);
	}
	unlinkat(dir, temporary.c_str(), 0);
	if (inPlace)
		status = WriteInPlace(folder, name, bytes);
	return status;
}

bool ValidFileName(const char* name)
{
	return name != nullptr && name[0] != '\0' && std::strchr(name, '/') == nullptr &&
	       std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

void Refuse(const entry_ref& ref, const char* why)
{
	BString text;
	text << "The file \"" << ref.name() << "\" " << why;
	zentil::ErrorBox(text.String());
}

// Reads no more than a reader needs to decide; a read error counts as the file's end.
std::vector<unsigned char> ReadPrefix(int descriptor)
{
	std::vector<unsigned char> bytes;
	size_t got = 0;
	while (got <= kLargestMatrixTextSize) {
		if (bytes.size() - got < 65536)
			bytes.resize(std::min(bytes.size() * 2 + 65536, kLargestMatrixTextSize + 1));
		ssize_t part = read(descriptor, bytes.data() + got, bytes.size() - got);
		if (part < 0 && errno == EINTR)
			continue;
		if (part <= 0)
			break;
		got += static_cast<size_t>(part);
	}
	bytes.resize(got);
	return bytes;
}

constexpr const char* kNotRegular =
    "is not a regular file but a folder, a pipe, a device or a socket, which Kivrel does not "
    "open.";

// A pipe or a device would block the application's thread in open() or read() for ever, so
// only regular files are opened: checked by name first for a clear answer, then on the open
// descriptor (without blocking) in case the name changed in between. Opened for reading only,
// so that a file without write permission or on a read-only medium opens too. -1 with the
// reason in `why` when refused or when it cannot be opened.
int OpenRegularFile(const entry_ref& ref, std::string* why)
{
	std::string path = ref.path();
	struct stat info {};
	if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
		*why = kNotRegular;
		return -1;
	}
	int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (descriptor < 0) {
		*why = std::string("cannot be opened: ") + std::strerror(errno) + ".";
		return -1;
	}
	if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
		*why = kNotRegular;
		close(descriptor);
		return -1;
	}
	return descriptor;
}

void FillFromReading(MatrixControl* grid, void* data)
{
	const auto* reading = static_cast<const MatrixReading*>(data);
	grid->Koeffizient = reading->coefficient;
	std::copy(reading->entries.begin(), reading->entries.end(), grid->float_matrix);
}

void OpenOneFile(const entry_ref& ref)
{
	std::string why;
	int descriptor = OpenRegularFile(ref, &why);
	if (descriptor < 0) {
		Refuse(ref, why.c_str());
		return;
	}
	std::vector<unsigned char> bytes = ReadPrefix(descriptor);
	close(descriptor);
	MatrixReading reading = ReadMatrixBytes(bytes.data(), bytes.size());
	if (!reading.refusal.empty()) {
		std::string text =
		    reading.text ? "is no matrix that Kivrel reads: " + reading.refusal : reading.refusal;
		Refuse(ref, (text + ".").c_str());
		return;
	}
	auto* win = new KivrelWin();
	win->ReplaceGrid(reading.dimension, 70, FillFromReading, &reading);
	win->ShowFileName(ref.name());
	win->Show();
}

} // namespace

void SaveMatrixToFile(BMessage* message)
{
	entry_ref folderRef;
	const char* name = nullptr;
	void* grid = nullptr;
	if (message->FindRef("directory", &folderRef) != B_OK ||
	    message->FindString("name", &name) != B_OK ||
	    message->FindPointer("MatrixControl", &grid) != B_OK)
		return;
	MatrixSnapshot matrix;
	// The grid's window may have closed, or replaced its grid, while the panel was open.
	status_t status = TakeSnapshot(static_cast<MatrixControl*>(grid), &matrix);
	if (status == B_ENTRY_NOT_FOUND) {
		zentil::ErrorBox("The matrix was not saved: its window was closed, or given a new "
		                 "matrix, while the name was being chosen.");
		return;
	}
	if (status == B_OK && !ValidFileName(name))
		status = B_BAD_VALUE;
	BDirectory folder;
	if (status == B_OK)
		status = folder.SetTo(&folderRef);
	if (status == B_OK)
		status = WriteNewFile(&folder, name, FileBytes(matrix));
	if (status != B_OK) {
		Report(status);
		return;
	}
	// Not waited for long: the window's thread may itself be waiting for the dispatcher.
	if (matrix.window.LockTargetWithTimeout(kTitlePatience) == B_OK) {
		BLooper* looper = nullptr;
		matrix.window.Target(&looper);
		if (auto* window = dynamic_cast<KivrelWin*>(looper))
			window->ShowFileName(name);
		looper->Unlock();
	}
}

void OpenMatrixFiles(BMessage* message)
{
	entry_ref ref;
	for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
		OpenOneFile(ref);
}
