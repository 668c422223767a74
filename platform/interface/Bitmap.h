#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include <GraphicsDefs.h>
#include <Rect.h>

// An image in memory. B_RGB32 and B_RGBA32 pixels are the bytes blue, green, red, alpha, and a
// row is width × 4 bytes; other colour spaces pad their rows to whole 4-byte words. A size that
// cannot be sensibly held gives a bitmap whose InitCheck() is an error and whose Bits() is null.
class BBitmap {
public:
	BBitmap(BRect bounds, color_space space, bool acceptsViews = false,
	        bool needsContiguous = false);
	BBitmap(const BBitmap* source, bool acceptsViews = false, bool needsContiguous = false);
	BBitmap(const BBitmap&) = delete;
	BBitmap& operator=(const BBitmap&) = delete;
	virtual ~BBitmap();

	status_t InitCheck() const { return fInitStatus; }
	bool IsValid() const { return fInitStatus == B_OK; }

	// Always (0, 0, width − 1, height − 1), whatever the left top given to the constructor.
	BRect Bounds() const;
	void* Bits() const { return fBits.get(); }
	int32 BitsLength() const { return fBitsLength; }
	int32 BytesPerRow() const { return fBytesPerRow; }
	color_space ColorSpace() const { return fColorSpace; }
	int32 Width() const { return fWidth; }
	int32 Height() const { return fHeight; }
	bool AcceptsViews() const { return fAcceptsViews; }

	// Copies `length` bytes of `space` data to the byte `offset` of the bits. Only data in the
	// bitmap's own colour space, or B_RGB32 into B_RGBA32 and back, is taken.
	void SetBits(const void* data, int32 length, int32 offset, color_space space);

	// The same image drawn for a high-density screen, `scale` (2 … 4) times as wide and tall;
	// drawing the bitmap at that scale takes its pixels. The bitmap owns it; a picture of any
	// other size or a null one removes the one held.
	void SetDetailedPicture(int32 scale, BBitmap* picture);
	const BBitmap* DetailedPicture(int32 scale) const;

	bool Lock();
	void Unlock();
	bool IsLocked() const;

	// The largest side and the most bytes a bitmap may have.
	static constexpr int32 kMaximumSide = 32768;
	static constexpr int64 kMaximumBytes = int64(256) << 20;

private:
	void Allocate(BRect bounds, color_space space);

	status_t fInitStatus = B_NO_INIT;
	color_space fColorSpace = B_NO_COLOR_SPACE;
	int32 fWidth = 0;
	int32 fHeight = 0;
	int32 fBytesPerRow = 0;
	int32 fBitsLength = 0;
	std::unique_ptr<uint8[]> fBits;
	bool fAcceptsViews = false;
	std::array<std::unique_ptr<BBitmap>, 3> fDetailed; // for the scales 2, 3 and 4
	std::recursive_mutex fLock;
	std::atomic<int32> fLockCount = 0;
};
