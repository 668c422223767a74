#pragma once

// A small framebuffer for the painter's tests, with a way to look at it afterwards.

#include <Painter.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>
#include <vector>

namespace painter_test {

constexpr uint32 kWhite = 0xffffffff;
constexpr uint32 kBlack = 0xff000000;

struct Canvas {
	int32 width;
	int32 height;
	std::vector<uint32> pixels;

	Canvas(int32 w, int32 h, uint32 background = kWhite)
	    : width(w), height(h), pixels(size_t(w) * h, background)
	{
	}

	// Not opaque, so that tests see the alpha each operation writes.
	PainterFramebuffer Framebuffer(bool opaque = false)
	{
		return PainterFramebuffer{pixels.data(), width, height, width * 4, opaque};
	}
	uint32 At(int32 x, int32 y) const { return pixels[size_t(y) * width + x]; }
	uint32& At(int32 x, int32 y) { return pixels[size_t(y) * width + x]; }

	// Pixels whose value differs from `background`.
	int32 CountNot(uint32 background) const
	{
		int32 count = 0;
		for (uint32 pixel : pixels)
			count += pixel != background;
		return count;
	}

	// Writes the canvas as a PNG into the test artefacts folder and returns its path.
	std::string Save(const std::string& name) const
	{
		std::filesystem::create_directories(KIVREL_TEST_ARTIFACTS);
		std::string path = std::string(KIVREL_TEST_ARTIFACTS) + "/" + name + ".png";
		SDL_Surface* surface =
		    SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32*>(pixels.data()), width, height,
		                                       32, width * 4, SDL_PIXELFORMAT_ARGB8888);
		if (surface == nullptr)
			return "";
		// The framebuffer's alpha means nothing on screen: save what the user would see.
		SDL_Surface* opaque = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0);
		int result = opaque != nullptr ? IMG_SavePNG(opaque, path.c_str()) : -1;
		SDL_FreeSurface(opaque);
		SDL_FreeSurface(surface);
		return result == 0 ? path : "";
	}
};

} // namespace painter_test
