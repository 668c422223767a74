#include "MatrixFiles.h"

#include <Directory.h>
#include <Entry.h>
#include <ErrnoStatus.h>
#include <Errors.h>
#include <File.h>
#include <Message.h>
#include <NodeInfo.h>
#include <String.h>

#include <KivrelDefs.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "KivrelWin.h"
#include "MatrixFunctionality.h"
#include "MatrixSnapshot.h"
#include "zentil.h"

namespace {

constexpr const char* kFileType = "Application/Kivrel-Matrix";
constexpr const char* kPreferredApp = "Application/Kivrel";

void PutFloat(float value, unsigned char* to)
{
	uint32_t bits = std::bit_cast<uint32_t>(value);
	for (int i = 0; i < 4; i++)
		to[i] = static_cast<unsigned char>(bits >> (8 * i));
}

float GetFloat(const unsigned char* from)
{
	uint32_t bits = 0;
	for (int i = 0; i < 4; i++)
		bits |= static_cast<uint32_t>(from[i]) << (8 * i);
	return std::bit_cast<float>(bits);
}

std::vector<unsigned char> FileBytes(const MatrixSnapshot& matrix)
{
	std::vector<unsigned char> bytes(4 * (matrix.entries.size() + 2));
	PutFloat(static_cast<float>(matrix.dimension), bytes.data());
	PutFloat(matrix.coefficient, bytes.data() + 4);
	for (size_t i = 0; i < matrix.entries.size(); i++)
		PutFloat(matrix.entries[i], bytes.data() + 8 + 4 * i);
	return bytes;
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

// A hidden name beside the target that nobody else uses; the file is open for writing in `file`.
status_t CreateTemporary(BDirectory* folder, const std::string& name, BFile* file,
	std::string* temporary)
{
	for (int attempt = 0; attempt < 100; attempt++) {
		*temporary = "." + name + ".kivrel-" + std::to_string(getpid()) + "-" +
			std::to_string(attempt);
		status_t status = folder->CreateFile(temporary->c_str(), file, true);
		if (status != B_FILE_EXISTS)
			return status;
	}
	return B_FILE_EXISTS;
}

// The bytes go to a temporary file first, which becomes the user's file only if that name is
// still free: a crash or a full disk never leaves a half-written matrix under the user's name.
status_t WriteNewFile(BDirectory* folder, const std::string& name,
	const std::vector<unsigned char>& bytes)
{
	BFile file;
	std::string temporary;
	status_t status = CreateTemporary(folder, name, &file, &temporary);
	if (status != B_OK)
		return status;
	status = WriteAll(&file, bytes);
	if (status == B_OK)
		MarkAsMatrix(&file);
	file.Unset();
	int dir = folder->Descriptor();
	if (status == B_OK && linkat(dir, temporary.c_str(), dir, name.c_str(), 0) != 0)
		status = status_for_errno(errno);
	unlinkat(dir, temporary.c_str(), 0);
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

struct Reader
{
	BFile* file;
};

// Reads no more entries than the new grid holds; what the file lacks keeps the start values.
void FillFromFile(MatrixControl* grid, void* data)
{
	BFile* file = static_cast<Reader*>(data)->file;
	unsigned char word[4];
	if (file->Read(word, 4) != 4)
		return;
	grid->Koeffizient = GetFloat(word);
	size_t count = static_cast<size_t>(grid->matrix_dimension) * grid->matrix_dimension;
	std::vector<unsigned char> bytes(4 * count);
	ssize_t got = file->Read(bytes.data(), bytes.size());
	size_t whole = got > 0 ? static_cast<size_t>(got) / 4 : 0;
	for (size_t i = 0; i < whole; i++)
		grid->float_matrix[i] = GetFloat(bytes.data() + 4 * i);
}

void OpenOneFile(const entry_ref& ref)
{
	BFile file(&ref, B_READ_WRITE);
	if (file.InitCheck() != B_OK)
		return;
	unsigned char word[4];
	if (file.Read(word, 4) != 4) {
		Refuse(ref, "holds no matrix: it is shorter than the 4 bytes of its dimension.");
		return;
	}
	float dim = GetFloat(word);
	int32 dimension = 1;
	if (!std::isnan(dim) && dim >= 1) {
		if (dim >= kLargestDimension + 1.0f) {
			BString why;
			why << "asks for a matrix of more than " << kLargestDimension
				<< " rows and columns, which Kivrel does not open.";
			Refuse(ref, why.String());
			return;
		}
		dimension = static_cast<int32>(dim);
	}
	auto* win = new KivrelWin();
	Reader reader{&file};
	win->ReplaceGrid(dimension, 70, FillFromFile, &reader);
	// Counted before it can be closed, so that its end never meets a count without it.
	OpenWindows++;
	win->Show();
}

}  // namespace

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
	if (status == B_ENTRY_NOT_FOUND)
		return;
	if (status == B_OK && !ValidFileName(name))
		status = B_BAD_VALUE;
	BDirectory folder;
	if (status == B_OK)
		status = folder.SetTo(&folderRef);
	if (status == B_OK)
		status = WriteNewFile(&folder, name, FileBytes(matrix));
	if (status != B_OK)
		Report(status);
}

void OpenMatrixFiles(BMessage* message)
{
	entry_ref ref;
	for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
		OpenOneFile(ref);
}
