/*
 * Picks a decoder for a stream and produces a bitmap or its interchange form. Identify asks the
 * decoders in order and stores the id of the one that accepts; DecodeBitmap uses that id to find
 * the decoder again. Translate builds on DecodeBitmap and copies the result to the destination
 * through a BBitmapStream.
 */
#include "TranslatorRoster.h"

#include <cstring>

#include <Bitmap.h>
#include <DataIO.h>

#include "BitmapDecoder.h"
#include "BitmapStream.h"
#include "IconDecoder.h"
#include "ImageLibraryDecoder.h"

namespace {

// Translator ids count from 1, in the order the roster asks the decoders.
translator_id IdOf(size_t index)
{
	return static_cast<translator_id>(index + 1);
}

} // namespace

BTranslatorRoster::BTranslatorRoster()
{
	// The order matters twice: it sets the ids, and it lets formats with a signature win over
	// icons, which are known by size alone.
	decoders.push_back(std::make_unique<ImageLibraryDecoder>());
	decoders.push_back(std::make_unique<IconDecoder>());
}

BTranslatorRoster::~BTranslatorRoster() = default;

BTranslatorRoster* BTranslatorRoster::Default()
{
	// Never deleted, so it can still be used while other static objects are destroyed at exit.
	static BTranslatorRoster* roster = new BTranslatorRoster();
	return roster;
}

status_t BTranslatorRoster::Identify(BPositionIO* source, BMessage*, translator_info* info, uint32,
                                     const char*, uint32 wantType)
{
	if (source == nullptr || info == nullptr)
		return B_BAD_VALUE;
	if (wantType != B_TRANSLATOR_ANY_TYPE && wantType != B_TRANSLATOR_BITMAP)
		return B_NO_TRANSLATOR;
	off_t start = source->Position();
	for (size_t i = 0; i < decoders.size(); i++) {
		translator_info found;
		std::memset(&found, 0, sizeof found);
		bool recognised = decoders[i]->Identify(source, &found);
		// Rewound after each decoder, whether it accepted or not, so that the next one, or a later
		// Decode, starts at the same byte.
		source->Seek(start, SEEK_SET);
		if (recognised) {
			// Decoders do not know their place in the roster, so the id is filled in here.
			found.translator = IdOf(i);
			*info = found;
			return B_OK;
		}
	}
	return B_NO_TRANSLATOR;
}

BBitmap* BTranslatorRoster::DecodeBitmap(BPositionIO* source, const translator_info* info,
                                         status_t* status)
{
	translator_info identified;
	if (info == nullptr) {
		*status = Identify(source, nullptr, &identified);
		if (*status != B_OK)
			return nullptr;
		info = &identified;
	}
	// Ids start at 1, so with two decoders 1 and 2 pass, while 0 and 3 are refused before they can
	// index the vector.
	if (info->translator < 1 || info->translator > decoders.size()) {
		*status = B_NO_TRANSLATOR;
		return nullptr;
	}
	// Decoding starts at the stream's current position; a caller passing its own info must have
	// the stream at the start of the data.
	BBitmap* bitmap = decoders[info->translator - 1]->Decode(source, *info);
	*status = bitmap != nullptr ? B_OK : B_ILLEGAL_DATA;
	return bitmap;
}

status_t BTranslatorRoster::Translate(BPositionIO* source, const translator_info* info, BMessage*,
                                      BPositionIO* destination, uint32 wantType, uint32,
                                      const char*)
{
	if (source == nullptr || destination == nullptr)
		return B_BAD_VALUE;
	if (wantType != B_TRANSLATOR_ANY_TYPE && wantType != B_TRANSLATOR_BITMAP)
		return B_NO_TRANSLATOR;
	status_t status = B_OK;
	std::unique_ptr<BBitmap> bitmap(DecodeBitmap(source, info, &status));
	if (bitmap == nullptr)
		return status;

	// Written as the interchange form, so any stream takes it, not only a bitmap stream.
	BBitmapStream form(bitmap.release());
	char buffer[4096];
	// Reads at explicit offsets until nothing is left. A 32 × 32 icon has 32 + 4096 bytes, so it
	// goes out as 4096 bytes, then 32, and the next read returns 0.
	for (off_t at = 0;;) {
		ssize_t read = form.ReadAt(at, buffer, sizeof buffer);
		if (read < 0)
			return static_cast<status_t>(read);
		if (read == 0)
			return B_OK;
		ssize_t written = destination->Write(buffer, static_cast<size_t>(read));
		if (written < 0)
			return static_cast<status_t>(written);
		// A short write is not retried but ends the translation, and what was already written
		// stays in the destination.
		if (written != read)
			return B_IO_ERROR;
		at += read;
	}
}
