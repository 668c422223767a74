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
};
