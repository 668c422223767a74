/*
 * Presents a bitmap as a stream of a 32-byte big-endian header followed by its pixels, for reading
 * and for writing. A stream made with a valid bitmap encodes the header at once and can be read. A
 * stream made without one gathers header bytes in WriteAt, lets BuildBitmap turn them into a
 * bitmap, and then copies what follows straight into the pixels. Whether the bitmap pointer is set
 * separates these two phases, and after DetachBitmap both reading and writing fail.
 */
#include "BitmapStream.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <Bitmap.h>

namespace {

uint32 ReadBig32(const unsigned char* bytes)
{
	// The bytes are widened before the shift: as plain ints, a first byte of 128 or more shifted
	// by 24 would not fit.
	return static_cast<uint32>(bytes[0]) << 24 | static_cast<uint32>(bytes[1]) << 16 |
	       static_cast<uint32>(bytes[2]) << 8 | static_cast<uint32>(bytes[3]);
}

void WriteBig32(unsigned char* bytes, uint32 value)
{
	// The shifts run 24, 16, 8, 0, so the value 32 is stored as 0, 0, 0, 32.
	for (int i = 0; i < 4; i++)
		bytes[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

} // namespace

BBitmapStream::BBitmapStream(BBitmap* source) : bitmap(source)
{
	// An invalid bitmap is deleted, since the stream already owns it, and the stream then starts
	// empty as if none was given.
	if (bitmap != nullptr && bitmap->IsValid())
		EncodeHeader();
	else
		bitmap.reset();
}

// Defined here because deleting the bitmap needs its full class, which the header only declares.
BBitmapStream::~BBitmapStream() = default;

void BBitmapStream::EncodeHeader()
{
	BRect bounds = bitmap->Bounds();
	WriteBig32(header, B_TRANSLATOR_BITMAP);
	// The bounds keep their float bit patterns instead of being rounded to integers: a right edge
	// of 31 is stored as 0x41F80000.
	WriteBig32(header + 4, std::bit_cast<uint32>(bounds.left));
	WriteBig32(header + 8, std::bit_cast<uint32>(bounds.top));
	WriteBig32(header + 12, std::bit_cast<uint32>(bounds.right));
	WriteBig32(header + 16, std::bit_cast<uint32>(bounds.bottom));
	WriteBig32(header + 20, static_cast<uint32>(bitmap->BytesPerRow()));
	WriteBig32(header + 24, bitmap->ColorSpace());
	WriteBig32(header + 28, static_cast<uint32>(bitmap->BitsLength()));
	headerBytes = kTranslatorBitmapHeaderSize;
}

status_t BBitmapStream::BuildBitmap()
{
	if (ReadBig32(header) != B_TRANSLATOR_BITMAP)
		return B_BAD_DATA;
	BRect bounds(
	    std::bit_cast<float>(ReadBig32(header + 4)), std::bit_cast<float>(ReadBig32(header + 8)),
	    std::bit_cast<float>(ReadBig32(header + 12)), std::bit_cast<float>(ReadBig32(header + 16)));
	uint32 rowBytes = ReadBig32(header + 20);
	color_space space = static_cast<color_space>(ReadBig32(header + 24));
	uint32 dataSize = ReadBig32(header + 28);
	auto made = std::make_unique<BBitmap>(bounds, space);
	// The pixels that follow must be laid out exactly as the bitmap holds them.
	if (!made->IsValid() || static_cast<uint32>(made->BytesPerRow()) != rowBytes ||
	    static_cast<uint32>(made->BitsLength()) != dataSize)
		return B_BAD_DATA;
	// Set only after every check, so that a refused header leaves the stream without a bitmap and
	// WriteAt in its header phase.
	bitmap = std::move(made);
	return B_OK;
}

ssize_t BBitmapStream::WriteAt(off_t at, const void* buffer, size_t size)
{
	if (buffer == nullptr || at < 0)
		return B_BAD_VALUE;
	if (detached)
		return B_ERROR;
	const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
	size_t written = 0;
	if (bitmap == nullptr) {
		// Only the next header bytes in order build a bitmap.
		if (static_cast<uint64>(at) != headerBytes)
			return B_BAD_VALUE;
		// A single write may span header and pixels. After 20 header bytes, a write of 100 bytes
		// at 20 gives 12 to the header and leaves 88 for the pixels, starting at stream offset 32.
		size_t count = std::min(size, kTranslatorBitmapHeaderSize - headerBytes);
		std::memcpy(header + headerBytes, bytes, count);
		headerBytes += count;
		written = count;
		if (headerBytes < kTranslatorBitmapHeaderSize)
			return static_cast<ssize_t>(written);
		if (status_t status = BuildBitmap()) {
			// Forgetting the refused bytes lets a new header be written from offset 0.
			headerBytes = 0;
			return status;
		}
		at += static_cast<off_t>(count);
	}
	// The header is fixed once the bitmap exists, because its layout was derived from it.
	if (static_cast<uint64>(at) < kTranslatorBitmapHeaderSize)
		return B_NOT_ALLOWED;
	uint64 offset = static_cast<uint64>(at) - kTranslatorBitmapHeaderSize;
	uint64 length = static_cast<uint64>(bitmap->BitsLength());
	if (offset < length) {
		size_t count = static_cast<size_t>(std::min<uint64>(size - written, length - offset));
		std::memcpy(static_cast<unsigned char*>(bitmap->Bits()) + offset, bytes + written, count);
		written += count;
	}
	return static_cast<ssize_t>(written);
}

ssize_t BBitmapStream::ReadAt(off_t at, void* buffer, size_t size)
{
	if (buffer == nullptr || at < 0)
		return B_BAD_VALUE;
	if (bitmap == nullptr || detached)
		return B_ERROR;
	unsigned char* out = static_cast<unsigned char*>(buffer);
	size_t done = 0;
	uint64 offset = static_cast<uint64>(at);
	if (offset < kTranslatorBitmapHeaderSize) {
		size_t count = std::min(size, static_cast<size_t>(kTranslatorBitmapHeaderSize - offset));
		std::memcpy(out, header + offset, count);
		done = count;
		offset += count;
	}
	uint64 length = static_cast<uint64>(bitmap->BitsLength());
	// If the request ended inside the header this wraps to a huge number, but done equals size
	// then and the pixel copy is skipped.
	uint64 pixel = offset - kTranslatorBitmapHeaderSize;
	if (done < size && pixel < length) {
		size_t count = static_cast<size_t>(std::min<uint64>(size - done, length - pixel));
		std::memcpy(out + done, static_cast<const unsigned char*>(bitmap->Bits()) + pixel, count);
		done += count;
	}
	return static_cast<ssize_t>(done);
}

off_t BBitmapStream::Size() const
{
	if (bitmap == nullptr || detached)
		return static_cast<off_t>(headerBytes);
	return static_cast<off_t>(kTranslatorBitmapHeaderSize) + bitmap->BitsLength();
}

off_t BBitmapStream::Seek(off_t offset, uint32 mode)
{
	// An unknown mode gives -1, which the check below refuses together with overflow and negative
	// targets. A target past the end is allowed.
	off_t base = mode == SEEK_SET   ? 0
	             : mode == SEEK_CUR ? position
	             : mode == SEEK_END ? Size()
	                                : -1;
	off_t target;
	if (base < 0 || __builtin_add_overflow(base, offset, &target) || target < 0)
		return B_BAD_VALUE;
	position = target;
	return position;
}

off_t BBitmapStream::Position() const
{
	return position;
}

status_t BBitmapStream::SetSize(off_t size)
{
	// The size follows from the header; only that size is accepted.
	return size == Size() ? B_OK : B_NOT_ALLOWED;
}

status_t BBitmapStream::DetachBitmap(BBitmap** outBitmap)
{
	if (outBitmap == nullptr)
		return B_BAD_VALUE;
	if (bitmap == nullptr || detached)
		return B_ERROR;
	*outBitmap = bitmap.release();
	// Tells a bitmap handed out from one not built yet; without it the null pointer would send
	// WriteAt back to its header phase.
	detached = true;
	return B_OK;
}
