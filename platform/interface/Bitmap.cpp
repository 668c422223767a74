/*
 * Keeps an image's pixels in one zeroed block whose size is worked out and checked in a single
 * place for both constructors. The outcome is a status that Bounds() and SetBits() test first, so
 * a failed bitmap has no bits and zero sizes. Larger renderings, one per scale, belong to the
 * bitmap and are copied with it.
 */
#include "Bitmap.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// Number of pixels from `low` to `high`, edges inclusive, as BRect::IntegerWidth() + 1 counts
// them, or -1 for a span no bitmap can have.
int64 PixelSpan(float low, float high)
{
	if (!std::isfinite(low) || !std::isfinite(high))
		return -1;
	// Subtracting as doubles keeps the difference of two huge floats finite, and the range test
	// precedes the cast. Edges 0 and 99 give 100; 0 and 99.5 give 101.
	double span = std::ceil(static_cast<double>(high) - static_cast<double>(low)) + 1;
	if (span < 1 || span > BBitmap::kMaximumSide)
		return -1;
	return static_cast<int64>(span);
}

} // namespace

BBitmap::BBitmap(BRect bounds, color_space space, bool acceptsViews, bool)
    : fAcceptsViews(acceptsViews)
{
	Allocate(bounds, space);
}

BBitmap::BBitmap(const BBitmap* source, bool acceptsViews, bool) : fAcceptsViews(acceptsViews)
{
	if (source == nullptr || !source->IsValid()) {
		fInitStatus = B_BAD_VALUE;
		return;
	}
	Allocate(source->Bounds(), source->ColorSpace());
	if (IsValid())
		std::memcpy(fBits.get(), source->fBits.get(), fBitsLength);
	for (size_t i = 0; i < fDetailed.size(); i++) {
		if (source->fDetailed[i] != nullptr)
			fDetailed[i] = std::make_unique<BBitmap>(source->fDetailed[i].get());
	}
}

BBitmap::~BBitmap() = default;

void BBitmap::Allocate(BRect bounds, color_space space)
{
	int32 bytesPerPixel = bytes_per_pixel_of(space);
	int64 width = PixelSpan(bounds.left, bounds.right);
	int64 height = PixelSpan(bounds.top, bounds.bottom);
	if (bytesPerPixel == 0 || width < 0 || height < 0) {
		fInitStatus = B_BAD_VALUE;
		return;
	}
	// Rounds up to whole words: 5 pixels of 1 byte take (5 + 3) / 4 * 4 = 8 bytes. The length
	// needs 64 bits, since the largest sides at 4 bytes a pixel exceed an int32.
	int64 bytesPerRow = (width * bytesPerPixel + 3) / 4 * 4;
	int64 length = bytesPerRow * height;
	if (length > kMaximumBytes) {
		fInitStatus = B_NO_MEMORY;
		return;
	}
	fBits.reset(new (std::nothrow) uint8[length]());
	if (!fBits) {
		fInitStatus = B_NO_MEMORY;
		return;
	}
	fColorSpace = space;
	fWidth = static_cast<int32>(width);
	fHeight = static_cast<int32>(height);
	fBytesPerRow = static_cast<int32>(bytesPerRow);
	fBitsLength = static_cast<int32>(length);
	fInitStatus = B_OK;
}

BRect BBitmap::Bounds() const
{
	if (!IsValid())
		return BRect();
	return BRect(0, 0, fWidth - 1, fHeight - 1);
}

void BBitmap::SetBits(const void* data, int32 length, int32 offset, color_space space)
{
	if (!IsValid() || data == nullptr || length <= 0 || offset < 0 || offset >= fBitsLength)
		return;
	bool sameLayout = space == fColorSpace || ((space == B_RGB32 || space == B_RGBA32) &&
	                                           (fColorSpace == B_RGB32 || fColorSpace == B_RGBA32));
	if (!sameLayout)
		return;
	// Data running past the end is cut off; subtracting avoids overflow in offset + length.
	int32 count = min_c(length, fBitsLength - offset);
	std::memcpy(fBits.get() + offset, data, count);
}

bool BBitmap::Lock()
{
	fLock.lock();
	// Counts nested locks. IsLocked() reads it without the mutex, so it cannot tell which thread
	// holds the lock.
	fLockCount++;
	return true;
}

void BBitmap::Unlock()
{
	fLockCount--;
	fLock.unlock();
}

bool BBitmap::IsLocked() const
{
	return fLockCount > 0;
}

void BBitmap::SetDetailedPicture(int32 scale, BBitmap* picture)
{
	// Owned at once, so a picture refused for its scale or size is deleted on return.
	std::unique_ptr<BBitmap> owned(picture);
	if (scale < 2 || scale > 4)
		return;
	bool fits = owned != nullptr && owned->IsValid() && owned->Width() == fWidth * scale &&
	            owned->Height() == fHeight * scale;
	fDetailed[scale - 2] = fits ? std::move(owned) : nullptr;
}

const BBitmap* BBitmap::DetailedPicture(int32 scale) const
{
	if (scale < 2 || scale > 4)
		return nullptr;
	return fDetailed[scale - 2].get();
}
