#pragma once

// Per-pixel arithmetic of the drawing modes on framebuffer pixels, 0xAARRGGBB.

#include <GraphicsDefs.h>

namespace painter_blending {

constexpr uint32 kColorBits = 0x00ffffff;

constexpr uint32 Pack(rgb_color color)
{
	return (uint32(color.alpha) << 24) | (uint32(color.red) << 16) | (uint32(color.green) << 8) |
	       color.blue;
}

constexpr rgb_color Unpack(uint32 pixel)
{
	return rgb_color{uint8(pixel >> 16), uint8(pixel >> 8), uint8(pixel), uint8(pixel >> 24)};
}

constexpr uint32 Channel(uint32 pixel, int shift)
{
	return (pixel >> shift) & 0xff;
}

// dst + (src − dst) × weight / 255 for each of the four channels, rounded.
inline uint32 Mix(uint32 dst, uint32 src, uint32 weight)
{
	if (weight == 0)
		return dst;
	if (weight >= 255)
		return src;
	uint32 result = 0;
	for (int shift = 0; shift < 32; shift += 8) {
		int32 d = int32(Channel(dst, shift));
		int32 s = int32(Channel(src, shift));
		int32 value = d + ((s - d) * int32(weight) + (s > d ? 127 : -127)) / 255;
		result |= uint32(value) << shift;
	}
	return result;
}

// Mix with weight 0…255 on a 256 scale, two channels per multiply: for text, where speed
// matters more than the last bit of rounding.
inline uint32 MixQuickly(uint32 dst, uint32 src, uint32 weight)
{
	uint32 scale = weight + (weight >> 7);
	uint32 keep = 256 - scale;
	uint32 redBlue = ((dst & 0x00ff00ff) * keep + (src & 0x00ff00ff) * scale) >> 8;
	uint32 alphaGreen = ((dst >> 8) & 0x00ff00ff) * keep + ((src >> 8) & 0x00ff00ff) * scale;
	return (redBlue & 0x00ff00ff) | (alphaGreen & 0xff00ff00);
}

// The colour channels mixed by `weight`; the alpha as the alpha function says.
inline uint32 AlphaOver(uint32 dst, uint32 src, uint32 weight, alpha_function function)
{
	uint32 mixed = Mix(dst, src, weight) & kColorBits;
	uint32 dstAlpha = dst >> 24;
	if (function == B_ALPHA_COMPOSITE)
		dstAlpha = weight + (dstAlpha * (255 - weight) + 127) / 255;
	return mixed | (dstAlpha << 24);
}

inline uint32 Brightness(uint32 pixel)
{
	return Channel(pixel, 16) * 3 + Channel(pixel, 8) * 6 + Channel(pixel, 0);
}

template <typename Combine> inline uint32 PerChannel(uint32 dst, uint32 src, Combine combine)
{
	uint32 result = dst & 0xff000000;
	for (int shift = 0; shift < 24; shift += 8)
		result |= uint32(combine(int32(Channel(dst, shift)), int32(Channel(src, shift)))) << shift;
	return result;
}

// What one drawing operation does to one pixel, given whether its pattern bit chose the high
// colour; `source` is the colour being drawn there.
struct PixelOperation {
	drawing_mode mode = B_OP_COPY;
	source_alpha alphaSource = B_PIXEL_ALPHA;
	alpha_function alphaFunction = B_ALPHA_OVERLAY;
	uint32 high = 0xff000000;
	uint32 low = 0xffffffff;

	// True when drawing `highBit` pixels in this mode leaves every pixel alone.
	bool LeavesAlone(bool highBit) const
	{
		switch (mode) {
		case B_OP_OVER:
			return !highBit || (high & kColorBits) == (Pack(B_TRANSPARENT_32_BIT) & kColorBits);
		case B_OP_ERASE:
		case B_OP_INVERT:
			return !highBit;
		default:
			return false;
		}
	}

	uint32 Apply(uint32 dst, uint32 source, bool highBit) const
	{
		switch (mode) {
		case B_OP_COPY:
			return source;
		case B_OP_OVER:
			return highBit ? source : dst;
		case B_OP_ERASE:
			return highBit ? low : dst;
		case B_OP_INVERT:
			return highBit ? dst ^ kColorBits : dst;
		case B_OP_ADD:
			return PerChannel(dst, source, [](int32 d, int32 s) { return min_c(255, d + s); });
		case B_OP_SUBTRACT:
			return PerChannel(dst, source, [](int32 d, int32 s) { return max_c(0, d - s); });
		case B_OP_BLEND:
			return PerChannel(dst, source, [](int32 d, int32 s) { return (d + s + 1) / 2; });
		case B_OP_MIN:
			return Brightness(source) < Brightness(dst) ? source : dst;
		case B_OP_MAX:
			return Brightness(source) > Brightness(dst) ? source : dst;
		case B_OP_SELECT:
			if ((dst & kColorBits) == (high & kColorBits))
				return low;
			if ((dst & kColorBits) == (low & kColorBits))
				return high;
			return dst;
		case B_OP_ALPHA: {
			uint32 alpha = alphaSource == B_CONSTANT_ALPHA ? high >> 24 : source >> 24;
			return AlphaOver(dst, source, alpha, alphaFunction);
		}
		}
		return dst;
	}

	uint32 Apply(uint32 dst, bool highBit) const
	{
		return Apply(dst, highBit ? high : low, highBit);
	}
};

} // namespace painter_blending
