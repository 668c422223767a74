/*
 * Implements byte streams over memory, on base classes that turn sequential Read and Write into
 * ReadAt or WriteAt followed by a Seek. Both memory streams clip reads with BytesInside and work
 * out seeks with SeekTarget. A position may lie past the end: reading there gives 0 bytes, and a
 * write that moves bytes there first fills the gap with zeros. BMallocIO enlarges its own block
 * through Reserve before it writes, while BMemoryIO stores only what fits in the caller's buffer.
 */
#include "DataIO.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

BDataIO::~BDataIO() = default;

ssize_t BDataIO::Read(void*, size_t)
{
	return B_NOT_ALLOWED;
}

ssize_t BDataIO::Write(const void*, size_t)
{
	return B_NOT_ALLOWED;
}

ssize_t BPositionIO::Read(void* buffer, size_t size)
{
	off_t start = Position();
	ssize_t moved = ReadAt(start, buffer, size);
	// An error or a count of 0 leaves the position alone; a short transfer advances it only by
	// what was moved.
	if (moved > 0)
		Seek(start + moved, SEEK_SET);
	return moved;
}

ssize_t BPositionIO::Write(const void* buffer, size_t size)
{
	off_t start = Position();
	ssize_t moved = WriteAt(start, buffer, size);
	if (moved > 0)
		Seek(start + moved, SEEK_SET);
	return moved;
}

status_t BPositionIO::SetSize(off_t)
{
	return B_NOT_ALLOWED;
}

status_t BPositionIO::GetSize(off_t* size) const
{
	if (size == nullptr)
		return B_BAD_VALUE;
	// Seek is not const, yet measuring leaves the stream where it was.
	BPositionIO* self = const_cast<BPositionIO*>(this);
	off_t current = Position();
	off_t end = self->Seek(0, SEEK_END);
	// Restoring comes before the error check, so the old position is set again even when seeking
	// to the end failed.
	self->Seek(current, SEEK_SET);
	if (end < 0)
		return static_cast<status_t>(end);
	*size = end;
	return B_OK;
}

namespace {

// Where a seek lands, or a negative status when it would land before the start or overflow.
off_t SeekTarget(off_t offset, uint32 mode, off_t current, off_t end)
{
	off_t base;
	switch (mode) {
	case SEEK_SET:
		base = 0;
		break;
	case SEEK_CUR:
		base = current;
		break;
	case SEEK_END:
		base = end;
		break;
	default:
		return B_BAD_VALUE;
	}
	off_t target;
	// With base 10, an offset of -11 gives -1 and is refused, while a target beyond the end is
	// accepted.
	if (__builtin_add_overflow(base, offset, &target) || target < 0)
		return B_BAD_VALUE;
	return target;
}

// How many of size bytes from position lie inside length bytes.
size_t BytesInside(off_t position, size_t size, size_t length)
{
	// Ruling out positions at or past the end keeps the subtraction below from wrapping. With
	// length 10, position 8 and size 5, the result is 2.
	if (position < 0 || static_cast<uint64>(position) >= length)
		return 0;
	return std::min(size, length - static_cast<size_t>(position));
}

} // namespace

BMallocIO::BMallocIO() = default;

BMallocIO::~BMallocIO()
{
	std::free(data);
}

ssize_t BMallocIO::ReadAt(off_t at, void* buffer, size_t size)
{
	if (buffer == nullptr || at < 0)
		return B_BAD_VALUE;
	size_t count = BytesInside(at, size, length);
	if (count > 0)
		std::memcpy(buffer, data + at, count);
	return static_cast<ssize_t>(count);
}

ssize_t BMallocIO::WriteAt(off_t at, const void* buffer, size_t size)
{
	if (buffer == nullptr || at < 0)
		return B_BAD_VALUE;
	if (size == 0)
		return 0;
	size_t end;
	// The position must fit size_t before it is cast and added, and size must fit ssize_t because
	// it is also the return value.
	if (static_cast<uint64>(at) > std::numeric_limits<size_t>::max() ||
	    __builtin_add_overflow(static_cast<size_t>(at), size, &end) ||
	    size > static_cast<size_t>(std::numeric_limits<ssize_t>::max()))
		return B_BAD_VALUE;
	// Reserving comes before any change, so running out of memory leaves contents and length as
	// they were.
	status_t status = Reserve(end);
	if (status != B_OK)
		return status;
	// Bytes between the old end and the write may be uninitialized or left from before a shrink.
	// Writing 3 bytes at 10 into a stream of length 4 zeroes bytes 4 to 9 and makes the length 13.
	if (static_cast<size_t>(at) > length)
		std::memset(data + length, 0, static_cast<size_t>(at) - length);
	std::memcpy(data + at, buffer, size);
	length = std::max(length, end);
	return static_cast<ssize_t>(size);
}

off_t BMallocIO::Seek(off_t offset, uint32 mode)
{
	off_t target = SeekTarget(offset, mode, position, static_cast<off_t>(length));
	if (target < 0)
		return target;
	position = target;
	return position;
}

off_t BMallocIO::Position() const
{
	return position;
}

status_t BMallocIO::SetSize(off_t size)
{
	if (size < 0 || static_cast<uint64>(size) > std::numeric_limits<size_t>::max())
		return B_BAD_VALUE;
	size_t newLength = static_cast<size_t>(size);
	status_t status = Reserve(newLength);
	if (status != B_OK)
		return status;
	// Shrinking keeps the memory and its old bytes, so they have to be zeroed when the stream
	// grows over them again.
	if (newLength > length)
		std::memset(data + length, 0, newLength - length);
	length = newLength;
	return B_OK;
}

void BMallocIO::SetBlockSize(size_t size)
{
	// Reserve divides by the block size, so 0 becomes 1.
	blockSize = size == 0 ? 1 : size;
}

status_t BMallocIO::Reserve(size_t needed)
{
	if (needed <= capacity)
		return B_OK;
	// Rounds up by division and remainder, which cannot overflow as adding before dividing could.
	// With 256-byte blocks, 257 bytes need 2 blocks, or 512 bytes.
	size_t blocks = needed / blockSize + (needed % blockSize != 0 ? 1 : 0);
	size_t newCapacity;
	if (__builtin_mul_overflow(blocks, blockSize, &newCapacity))
		return B_NO_MEMORY;
	// A failed realloc leaves the old block valid, so data is replaced only on success. A
	// successful one may move the block, which makes pointers from Buffer stale.
	char* grown = static_cast<char*>(std::realloc(data, newCapacity));
	if (grown == nullptr)
		return B_NO_MEMORY;
	data = grown;
	capacity = newCapacity;
	return B_OK;
}

BMemoryIO::BMemoryIO(void* buffer, size_t size)
    : data(static_cast<char*>(buffer)), length(size), bufferLength(size), readOnly(false)
{
}

// The const is cast away only so that both constructors can share one field; readOnly makes
// WriteAt refuse before it touches the memory.
BMemoryIO::BMemoryIO(const void* buffer, size_t size)
    : data(static_cast<char*>(const_cast<void*>(buffer))), length(size), bufferLength(size),
      readOnly(true)
{
}

ssize_t BMemoryIO::ReadAt(off_t at, void* buffer, size_t size)
{
	if (buffer == nullptr || at < 0)
		return B_BAD_VALUE;
	size_t count = BytesInside(at, size, length);
	if (count > 0)
		std::memcpy(buffer, data + at, count);
	return static_cast<ssize_t>(count);
}

ssize_t BMemoryIO::WriteAt(off_t at, const void* buffer, size_t size)
{
	if (readOnly)
		return B_NOT_ALLOWED;
	if (buffer == nullptr || at < 0)
		return B_BAD_VALUE;
	// Clipped to the whole buffer, not the current length, so a write can extend the stream. With
	// an 8-byte buffer, 5 bytes written at 6 store 2 and return 2.
	size_t count = BytesInside(at, size, bufferLength);
	if (count == 0)
		return 0;
	if (static_cast<size_t>(at) > length)
		std::memset(data + length, 0, static_cast<size_t>(at) - length);
	std::memcpy(data + at, buffer, count);
	length = std::max(length, static_cast<size_t>(at) + count);
	return static_cast<ssize_t>(count);
}

off_t BMemoryIO::Seek(off_t offset, uint32 mode)
{
	off_t target = SeekTarget(offset, mode, position, static_cast<off_t>(length));
	if (target < 0)
		return target;
	position = target;
	return position;
}

off_t BMemoryIO::Position() const
{
	return position;
}

status_t BMemoryIO::SetSize(off_t size)
{
	if (readOnly)
		return B_NOT_ALLOWED;
	// The ceiling is the size given at construction, so a shortened stream can be lengthened
	// again.
	if (size < 0 || static_cast<uint64>(size) > bufferLength)
		return B_BAD_VALUE;
	length = static_cast<size_t>(size);
	return B_OK;
}
