// The image's file form: the raw pixels as file data, the size in two attributes and the MIME
// type "image/alBitmap".

#include "alBitmap.h"

#include <Bitmap.h>
#include <Directory.h>
#include <File.h>
#include <NodeInfo.h>

namespace {

const char* const kMimeType = "image/alBitmap";
const char* const kWidthAttribute = "BITMAP:WIDTH";
const char* const kHeightAttribute = "BITMAP:HEIGHT";

// A size attribute claiming more pixel bytes than this is not believed: it would make an allocation
// far beyond any image the file could hold. The sides alone are not limited, so a long thin image
// reads back as it was written.
constexpr int64 kLargestBytes = BBitmap::kMaximumBytes;

status_t ReadSize(const BFile& file, const char* attribute, int32* size)
{
	unsigned char bytes[4];
	ssize_t read = file.ReadAttr(attribute, B_UINT32_TYPE, 0, bytes, 4);
	if (read != 4)
		return read < 0 ? status_t(read) : B_BAD_DATA;
	uint32 word =
	    uint32(bytes[0]) | uint32(bytes[1]) << 8 | uint32(bytes[2]) << 16 | uint32(bytes[3]) << 24;
	*size = static_cast<int32>(word);
	if (*size < 0)
		*size = 1;
	return B_OK;
}

void WriteSize(BFile& file, const char* attribute, int32 size)
{
	uint32 word = static_cast<uint32>(size);
	unsigned char bytes[4] = {
	    static_cast<unsigned char>(word & 0xFF), static_cast<unsigned char>((word >> 8) & 0xFF),
	    static_cast<unsigned char>((word >> 16) & 0xFF), static_cast<unsigned char>(word >> 24)};
	file.WriteAttr(attribute, B_UINT32_TYPE, 0, bytes, 4);
}

} // namespace

// A file that cannot be read, or whose size is missing or absurd, gives a 1 × 1 transparent
// image, so that the image always has a size and pixels, and InitCheck tells why.
void alBitmap::ReadFrom(BFile& file)
{
	Allocate(1, 1);
	fReadStatus = file.InitCheck();
	if (fReadStatus != B_OK)
		return;
	BNodeInfo info(&file);
	fReadStatus = info.InitCheck();
	if (fReadStatus != B_OK)
		return;
	int32 width = 0;
	int32 height = 0;
	fReadStatus = ReadSize(file, kWidthAttribute, &width);
	if (fReadStatus == B_OK)
		fReadStatus = ReadSize(file, kHeightAttribute, &height);
	if (fReadStatus != B_OK)
		return;
	if (int64(width) * height * 4 > kLargestBytes) {
		fReadStatus = B_BAD_DATA;
		return;
	}
	Allocate(width, height);
	// A file shorter than its size claims leaves the remaining pixels transparent.
	file.ReadAt(0, BitmapData, size_t(width) * size_t(height) * 4);
}

// Reading needs no write access, so read-only image files load too.
alBitmap::alBitmap(const char* filename)
{
	InitEmpty();
	BFile file;
	if (filename != nullptr)
		file.SetTo(filename, B_READ_ONLY);
	ReadFrom(file);
}

alBitmap::alBitmap(BFile Datei)
{
	InitEmpty();
	ReadFrom(Datei);
}

void alBitmap::WriteToFile(entry_ref* path, const char* filename)
{
	if (path == nullptr || filename == nullptr)
		return;
	BDirectory directory(path);
	if (directory.InitCheck() != B_OK)
		return;
	BFile file;
	if (directory.CreateFile(filename, &file, false) != B_OK || file.InitCheck() != B_OK)
		return;
	BNodeInfo info(&file);
	info.SetType(kMimeType);
	WriteSize(file, kWidthAttribute, BitmapWidth);
	WriteSize(file, kHeightAttribute, BitmapHeight);
	if (BitmapData != nullptr)
		file.Write(BitmapData, size_t(BitmapWidth) * size_t(BitmapHeight) * 4);
}
