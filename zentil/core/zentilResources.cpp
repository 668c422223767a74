// Bitmaps from the application's resources and from image files, through the translation kit.
#include "zentil.h"

#include <memory>

#include <BitmapStream.h>
#include <File.h>
#include <TranslationUtils.h>
#include <TranslatorRoster.h>

#include "alResourceFile.h"

BBitmap* zentil::GetResourceBitmap(const char* file, int32 type, int32 ID)
{
	std::unique_ptr<alResourceFile> resource(new alResourceFile(file, type, ID));
	// A size of 0 covers a file that cannot be read, a missing resource and a failed area alike,
	// so the translators are not asked for nothing.
	if (resource->size == 0)
		return nullptr;
	return BTranslationUtils::GetBitmap(resource.get(), BTranslatorRoster::Default());
}

BBitmap* zentil::FetchBitmap(const char* filename)
{
	BFile file(filename, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return nullptr;
	BBitmapStream stream;
	if (BTranslatorRoster::Default()->Translate(&file, nullptr, nullptr, &stream,
	                                            B_TRANSLATOR_BITMAP) < B_OK)
		return nullptr;
	BBitmap* bitmap = nullptr;
	// Takes the bitmap out of the stream, whose destructor would otherwise delete it; from here on
	// it belongs to the caller.
	stream.DetachBitmap(&bitmap);
	return bitmap;
}
