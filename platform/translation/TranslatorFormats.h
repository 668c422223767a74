#pragma once

#include <GraphicsDefs.h>
#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>

// The interchange formats translators produce and take.
enum : uint32 {
	B_TRANSLATOR_ANY_TYPE = 0,
	B_TRANSLATOR_BITMAP = 'bits',
};

// The header of the B_TRANSLATOR_BITMAP stream form, followed by dataSize bytes of pixels. In a
// stream every field is big-endian, the bounds as four IEEE floats.
struct TranslatorBitmap {
	uint32 magic; // B_TRANSLATOR_BITMAP
	BRect bounds;
	uint32 rowBytes;
	color_space colors;
	uint32 dataSize;
};

// The size of that header in a stream.
constexpr size_t kTranslatorBitmapHeaderSize = 32;
