#include "MatrixFiles.h"

#include <Application.h>
#include <Directory.h>
#include <Entry.h>
#include <ErrnoStatus.h>
#include <Errors.h>
#include <File.h>
#include <Looper.h>
#include <Message.h>
#include <NodeInfo.h>
#include <Path.h>
#include <String.h>

#include "KivrelAppGlobals.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "KivrelQuestions.h"
#include "KivrelWin.h"
#include "MatrixFileFormat.h"
#include "MatrixFileWriting.h"
#include "MatrixFunctionality.h"
#include "MatrixReading.h"
#include "MatrixSnapshot.h"
#include "zentil.h"

namespace {

constexpr bigtime_t kTitlePatience = 500000;

std::vector<unsigned char> FileBytes(const MatrixSnapshot& matrix)
{
	return EncodeMatrixFile(matrix.dimension, matrix.coefficient, matrix.entries.data());
}

void Report(status_t status)
{
	zentil::ShowFileError(&status);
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
	win->MatrixStored(ref.name(), win->mxCon->Revision());
	win->SetFileFolder(ref.directory());
	win->Show();
}

} // namespace

void SaveMatrixToFile(BMessage* message)
{
	entry_ref folderRef;
	const char* name = nullptr;
	uint64 grid = 0;
	if (message->FindRef("directory", &folderRef) != B_OK ||
	    message->FindString("name", &name) != B_OK ||
	    message->FindUInt64("MatrixControl", &grid) != B_OK)
		return;
	MatrixSnapshot matrix;
	// The grid's window may have closed, or replaced its grid, while the panel was open.
	status_t status = TakeSnapshot(grid, &matrix);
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
	SaveTarget target = SaveTarget::NewName;
	struct stat existing {};
	if (status == B_OK && fstatat(folder.Descriptor(), name, &existing, AT_SYMLINK_NOFOLLOW) == 0) {
		// Only a plain file is ever replaced; a folder or a link of that name stays as it is.
		if (!S_ISREG(existing.st_mode))
			status = B_FILE_EXISTS;
		else if (AskToReplace(name))
			target = SaveTarget::Replace;
		else
			return;
	}
	if (status == B_OK)
		status = WriteMatrixFile(&folder, name, FileBytes(matrix), target);
	if (status != B_OK) {
		Report(status);
		return;
	}
	// Not waited for long: the window's thread may itself be waiting for the dispatcher.
	if (matrix.window.LockTargetWithTimeout(kTitlePatience) == B_OK) {
		BLooper* looper = nullptr;
		matrix.window.Target(&looper);
		if (auto* window = dynamic_cast<KivrelWin*>(looper)) {
			window->MatrixStored(name, matrix.revision);
			window->SetFileFolder(BPath(&folderRef).Path());
		}
		looper->Unlock();
	}
	// A close or a quit that waited for this save goes on.
	BMessage then;
	if (message->FindMessage(kThenField, &then) == B_OK)
		(then.what == B_QUIT_REQUESTED ? matrix.window : BMessenger(be_app)).SendMessage(&then);
}

void OpenMatrixFiles(BMessage* message)
{
	entry_ref ref;
	for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
		OpenOneFile(ref);
}
