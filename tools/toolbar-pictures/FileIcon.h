#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PictureCanvas.h"

// The icon of a matrix file: a sheet of paper with a folded corner holding a matrix between the
// two bars of a determinant. Stored as one ColorMap8 index per pixel, row by row.
class FileIcon {
public:
	// `size` is 32 (the large icon) or 16 (the mini icon).
	static std::vector<std::uint8_t> Draw(int size, std::string& error);
	// The icon as a 32-bit picture with transparency, for looking at it.
	static SurfacePointer Preview(const std::vector<std::uint8_t>& indices, int size,
	                              std::string& error);

	// The same sheet drawn smoothly for the desktop's icon theme, 48 pixels and up: the pixel
	// art above is made for 32 and 16.
	static constexpr int kSmallestSmooth = 48;
	static constexpr int kLargestSmooth = 1024;
	static SurfacePointer DrawSmooth(int size, std::string& error);
	// The smooth drawing as scalable vector graphics, for the theme's scalable size.
	static std::string Svg();
};
