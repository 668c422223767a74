#pragma once

#include <span>
#include <string>

#include "PictureCanvas.h"

// A contact sheet: pictures side by side, each enlarged pixel for pixel, so that a person can
// judge at a glance what they show.
class PreviewSheet {
public:
	static SurfacePointer Compose(std::span<SDL_Surface* const> pictures, int magnification,
	                              SDL_Color background, std::string& error);
};
