#pragma once

#include <BitmapDecoder.h>

// The formats the system's image library knows (PNG, BMP, JPEG, GIF and more), recognised by
// their signatures and decoded by that library.
class ImageLibraryDecoder : public BitmapDecoder {
public:
	bool Identify(BPositionIO* source, translator_info* info) override;
	BBitmap* Decode(BPositionIO* source, const translator_info& info) override;
};
