#pragma once

#include <array>
#include <cstdint>

// The 8-bit colour map of our file icons: a 6 × 6 × 6 colour cube (indices 0 … 215, red slowest),
// a ramp of 39 greys (216 … 254) and the transparent index 255. It is defined here once so that
// the icon drawer (tools/toolbar-pictures) and the platform that shows the icons cannot disagree
// about an index.
class ColorMap8 {
public:
	struct Color {
		std::uint8_t red;
		std::uint8_t green;
		std::uint8_t blue;
	};

	static constexpr int kCubeLevels = 6;
	static constexpr int kCubeSize = kCubeLevels * kCubeLevels * kCubeLevels;
	static constexpr int kGreyRampSize = 39;
	static constexpr std::uint8_t kTransparentIndex = 255;

	// The colour of each index; the transparent index carries white, which nothing should show.
	static const std::array<Color, 256> kColors;

	// The opaque index whose colour lies nearest to the given one (squared distance).
	static constexpr std::uint8_t NearestIndex(std::uint8_t red, std::uint8_t green,
	                                           std::uint8_t blue);

	static constexpr std::array<Color, 256> MakeColors()
	{
		std::array<Color, 256> colors{};
		for (int index = 0; index < kCubeSize; index++)
			colors[index] = {CubeLevel(index / 36), CubeLevel(index / 6 % 6), CubeLevel(index % 6)};
		for (int step = 0; step < kGreyRampSize; step++) {
			auto grey = static_cast<std::uint8_t>(((step + 1) * 255 + 20) / (kGreyRampSize + 1));
			colors[kCubeSize + step] = {grey, grey, grey};
		}
		colors[kTransparentIndex] = {255, 255, 255};
		return colors;
	}

private:
	static constexpr std::uint8_t CubeLevel(int level)
	{
		return static_cast<std::uint8_t>(level * 51);
	}
	static constexpr int Square(int value) { return value * value; }
};

inline constexpr std::array<ColorMap8::Color, 256> ColorMap8::kColors = ColorMap8::MakeColors();

constexpr std::uint8_t ColorMap8::NearestIndex(std::uint8_t red, std::uint8_t green,
                                               std::uint8_t blue)
{
	int best = 0;
	int bestDistance = 3 * 256 * 256;
	for (int index = 0; index < kTransparentIndex; index++) {
		int distance = Square(kColors[index].red - red) + Square(kColors[index].green - green) +
		               Square(kColors[index].blue - blue);
		if (distance < bestDistance) {
			best = index;
			bestDistance = distance;
		}
	}
	return static_cast<std::uint8_t>(best);
}
