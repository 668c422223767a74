/*
 * Copies one resource into a memory area and serves it as a seekable stream of fixed length. Load
 * sets the area fields and size together after its checks have passed, so a failed load leaves
 * size at 0 and reads find no data. Read, ReadAt and WriteAt share one position and leave it
 * behind the last byte copied, so a positioned access also changes where the next Read starts.
 */
#include "alResourceFile.h"

#include <cstdint>
#include <cstring>

#include <File.h>
#include <Resources.h>

alResourceFile::alResourceFile(const char* resource_filename, int32 type, int32 ID)
{
	Load(resource_filename, type, ID);
	position = 0;
}

alResourceFile::~alResourceFile()
{
	// memspace is set just after create_area has succeeded, so a non-zero value means that ma
	// names an area to free.
	if (memspace != 0)
		delete_area(ma);
}

void alResourceFile::Load(const char* resource_filename, int32 type, int32 ID)
{
	if (resource_filename == nullptr)
		return;
	BFile file(resource_filename, B_READ_ONLY);
	BResources resources;
	if (resources.SetTo(&file, false) != B_OK)
		return;
	size_t found = 0;
	const void* data = resources.LoadResource(static_cast<type_code>(type), ID, &found);
	// The area has room for one page more than the data needs, and its size must fit 32 bits.
	if (data == nullptr || found == 0 || found / B_PAGE_SIZE >= UINT32_MAX / B_PAGE_SIZE - 1)
		return;
	// With pages of 4096 bytes, 10000 bytes give 2 + 1 = 3 pages; exactly 8192 bytes also give 3.
	uint32 pages = static_cast<uint32>(found / B_PAGE_SIZE + 1);
	void* address = nullptr;
	area_id area = create_area("alResourceFile area", &address, B_ANY_ADDRESS,
	                           static_cast<size_t>(pages) * B_PAGE_SIZE, B_NO_LOCK,
	                           B_READ_AREA | B_WRITE_AREA);
	if (area < 0)
		return;
	ma = area;
	memspace = pages * B_PAGE_SIZE;
	zeiger = address;
	size = found;
	// The loaded data belongs to the local BResources and goes away with it, hence the copy.
	std::memcpy(zeiger, data, size);
}

ssize_t alResourceFile::Read(void* buffer, size_t numBytes)
{
	if (buffer == nullptr)
		return -1;
	if (position >= size)
		return 0;
	// The check above keeps this subtraction from wrapping. With size 100, position 90 and 20
	// bytes wanted, 10 are copied and the position becomes 100.
	size_t count = size - position < numBytes ? size - position : numBytes;
	std::memcpy(buffer, static_cast<const char*>(zeiger) + position, count);
	position += static_cast<uint32>(count);
	return static_cast<ssize_t>(count);
}

ssize_t alResourceFile::ReadAt(off_t posx, void* buffer, size_t numBytes)
{
	position = static_cast<uint32>(posx);
	return Read(buffer, numBytes);
}

ssize_t alResourceFile::WriteAt(off_t posx, const void* buffer, size_t numBytes)
{
	// Moved before the checks, so a call that writes nothing still changes the position.
	position = static_cast<uint32>(posx);
	if (buffer == nullptr)
		return -1;
	if (position >= size)
		return 0;
	size_t count = size - position < numBytes ? size - position : numBytes;
	std::memcpy(static_cast<char*>(zeiger) + position, buffer, count);
	position += static_cast<uint32>(count);
	return static_cast<ssize_t>(count);
}

off_t alResourceFile::Seek(off_t posx, uint32 mode)
{
	switch (mode) {
	case SEEK_SET:
		position = static_cast<uint32>(posx);
		break;
	case SEEK_CUR: {
		// A step back past the start stops at the start, as a step forward stops at the end.
		int64 target = static_cast<int64>(position) + posx;
		// With size 100 and position 90, an offset of 20 ends at 100 and an offset of -200 at 0.
		if (target < 0)
			target = 0;
		if (static_cast<uint64>(target) > size)
			target = static_cast<int64>(size);
		position = static_cast<uint32>(target);
		break;
	}
	case SEEK_END:
		position = static_cast<uint32>(size);
		break;
	default:
		break;
	}
	return position;
}

off_t alResourceFile::Position() const
{
	return position;
}
