#pragma once

#include <sys/types.h>

#include <BitmapDecoder.h>

// Raw 8-bit colour-mapped icons: 32 × 32 or 16 × 16 indices into the icons' colour map, one byte
// per pixel, row by row, nothing else. Having no signature, they are known by their exact size
// alone, so the roster asks this decoder last.
class IconDecoder : public BitmapDecoder {
public:
	bool Identify(BPositionIO* source, translator_info* info) override;
	BBitmap* Decode(BPositionIO* source, const translator_info& info) override;

	// The side of the square icon that many bytes make, or 0.
	static int32 SideForSize(off_t size);
};
