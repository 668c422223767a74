#pragma once

// Colours, colour spaces, drawing modes and patterns of the interface kit.

#include <SupportDefs.h>

struct rgb_color {
	uint8 red;
	uint8 green;
	uint8 blue;
	uint8 alpha;

	constexpr rgb_color& set_to(uint8 r, uint8 g, uint8 b, uint8 a = 255)
	{
		red = r;
		green = g;
		blue = b;
		alpha = a;
		return *this;
	}
	constexpr bool operator==(const rgb_color& other) const
	{
		return red == other.red && green == other.green && blue == other.blue &&
		       alpha == other.alpha;
	}
	constexpr bool operator!=(const rgb_color& other) const { return !(*this == other); }
};

constexpr rgb_color make_color(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255)
{
	return rgb_color{red, green, blue, alpha};
}

// As a view colour this value means "leave the background alone"; as a pixel of a B_RGB32 bitmap
// drawn in B_OP_OVER it means "skip this pixel".
constexpr rgb_color B_TRANSPARENT_32_BIT = {0x77, 0x74, 0x77, 0x00};
constexpr rgb_color B_TRANSPARENT_COLOR = B_TRANSPARENT_32_BIT;
constexpr uint8 B_TRANSPARENT_8_BIT = 0xff;
constexpr uint8 B_TRANSPARENT_MAGIC_CMAP8 = 0xff;

enum color_space : uint32 {
	B_NO_COLOR_SPACE = 0x0000,
	B_GRAY1 = 0x0001,
	B_GRAY8 = 0x0002,
	B_CMAP8 = 0x0004,
	B_RGB15 = 0x0010,
	B_RGB16 = 0x0005,
	B_RGB24 = 0x0003,
	B_RGB32 = 0x0008,
	B_RGBA15 = 0x2010,
	B_RGBA32 = 0x2008,
	B_RGB24_BIG = 0x1003,
	B_RGB32_BIG = 0x1008,
	B_RGBA32_BIG = 0x3008,
};

enum drawing_mode : uint32 {
	B_OP_COPY,
	B_OP_OVER,
	B_OP_ERASE,
	B_OP_INVERT,
	B_OP_ADD,
	B_OP_SUBTRACT,
	B_OP_BLEND,
	B_OP_MIN,
	B_OP_MAX,
	B_OP_SELECT,
	B_OP_ALPHA,
};

// How B_OP_ALPHA finds the alpha of what it draws, and what it does with the target's alpha.
enum source_alpha : uint32 {
	B_PIXEL_ALPHA = 0,
	B_CONSTANT_ALPHA = 1,
};

enum alpha_function : uint32 {
	B_ALPHA_OVERLAY = 0,
	B_ALPHA_COMPOSITE = 1,
};

// An 8 × 8 pixel mask: a set bit takes the high colour, a clear bit the low colour.
struct pattern {
	uint8 data[8];

	constexpr bool operator==(const pattern& other) const
	{
		for (int i = 0; i < 8; i++) {
			if (data[i] != other.data[i])
				return false;
		}
		return true;
	}
	constexpr bool operator!=(const pattern& other) const { return !(*this == other); }
};

constexpr pattern B_SOLID_HIGH = {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
constexpr pattern B_SOLID_LOW = {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
constexpr pattern B_MIXED_COLORS = {{0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55}};

// Bytes per pixel of a colour space, 0 for one that a bitmap cannot hold here.
constexpr int32 bytes_per_pixel_of(color_space space)
{
	switch (space) {
	case B_GRAY8:
	case B_CMAP8:
		return 1;
	case B_RGB15:
	case B_RGB16:
	case B_RGBA15:
		return 2;
	case B_RGB24:
	case B_RGB24_BIG:
		return 3;
	case B_RGB32:
	case B_RGBA32:
	case B_RGB32_BIG:
	case B_RGBA32_BIG:
		return 4;
	default:
		return 0;
	}
}
