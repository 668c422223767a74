#pragma once

#include <string>

#include "PictureCanvas.h"

// The application's icon: a matrix between the two bars of a determinant on a rounded tile.
// Drawn for the size asked, so that every size of the desktop's icon theme is sharp on its own.
class AppIcon {
public:
	static constexpr int kSmallest = 16;
	static constexpr int kLargest = 1024;
	static SurfacePointer Draw(int size, std::string& error);
	// The same drawing as scalable vector graphics, for the theme's scalable size.
	static std::string Svg();
};
