/*
 * Recognises raw icons purely by how many bytes remain in the stream, and turns their indices into
 * a bitmap through icon_colors. Decode measures the length again, so the stream must stand where
 * it stood for Identify.
 */
#include "IconDecoder.h"

#include <cstring>
#include <memory>

#include <Bitmap.h>
#include <DataIO.h>

#include "IconColors.h"
#include "TranslatorFormats.h"

namespace {

constexpr type_code kIconType = 'ICON';

// The bytes from the stream's position to its end.
off_t RemainingBytes(BPositionIO* source)
{
	off_t size = 0;
	off_t position = source->Position();
	// The -1 for a failure matches no icon size, so SideForSize turns it into 0 and the data is
	// refused.
	if (position < 0 || source->GetSize(&size) != B_OK || size < position)
		return -1;
	return size - position;
}

} // namespace

int32 IconDecoder::SideForSize(off_t size)
{
	if (size == 32 * 32)
		return 32;
	if (size == 16 * 16)
		return 16;
	return 0;
}

bool IconDecoder::Identify(BPositionIO* source, translator_info* info)
{
	if (SideForSize(RemainingBytes(source)) == 0)
		return false;
	info->type = kIconType;
	info->group = B_TRANSLATOR_BITMAP;
	info->quality = 0.3f;
	info->capability = 0.3f;
	std::strncpy(info->name, "Colour-mapped icon", sizeof info->name - 1);
	std::strncpy(info->MIME, "image/x-cmap8-icon", sizeof info->MIME - 1);
	return true;
}

BBitmap* IconDecoder::Decode(BPositionIO* source, const translator_info&)
{
	int32 side = SideForSize(RemainingBytes(source));
	if (side == 0)
		return nullptr;
	// Sized for the larger icon; a small one fills only the first 256 bytes.
	unsigned char indices[32 * 32];
	size_t count = static_cast<size_t>(side) * side;
	size_t done = 0;
	// A read may deliver less than asked, so it is repeated; an end or error before the last index
	// gives up the icon.
	while (done < count) {
		ssize_t read = source->Read(indices + done, count - done);
		if (read <= 0)
			return nullptr;
		done += static_cast<size_t>(read);
	}
	auto bitmap = std::make_unique<BBitmap>(BRect(0, 0, side - 1, side - 1), B_RGB32);
	if (!bitmap->IsValid())
		return nullptr;
	icon_colors::IndicesToPixels(indices, side, bitmap.get());
	return bitmap.release();
}
