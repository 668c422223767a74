/*
 * Recognises and decodes common image formats with SDL_image, reading through an SDL wrapper
 * around the caller's stream. Identify tries the format table in order and reports the first
 * match. Decode finds the same row again by its type code, loads the picture, converts it to the
 * byte order of the bitmap and copies it row by row.
 */
#include "ImageLibraryDecoder.h"

#include <cstring>
#include <memory>

#include <SDL_image.h>

#include <Bitmap.h>
#include <DataIO.h>

#include "StreamRWops.h"
#include "TranslatorFormats.h"

namespace {

// Ties the library's test for a format to the description reported for it; Decode needs the type
// codes to be distinct.
struct Format {
	int (*recognise)(SDL_RWops*);
	type_code type;
	const char* libraryName; // the image library's name for the format
	const char* name;
	const char* mime;
};

const Format kFormats[] = {
    {IMG_isPNG, 'PNG ', "PNG", "PNG image", "image/png"},
    {IMG_isBMP, 'BMP ', "BMP", "BMP image", "image/bmp"},
    {IMG_isJPG, 'JPEG', "JPG", "JPEG image", "image/jpeg"},
    {IMG_isGIF, 'GIF ', "GIF", "GIF image", "image/gif"},
    {IMG_isTIF, 'TIFF', "TIF", "TIFF image", "image/tiff"},
    {IMG_isWEBP, 'WEBP', "WEBP", "WebP image", "image/webp"},
    {IMG_isQOI, 'QOI ', "QOI", "QOI image", "image/qoi"},
    {IMG_isPNM, 'PPM ', "PNM", "Portable anymap image", "image/x-portable-anymap"},
    {IMG_isPCX, 'PCX ', "PCX", "PCX image", "image/x-pcx"},
    {IMG_isICO, 'ICO ', "ICO", "Windows icon", "image/vnd.microsoft.icon"},
    {IMG_isCUR, 'CUR ', "CUR", "Windows cursor", "image/x-win-bitmap"},
};

// Closing releases the SDL wrapper only, so the caller's stream stays open on each way out.
struct RWopsCloser {
	void operator()(SDL_RWops* context) const { SDL_RWclose(context); }
};
struct SurfaceFreer {
	void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// Cuts text that is too long and always ends it with a zero; the capacity must be at least 1.
void CopyText(char* target, size_t capacity, const char* text)
{
	std::strncpy(target, text, capacity - 1);
	target[capacity - 1] = '\0';
}

} // namespace

bool ImageLibraryDecoder::Identify(BPositionIO* source, translator_info* info)
{
	std::unique_ptr<SDL_RWops, RWopsCloser> context(OpenStreamRWops(source));
	if (context == nullptr)
		return false;
	// The library's tests put the stream back where they found it, so each one sees the same first
	// bytes.
	for (const Format& format : kFormats) {
		if (!format.recognise(context.get()))
			continue;
		info->type = format.type;
		info->group = B_TRANSLATOR_BITMAP;
		info->quality = 0.8f;
		info->capability = 0.8f;
		CopyText(info->name, sizeof info->name, format.name);
		CopyText(info->MIME, sizeof info->MIME, format.mime);
		return true;
	}
	return false;
}

BBitmap* ImageLibraryDecoder::Decode(BPositionIO* source, const translator_info& info)
{
	const Format* format = nullptr;
	for (const Format& candidate : kFormats) {
		if (candidate.type == info.type)
			format = &candidate;
	}
	std::unique_ptr<SDL_RWops, RWopsCloser> context(OpenStreamRWops(source));
	if (format == nullptr || context == nullptr)
		return nullptr;
	// The 0 tells the library not to close the context, which the unique_ptr above closes; a 1
	// would close it twice.
	std::unique_ptr<SDL_Surface, SurfaceFreer> decoded(
	    IMG_LoadTyped_RW(context.get(), 0, format->libraryName));
	if (decoded == nullptr)
		return nullptr;
	// Blue, green, red, alpha in memory: the byte order of B_RGB32.
	std::unique_ptr<SDL_Surface, SurfaceFreer> converted(
	    SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_BGRA32, 0));
	if (converted == nullptr || converted->w <= 0 || converted->h <= 0)
		return nullptr;
	// The edges of a BRect are inclusive, so a picture 640 pixels wide spans 0 to 639.
	auto bitmap =
	    std::make_unique<BBitmap>(BRect(0, 0, converted->w - 1, converted->h - 1), B_RGB32);
	if (!bitmap->IsValid())
		return nullptr;
	// Only the pixels of a row are copied, because the surface's pitch and the bitmap's
	// BytesPerRow may be padded differently.
	size_t rowLength = static_cast<size_t>(converted->w) * 4;
	// Some surfaces have valid pixel memory only while they are locked.
	if (SDL_MUSTLOCK(converted.get()))
		SDL_LockSurface(converted.get());
	for (int row = 0; row < converted->h; row++) {
		std::memcpy(static_cast<unsigned char*>(bitmap->Bits()) +
		                static_cast<size_t>(row) * bitmap->BytesPerRow(),
		            static_cast<const unsigned char*>(converted->pixels) +
		                static_cast<size_t>(row) * converted->pitch,
		            rowLength);
	}
	if (SDL_MUSTLOCK(converted.get()))
		SDL_UnlockSurface(converted.get());
	return bitmap.release();
}
