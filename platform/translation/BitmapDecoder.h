#pragma once

#include <TranslationDefs.h>

class BBitmap;
class BPositionIO;

// One family of image formats the roster can turn into bitmaps; internal to the translation kit.
class BitmapDecoder {
public:
	virtual ~BitmapDecoder() = default;

	// Whether the data from the stream's position on is of this family; fills the type, name
	// and MIME of info. The stream's position is where it was afterwards.
	virtual bool Identify(BPositionIO* source, translator_info* info) = 0;
	// A new B_RGB32 bitmap of the data identified as info, or null.
	virtual BBitmap* Decode(BPositionIO* source, const translator_info& info) = 0;
};
