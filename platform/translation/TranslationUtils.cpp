/*
 * Opens the source where needed and passes it to the roster's DecodeBitmap. The file overloads end
 * in the stream one, and each failure comes back as null.
 */
#include "TranslationUtils.h"

#include <Bitmap.h>
#include <EntryRef.h>
#include <File.h>

#include "TranslatorRoster.h"

BBitmap* BTranslationUtils::GetBitmap(BPositionIO* stream, BTranslatorRoster* roster)
{
	if (stream == nullptr)
		return nullptr;
	if (roster == nullptr)
		roster = BTranslatorRoster::Default();
	// Required by DecodeBitmap but dropped here, so callers cannot tell an unknown format from
	// damaged data.
	status_t status = B_OK;
	return roster->DecodeBitmap(stream, nullptr, &status);
}

BBitmap* BTranslationUtils::GetBitmap(const entry_ref* ref, BTranslatorRoster* roster)
{
	if (ref == nullptr)
		return nullptr;
	BFile file(ref, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return nullptr;
	return GetBitmap(&file, roster);
}

BBitmap* BTranslationUtils::GetBitmapFile(const char* path, BTranslatorRoster* roster)
{
	if (path == nullptr)
		return nullptr;
	BFile file(path, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return nullptr;
	return GetBitmap(&file, roster);
}
