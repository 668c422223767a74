#pragma once

#include <memory>
#include <vector>

#include <TranslationDefs.h>
#include <TranslatorFormats.h>

class BBitmap;
class BMessage;
class BPositionIO;
class BitmapDecoder;

// The translators of the process. Image data is recognised and decoded by the system's image
// library; raw colour-mapped icons by a translator of the platform's own.
class BTranslatorRoster {
public:
	BTranslatorRoster();
	virtual ~BTranslatorRoster();

	BTranslatorRoster(const BTranslatorRoster&) = delete;
	BTranslatorRoster& operator=(const BTranslatorRoster&) = delete;

	// The roster every caller shares; it lives as long as the process.
	static BTranslatorRoster* Default();

	// Which translator takes the data from the stream's position on; B_NO_TRANSLATOR when none
	// does. The stream's position is kept. The hints and the extension are accepted and unused.
	status_t Identify(BPositionIO* source, BMessage* ioExtension, translator_info* info,
	                  uint32 hintType = 0, const char* hintMIME = nullptr, uint32 wantType = 0);

	// Turns the source into wantType (B_TRANSLATOR_BITMAP, or 0 for it) written to destination.
	// Without info the translator is found by Identify. B_NO_TRANSLATOR when nothing takes the
	// data, B_ILLEGAL_DATA when it cannot be decoded, or the destination's write error.
	status_t Translate(BPositionIO* source, const translator_info* info, BMessage* ioExtension,
	                   BPositionIO* destination, uint32 wantType, uint32 hintType = 0,
	                   const char* hintMIME = nullptr);

	// The source decoded straight into a new bitmap, for the kit's own utilities; null on failure.
	BBitmap* DecodeBitmap(BPositionIO* source, const translator_info* info, status_t* status);

private:
	std::vector<std::unique_ptr<BitmapDecoder>> decoders;
};
