#pragma once

#include <SupportDefs.h>

class BBitmap;

// Square icons as one byte per pixel, indices into the colour map the icons are drawn with
// (ColorMap8.h, which the drawing tool uses too). The platform decodes icon resources from this
// form and keeps file icons in it: 1024 bytes for a large icon fit any file system's attributes.
namespace icon_colors {

// Fills a B_RGB32 bitmap of side × side pixels; the transparent index becomes alpha 0.
void IndicesToPixels(const uint8* indices, int32 side, BBitmap* bitmap);
// The nearest index of each pixel of a B_RGB32 or B_RGBA32 bitmap of side × side pixels; a
// pixel more than half transparent becomes the transparent index.
void PixelsToIndices(const BBitmap* bitmap, int32 side, uint8* indices);

} // namespace icon_colors
