#pragma once

#include <memory>

#include <DataIO.h>
#include <TranslatorFormats.h>

class BBitmap;

// A bitmap seen as a stream in the B_TRANSLATOR_BITMAP form: writing a header and pixels builds
// the bitmap, reading gives them back. The stream owns its bitmap until DetachBitmap.
class BBitmapStream : public BPositionIO {
public:
	// With a bitmap the stream reads it; the stream takes ownership.
	BBitmapStream(BBitmap* bitmap = nullptr);
	~BBitmapStream() override;

	ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
	// The header is checked once it is complete; a header no bitmap can follow is refused with
	// B_BAD_DATA, and bytes past the pixels are not taken.
	ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
	off_t Seek(off_t position, uint32 mode) override;
	off_t Position() const override;
	status_t SetSize(off_t size) override;
	off_t Size() const;

	// Hands the bitmap to the caller; B_ERROR when there is none yet or it was handed out.
	status_t DetachBitmap(BBitmap** outBitmap);

private:
	status_t BuildBitmap();
	void EncodeHeader();

	std::unique_ptr<BBitmap> bitmap;
	unsigned char header[kTranslatorBitmapHeaderSize] = {};
	size_t headerBytes = 0;
	bool detached = false;
	off_t position = 0;
};
