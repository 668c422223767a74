#pragma once

#include <SupportDefs.h>

class BBitmap;
class BPositionIO;
class BTranslatorRoster;
struct entry_ref;

// Shortcuts over the translator roster.
class BTranslationUtils {
public:
	// A new bitmap from the image data in the stream, from its position on; null when no
	// translator recognises it. Without a roster the default one is used. The caller owns it.
	static BBitmap* GetBitmap(BPositionIO* stream, BTranslatorRoster* roster = nullptr);
	static BBitmap* GetBitmap(const entry_ref* ref, BTranslatorRoster* roster = nullptr);
	static BBitmap* GetBitmapFile(const char* path, BTranslatorRoster* roster = nullptr);

private:
	BTranslationUtils() = delete;
};
