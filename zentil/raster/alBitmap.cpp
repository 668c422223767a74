/*
 * Keeps the pixels of a 32-bit image and the basic operations on them: reading, overwriting,
 * blending, clearing and choosing a current colour. Access to a single pixel goes through PixelAt,
 * which gives null outside the image, so such calls are ignored there. The Copy operations replace
 * a pixel, while SetPixel blends onto it and may spread the result to its neighbours. The current
 * colour is held twice, as four channels for blending and as one packed word for copying, and both
 * must change together.
 */
#include "alBitmap.h"

#include <cstring>
#include <new>

#include <List.h>

namespace {

// The channels are listed red first, unlike the blue-first bytes of a pixel in memory.
struct NamedColor {
	unsigned char red;
	unsigned char green;
	unsigned char blue;
	unsigned char alpha;
};

// Indexed by colour code; code 0 has no name.
constexpr NamedColor kNamedColors[] = {
    {0, 0, 0, 0},         {255, 255, 255, 255}, {200, 200, 200, 255}, {128, 128, 128, 255},
    {75, 75, 75, 255},    {0, 0, 0, 255},       {0, 0, 255, 255},     {0, 0, 200, 255},
    {0, 0, 128, 255},     {255, 0, 0, 255},     {200, 0, 0, 255},     {128, 0, 0, 255},
    {0, 255, 0, 255},     {0, 200, 0, 255},     {0, 128, 0, 255},     {255, 255, 0, 255},
    {200, 200, 0, 255},   {128, 128, 0, 255},   {0, 255, 255, 255},   {0, 200, 200, 255},
    {0, 128, 128, 255},   {255, 0, 255, 255},   {200, 0, 200, 255},   {128, 0, 128, 255},
    {255, 200, 255, 255}, {200, 128, 200, 255}, {180, 100, 180, 255}, {200, 150, 0, 255},
    {170, 128, 0, 255},   {128, 90, 0, 255},    {200, 0, 255, 255},   {180, 0, 235, 255},
    {150, 0, 200, 255},   {255, 200, 0, 255},   {255, 180, 0, 255},   {220, 150, 0, 255},
};
// The 36 entries must stay in the order of the colour constants: RED is 10 and picks {200, 0, 0,
// 255}.
constexpr unsigned int kNamedColorCount = sizeof(kNamedColors) / sizeof(kNamedColors[0]);

// Returns false for a level that has no name.
bool AlphaOfLevel(unsigned int level, unsigned char* alpha)
{
	switch (level) {
	case TRANSPARENT:
		*alpha = 0;
		return true;
	case GLASS:
		*alpha = 45;
		return true;
	case HALFTONE:
		*alpha = 128;
		return true;
	case HARDTOSEE:
		*alpha = 210;
		return true;
	case OPAQUE:
		*alpha = 255;
		return true;
	// The caller's alpha stays untouched here, so SetColor keeps the value it had already set.
	default:
		return false;
	}
}

// Shifting instead of copying the word makes the byte order independent of the processor: the
// lowest byte, blue, always comes first and alpha last.
void StoreWord(unsigned char* pixel, uint32 word)
{
	pixel[0] = word & 0xFF;
	pixel[1] = (word >> 8) & 0xFF;
	pixel[2] = (word >> 16) & 0xFF;
	pixel[3] = word >> 24;
}

uint32 LoadWord(const unsigned char* pixel)
{
	return uint32(pixel[0]) | uint32(pixel[1]) << 8 | uint32(pixel[2]) << 16 |
	       uint32(pixel[3]) << 24;
}

// ">> 8" on a signed value rounds toward minus infinity: black on white reaches 0.
int BlendChannel(int below, int drawn, int alpha)
{
	// The product is divided by 256 while alpha ends at 255, so brightening stops one short: white
	// on black at alpha 255 gives 65025 >> 8 = 254.
	return below + (((drawn - below) * alpha) >> 8);
}

} // namespace

alBitmap::alBitmap(int width, int height)
{
	// Allocate releases BitmapData, so the pointer must be null before the first call.
	InitEmpty();
	Allocate(width, height);
}

alBitmap::~alBitmap()
{
	// ClearCache has to run while the list still exists; deleting a BList does not delete the
	// items its pointers refer to.
	delete[] BitmapData;
	ClearCache();
	delete saved_changes;
}

status_t alBitmap::InitCheck() const
{
	return fReadStatus;
}

// For constructors only: it overwrites the pixel and list pointers without releasing them, so on a
// live image both would leak.
void alBitmap::InitEmpty()
{
	fReadStatus = B_OK;
	BitmapWidth = 0;
	BitmapHeight = 0;
	BitmapData = nullptr;
	color_red = 0;
	color_green = 0;
	color_blue = 0;
	color_alpha = 0;
	color_data = 0;
	originx = 0;
	originy = 0;
	Aliasing = false;
	save_changes = false;
	max_saveable_changes = 0;
	saved_changes = new BList;
}

// A negative size makes an empty image rather than an allocation of a wrapped-around size. The
// pixels start cleared to 0 so that an image never shows leftover memory.
void alBitmap::Allocate(int64 width, int64 height)
{
	if (width < 0)
		width = 0;
	if (height < 0)
		height = 0;
	// Both factors are non-negative by now. Without the checks a product that wraps would give a
	// small block for a large claimed size.
	size_t bytes = 0;
	if (__builtin_mul_overflow(static_cast<size_t>(width), static_cast<size_t>(height), &bytes) ||
	    __builtin_mul_overflow(bytes, size_t(4), &bytes))
		throw std::bad_alloc();
	// The new block is obtained before the old one is released, so an image whose allocation
	// throws keeps its pixels and size.
	unsigned char* pixels = new unsigned char[bytes]();
	delete[] BitmapData;
	BitmapData = pixels;
	BitmapWidth = static_cast<int32>(width);
	BitmapHeight = static_cast<int32>(height);
}

unsigned char* alBitmap::PixelAt(int x, int y)
{
	if (x < 0 || y < 0 || x >= BitmapWidth || y >= BitmapHeight || BitmapData == nullptr)
		return nullptr;
	// Widening before the product keeps large images from overflowing an int. In an image 100
	// wide, pixel (3, 2) starts at byte (3 + 200) * 4 = 812.
	return BitmapData + (static_cast<size_t>(x) + static_cast<size_t>(y) * BitmapWidth) * 4;
}

unsigned int alBitmap::Unify(unsigned char red, unsigned char green, unsigned char blue,
                             unsigned char alpha)
{
	// Opaque red gives 0xFFFF0000, which StoreWord lays out as the bytes 0, 0, 255, 255. The casts
	// matter for alpha, whose top bit would otherwise be shifted into the sign of an int.
	return uint32(alpha) << 24 | uint32(red) << 16 | uint32(green) << 8 | uint32(blue);
}

void alBitmap::CopyPixel(int x, int y, unsigned char red, unsigned char green, unsigned char blue,
                         unsigned char alpha)
{
	unsigned char* pixel = PixelAt(x, y);
	if (pixel == nullptr)
		return;
	pixel[0] = blue;
	pixel[1] = green;
	pixel[2] = red;
	pixel[3] = alpha;
}

void alBitmap::CopyPixel(int x, int y, unsigned int data)
{
	unsigned char* pixel = PixelAt(x, y);
	if (pixel != nullptr)
		StoreWord(pixel, data);
}

void alBitmap::CopyPixel(int x, int y)
{
	CopyPixel(x, y, color_data);
}

// The colour moves toward the drawn one by alpha alone; the alpha already in the pixel has no say
// in the mix. The alphas add up and stop at 255, so 200 and 100 give 255.
void alBitmap::Blend(int x, int y, int red, int green, int blue, int alpha)
{
	unsigned char* pixel = PixelAt(x, y);
	if (pixel == nullptr)
		return;
	pixel[0] = BlendChannel(pixel[0], blue, alpha);
	pixel[1] = BlendChannel(pixel[1], green, alpha);
	pixel[2] = BlendChannel(pixel[2], red, alpha);
	int newAlpha = pixel[3] + alpha;
	pixel[3] = newAlpha > 255 ? 255 : newAlpha;
}

// The pixel's new colour is blended onto its 3 × 3 block, the pixel itself included.
void alBitmap::Spread(int x, int y, int weightDivisor)
{
	// There is no null check here: the caller must have made sure that the pixel lies inside. Its
	// values are read before the loop because the loop changes this pixel too.
	unsigned char* pixel = PixelAt(x, y);
	int blue = pixel[0];
	int green = pixel[1];
	int red = pixel[2];
	// The division drops the remainder: alpha 255 gives 31 with divisor 8 and 127 with divisor 2.
	// A weight of 0 changes nothing.
	int weight = pixel[3] / weightDivisor;
	for (int dy = -1; dy <= 1; dy++) {
		for (int dx = -1; dx <= 1; dx++) {
			int64 spreadX = int64(x) + dx;
			int64 spreadY = int64(y) + dy;
			if (spreadX >= 0 && spreadX < BitmapWidth && spreadY >= 0 && spreadY < BitmapHeight)
				Blend(int(spreadX), int(spreadY), red, green, blue, weight);
		}
	}
}

void alBitmap::SetPixel(int x, int y, unsigned char red, unsigned char green, unsigned char blue,
                        unsigned char alpha)
{
	// Spread relies on this check, since it uses the pixel without testing it.
	if (PixelAt(x, y) == nullptr)
		return;
	Blend(x, y, red, green, blue, alpha);
	if (Aliasing)
		Spread(x, y, 8);
}

void alBitmap::SetPixel(int x, int y)
{
	if (PixelAt(x, y) == nullptr)
		return;
	// The spread below starts from the blended pixel, not from the pure current colour, and its
	// divisor of 2 makes it about four times as strong as in the form with explicit channels.
	Blend(x, y, color_red, color_green, color_blue, color_alpha);
	if (Aliasing)
		Spread(x, y, 2);
}

void alBitmap::GetPixel(int x, int y, unsigned char* red, unsigned char* green, unsigned char* blue,
                        unsigned char* alpha)
{
	unsigned char* pixel = PixelAt(x, y);
	// Outside the image the outputs are left as they were, so a caller that needs defaults must
	// set them first.
	if (pixel == nullptr)
		return;
	if (blue != nullptr)
		*blue = pixel[0];
	if (green != nullptr)
		*green = pixel[1];
	if (red != nullptr)
		*red = pixel[2];
	if (alpha != nullptr)
		*alpha = pixel[3];
}

unsigned int alBitmap::GetPixel(int x, int y)
{
	unsigned char* pixel = PixelAt(x, y);
	// The 0 for a position outside looks the same as a transparent black pixel inside.
	return pixel == nullptr ? 0 : LoadWord(pixel);
}

void alBitmap::GetAlpha(int x, int y, unsigned char* alpha)
{
	unsigned char* pixel = PixelAt(x, y);
	if (pixel != nullptr && alpha != nullptr)
		*alpha = pixel[3];
}

void alBitmap::CopyAlpha(int x, int y, unsigned char alpha)
{
	unsigned char* pixel = PixelAt(x, y);
	if (pixel != nullptr)
		pixel[3] = alpha;
}

void alBitmap::SetAlpha(int x, int y, unsigned char alpha)
{
	unsigned char* pixel = PixelAt(x, y);
	if (pixel == nullptr)
		return;
	// Adds to the alpha instead of replacing it, so it can only raise it; CopyAlpha is the one
	// that can lower it.
	int sum = pixel[3] + alpha;
	pixel[3] = sum > 255 ? 255 : sum;
}

bool alBitmap::IsAntiAliasing()
{
	return Aliasing;
}

void alBitmap::SetAntiAliasing(bool alias)
{
	Aliasing = alias;
}

int alBitmap::GetWidth()
{
	return BitmapWidth;
}

int alBitmap::GetHeight()
{
	return BitmapHeight;
}

void* alBitmap::Bits()
{
	// The image still owns this memory, and the pointer goes stale once Allocate or SetBits
	// replaces the pixels.
	return BitmapData;
}

// Without memory there are no pixels, whatever size is claimed.
void alBitmap::SetBits(void* RGB32Data, int width, int height)
{
	// The own memory handed back is a new shape of the same pixels, as long as they fill it.
	if (RGB32Data != nullptr && RGB32Data == BitmapData) {
		// A 4 × 6 image can become 8 × 3, but not 5 × 5, which needs 25 pixels of 24. Room is
		// judged by the current size, so after a change to 3 × 5 it cannot go back to 4 × 6.
		if (width > 0 && height > 0 && int64(width) * height <= int64(BitmapWidth) * BitmapHeight) {
			BitmapWidth = width;
			BitmapHeight = height;
		}
		// Going on would delete the very block that was handed in.
		return;
	}
	delete[] BitmapData;
	BitmapData = static_cast<unsigned char*>(RGB32Data);
	// Memory given with a size of zero or less is still owned and released later, but no position
	// in it counts as inside.
	bool empty = BitmapData == nullptr || width <= 0 || height <= 0;
	BitmapWidth = empty ? 0 : width;
	BitmapHeight = empty ? 0 : height;
}

void alBitmap::HLine(int x1, int y, int x2)
{
	if (y < 0 || y >= BitmapHeight)
		return;
	// Columns outside the image would be skipped by SetPixel one by one; a run reaching far
	// beyond the image must not cost time in proportion to its length.
	int64 from = x1 < x2 ? x1 : x2;
	int64 to = x1 < x2 ? x2 : x1;
	if (from < 0)
		from = 0;
	if (to >= BitmapWidth)
		to = int64(BitmapWidth) - 1;
	// Both ends are included. In an image 100 wide, a run from 150 to -20 draws columns 0 to 99,
	// and one from 120 to 150 has its end clipped to 99, below its start, and draws nothing.
	for (int64 x = from; x <= to; x++)
		SetPixel(int(x), y);
}

void alBitmap::ClearBitmap()
{
	// Opaque white, unlike the transparent black that a new image starts with.
	ClearBitmap(0xFFFFFFFFu);
}

void alBitmap::ClearBitmap(unsigned int dat)
{
	if (BitmapData == nullptr)
		return;
	// The words go straight into memory, so an overridden CopyPixel takes no part in clearing.
	size_t count = static_cast<size_t>(BitmapWidth) * static_cast<size_t>(BitmapHeight);
	for (size_t i = 0; i < count; i++)
		StoreWord(BitmapData + i * 4, dat);
}

void alBitmap::ClearBitmap(unsigned char red, unsigned char green, unsigned char blue,
                           unsigned char alpha)
{
	ClearBitmap(Unify(red, green, blue, alpha));
}

void alBitmap::MakeBitmapAlpha(unsigned int alpha)
{
	if (BitmapData == nullptr)
		return;
	size_t count = static_cast<size_t>(BitmapWidth) * static_cast<size_t>(BitmapHeight);
	// Only the low byte counts, and the colour bytes stay as they are.
	for (size_t i = 0; i < count; i++)
		BitmapData[i * 4 + 3] = alpha & 0xFF;
}

void alBitmap::SetColor(unsigned char red, unsigned char green, unsigned char blue,
                        unsigned char alpha)
{
	color_red = red;
	color_green = green;
	color_blue = blue;
	color_alpha = alpha;
	color_data = Unify(red, green, blue, alpha);
}

void alBitmap::SetColor(unsigned int color_code)
{
	unsigned int colour = color_code & 0xFF;
	unsigned int level = color_code & 0xFF00;
	// A code without a level means opaque, so code 0 ends as opaque black although its table entry
	// has alpha 0.
	if (level == 0)
		level = OPAQUE;
	// An unknown colour keeps the current channels, and only the level takes effect.
	if (colour < kNamedColorCount) {
		const NamedColor& named = kNamedColors[colour];
		SetColor(named.red, named.green, named.blue, named.alpha);
	}
	// The level must follow the colour, whose table entry has just set the alpha. RED + GLASS is
	// 0x30A: entry 10 gives 200, 0, 0, then the level gives 45.
	AlphaOfLevel(level, &color_alpha);
	// Packed again because the alpha may have changed since the call above; for RED + GLASS the
	// word is 0x2DC80000.
	color_data = Unify(color_red, color_green, color_blue, color_alpha);
}

void alBitmap::GetColor(unsigned char* red, unsigned char* green, unsigned char* blue,
                        unsigned char* alpha)
{
	if (red != nullptr)
		*red = color_red;
	if (green != nullptr)
		*green = color_green;
	if (blue != nullptr)
		*blue = color_blue;
	if (alpha != nullptr)
		*alpha = color_alpha;
}
