// Bitmaps from the application's resources and from image files, through the translation kit.
#include "zentil.h"

#include <memory>

#include <Bitmap.h>
#include <BitmapStream.h>
#include <File.h>
#include <TranslationUtils.h>
#include <TranslatorRoster.h>

#include "alResourceFile.h"

namespace {

BBitmap* DecodeResource(const char* file, int32 type, int32 ID)
{
	std::unique_ptr<alResourceFile> resource(new alResourceFile(file, type, ID));
	if (resource->size == 0)
		return nullptr;
	return BTranslationUtils::GetBitmap(resource.get(), BTranslatorRoster::Default());
}

// The same picture drawn for a screen of `scale` device pixels per unit is the resource of the
// same type whose id is larger by 1000 times the scale.
constexpr int32 kDetailedIdStep = 1000;
constexpr int32 kLargestScale = 4;

} // namespace

BBitmap* zentil::GetResourceBitmap(const char* file, int32 type, int32 ID)
{
	BBitmap* bitmap = DecodeResource(file, type, ID);
	if (bitmap == nullptr || ID <= 0 || ID >= kDetailedIdStep)
		return bitmap;
	for (int32 scale = 2; scale <= kLargestScale; scale++) {
		if (BBitmap* detailed = DecodeResource(file, type, ID + kDetailedIdStep * scale))
			bitmap->SetDetailedPicture(scale, detailed);
	}
	return bitmap;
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
