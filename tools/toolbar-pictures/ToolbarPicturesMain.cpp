// Draws the toolbar pictures and the matrix file icons at build time:
//   kivrel_toolbar_pictures <resource folder> <preview folder>
// The resource folder receives quit.bmp … type.bmp (40 × 40, 32 bits per pixel), the same
// pictures for high-density screens as quit@2x.png … type@4x.png (80 × 80 to 160 × 160),
// icon32.raw and icon16.raw (one ColorMap8 index per pixel); the preview folder PNG sheets for
// looking at them.
//   kivrel_toolbar_pictures --application-icons <folder> <size>...
// draws the application's icon at each size as <folder>/<size>.png, and as <folder>/scalable.svg,
// for the desktop's icon theme.
//   kivrel_toolbar_pictures --file-icons <folder> <size>...
// draws the matrix file's icon smoothly at each size (48 and up) and as scalable.svg, likewise.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "AppIcon.h"
#include "FileIcon.h"
#include "GlyphFont.h"
#include "PreviewSheet.h"
#include "ToolbarPictures.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPreviewMagnification = 4;
constexpr int kLargestScale = 4;

// Reports on standard error and gives false, which lets a caller report and leave in one return
// statement.
bool Fail(const std::string& message)
{
	std::fprintf(stderr, "kivrel_toolbar_pictures: %s\n", message.c_str());
	return false;
}

bool SavePng(SDL_Surface* picture, const fs::path& file)
{
	// SDL_image returns 0 on success, and its error text has to be fetched before another call
	// replaces it.
	if (IMG_SavePNG(picture, file.c_str()) != 0)
		return Fail("cannot write " + file.string() + ": " + IMG_GetError());
	return true;
}

bool WriteToolbarPictures(const fs::path& resources, const fs::path& previews)
{
	std::string error;
	auto font = GlyphFont::Find("DejaVu Sans:bold", "DejaVu Sans", error);
	if (!font)
		return Fail(error);
	ToolbarPictures drawer(*font);
	std::vector<SurfacePointer> pictures;
	for (const char* name : ToolbarPictures::kNames) {
		SurfacePointer picture = drawer.Draw(name, error);
		if (!picture)
			return Fail(std::string(name) + ": " + error);
		fs::path file = resources / (std::string(name) + ".bmp");
		if (SDL_SaveBMP(picture.get(), file.c_str()) != 0)
			return Fail("cannot write " + file.string() + ": " + SDL_GetError());
		pictures.push_back(std::move(picture));
		for (int scale = 2; scale <= kLargestScale; scale++) {
			SurfacePointer detailed = drawer.Draw(name, error, scale);
			if (!detailed)
				return Fail(std::string(name) + ": " + error);
			std::string leaf = std::string(name) + "@" + std::to_string(scale) + "x.png";
			if (!SavePng(detailed.get(), resources / leaf))
				return false;
		}
	}
	std::vector<SDL_Surface*> sheetPictures;
	for (const SurfacePointer& picture : pictures)
		sheetPictures.push_back(picture.get());
	SurfacePointer sheet =
	    PreviewSheet::Compose(sheetPictures, kPreviewMagnification, {255, 255, 255, 255}, error);
	if (!sheet)
		return Fail(error);
	return SavePng(sheet.get(), previews / "toolbar-pictures.png");
}

bool WriteFileIcons(const fs::path& resources, const fs::path& previews)
{
	std::string error;
	std::vector<SurfacePointer> icons;
	for (int size : {32, 16}) {
		std::vector<std::uint8_t> indices = FileIcon::Draw(size, error);
		// An empty vector is how a failed drawing shows here; the reason is in error.
		if (indices.empty())
			return Fail(error);
		fs::path file = resources / ("icon" + std::to_string(size) + ".raw");
		std::ofstream out(file, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char*>(indices.data()),
		          static_cast<std::streamsize>(indices.size()));
		// Closing writes out what is still buffered, so the test below also catches a late failure
		// such as a full disk, besides a file that could not be opened.
		out.close();
		if (!out)
			return Fail("cannot write " + file.string());
		SurfacePointer icon = FileIcon::Preview(indices, size, error);
		if (!icon)
			return Fail(error);
		if (!SavePng(icon.get(), previews / ("icon" + std::to_string(size) + ".png")))
			return false;
		icons.push_back(std::move(icon));
	}
	// A mid grey shows both the white paper and the icon's transparent surroundings.
	SDL_Surface* sheetIcons[] = {icons[0].get(), icons[1].get()};
	// The loop either stored both icons or returned early, so both elements read above exist. The
	// sheet lines its pictures up at the top, so the smaller icon has empty space below it.
	SurfacePointer sheet =
	    PreviewSheet::Compose(sheetIcons, kPreviewMagnification, {160, 160, 160, 255}, error);
	if (!sheet)
		return Fail(error);
	return SavePng(sheet.get(), previews / "file-icons.png");
}

// One icon of the theme at each size asked, and as scalable vector graphics.
using ThemeIconDrawing = SurfacePointer (*)(int size, std::string& error);

bool WriteThemeIcons(const fs::path& folder, int count, char** sizes, ThemeIconDrawing draw,
                     const std::string& svg)
{
	std::error_code failure;
	fs::create_directories(folder, failure);
	if (failure)
		return Fail("cannot make the icon folder: " + failure.message());
	for (int i = 0; i < count; i++) {
		std::string error;
		int size = std::atoi(sizes[i]);
		SurfacePointer icon = draw(size, error);
		if (!icon)
			return Fail(error);
		if (!SavePng(icon.get(), folder / (std::to_string(size) + ".png")))
			return false;
	}
	fs::path scalable = folder / "scalable.svg";
	std::ofstream out(scalable, std::ios::trunc);
	out << svg;
	out.close();
	if (!out)
		return Fail("cannot write " + scalable.string());
	return true;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc >= 3 && std::string(argv[1]) == "--application-icons")
		return WriteThemeIcons(argv[2], argc - 3, argv + 3, AppIcon::Draw, AppIcon::Svg()) ? 0 : 1;
	if (argc >= 3 && std::string(argv[1]) == "--file-icons") {
		return WriteThemeIcons(argv[2], argc - 3, argv + 3, FileIcon::DrawSmooth, FileIcon::Svg())
		           ? 0
		           : 1;
	}
	if (argc != 3) {
		Fail("usage: kivrel_toolbar_pictures <resource folder> <preview folder>");
		return 2;
	}
	fs::path resources = argv[1], previews = argv[2];
	std::error_code failure;
	fs::create_directories(resources, failure);
	if (!failure)
		fs::create_directories(previews, failure);
	if (failure) {
		Fail("cannot make the output folders: " + failure.message());
		return 1;
	}
	bool written = WriteToolbarPictures(resources, previews) && WriteFileIcons(resources, previews);
	return written ? 0 : 1;
}
