// The toolbar pictures and file icons that the build draws into <build>/resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include <ColorMap8.h>

namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 8> kPictureNames = {"quit", "mirror", "new",  "open",
                                                      "save", "exec",   "move", "type"};

// Test programs live in <build>/tests, the drawn files in <build>/resources.
fs::path ResourceFolder()
{
	// The link names the running binary itself, so the folder is found whatever the working
	// directory; the first parent_path() gives <build>/tests, the second <build>.
	return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "resources";
}

std::vector<std::uint8_t> ReadBytes(const fs::path& file)
{
	// A file that cannot be opened gives an empty vector rather than an error, so callers check
	// the size before they index into it.
	std::ifstream in(file, std::ios::binary);
	return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Rgb {
	int red, green, blue;
	// The ordering is what lets a colour be the key of the std::map that counts colours per
	// column.
	auto operator<=>(const Rgb&) const = default;
};

// The picture as rows of colours, decoded by SDL2_image as the application will decode it.
std::vector<std::vector<Rgb>> DecodePicture(const fs::path& file)
{
	std::vector<std::vector<Rgb>> pixels;
	SDL_Surface* decoded = IMG_Load(file.c_str());
	if (decoded == nullptr)
		return pixels;
	// After the conversion each pixel is one 32-bit value whatever the file's own depth, which the
	// Uint32 row access below relies on. A failed load or conversion returns no rows, and the
	// tests see that as a wrong height.
	SDL_Surface* picture = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
	SDL_FreeSurface(decoded);
	if (picture == nullptr)
		return pixels;
	for (int y = 0; y < picture->h; y++) {
		// The pitch counts bytes and may include padding, so the row offset is added to a byte
		// pointer before the cast.
		const auto* row = reinterpret_cast<const Uint32*>(
		    static_cast<const Uint8*>(picture->pixels) + y * picture->pitch);
		pixels.emplace_back();
		for (int x = 0; x < picture->w; x++) {
			Uint8 r, g, b;
			SDL_GetRGB(row[x], picture->format, &r, &g, &b);
			pixels.back().push_back({r, g, b});
		}
	}
	SDL_FreeSurface(picture);
	return pixels;
}

// Needs at least one row, since the row count is the divisor, and rows wider than the column. The
// averages are rounded down.
Rgb ColumnAverage(const std::vector<std::vector<Rgb>>& pixels, size_t column)
{
	Rgb sum{0, 0, 0};
	for (const auto& row : pixels) {
		sum.red += row[column].red;
		sum.green += row[column].green;
		sum.blue += row[column].blue;
	}
	int count = static_cast<int>(pixels.size());
	return {sum.red / count, sum.green / count, sum.blue / count};
}

} // namespace

TEST(ToolbarPictures, EachIsA40By40BmpOf32BitsThatSdlImageDecodes)
{
	for (const char* name : kPictureNames) {
		SCOPED_TRACE(name);
		fs::path file = ResourceFolder() / (std::string(name) + ".bmp");
		std::vector<std::uint8_t> bytes = ReadBytes(file);
		// The header checks below read up to byte 29, so a shorter or absent file has to stop the
		// test here.
		ASSERT_GE(bytes.size(), 30u) << file;
		EXPECT_EQ(bytes[0], 'B');
		EXPECT_EQ(bytes[1], 'M');
		// The depth is stored low byte first: 32 and 0 give 32 | 0 << 8 = 32.
		EXPECT_EQ(bytes[28] | bytes[29] << 8, 32) << "bits per pixel in the BMP header";
		auto pixels = DecodePicture(file);
		ASSERT_EQ(pixels.size(), 40u) << IMG_GetError();
		EXPECT_EQ(pixels[0].size(), 40u);
	}
}

TEST(ToolbarPictures, EachShowsASubjectOnABackgroundFromOliveToBlack)
{
	for (const char* name : kPictureNames) {
		SCOPED_TRACE(name);
		auto pixels = DecodePicture(ResourceFolder() / (std::string(name) + ".bmp"));
		ASSERT_EQ(pixels.size(), 40u);
		Rgb left = ColumnAverage(pixels, 0);
		// An average of (120, 110, 30) would pass: red is above 90, green is 10 away, and blue is
		// below 120 / 3 = 40.
		EXPECT_GT(left.red, 90);
		EXPECT_NEAR(left.red, left.green, 20);
		EXPECT_LT(left.blue, left.red / 3) << "olive has little blue";
		for (const auto& row : pixels) {
			EXPECT_LT(std::max({row[39].red, row[39].green, row[39].blue}), 40)
			    << "the right column is near black";
		}
		// The background repeats one colour down each column; a subject breaks that up.
		int subjectPixels = 0;
		for (size_t column = 0; column < 40; column++) {
			std::map<Rgb, int> counts;
			for (const auto& row : pixels)
				counts[row[column]]++;
			int background = 0;
			for (const auto& [color, count] : counts)
				background = std::max(background, count);
			// The commonest colour counts as background: if it fills 30 of the 40 rows, the column
			// adds 10. A plain left-to-right gradient adds nothing, and the total must exceed 160
			// of the 1600 pixels.
			subjectPixels += 40 - background;
		}
		EXPECT_GT(subjectPixels, 40 * 40 / 10);
	}
}

TEST(ToolbarPictures, FileIconsAreColourMappedSheetsOnTransparentGround)
{
	struct Icon {
		const char* file;
		size_t size;
	};
	for (Icon icon : {Icon{"icon32.raw", 32}, Icon{"icon16.raw", 16}}) {
		SCOPED_TRACE(icon.file);
		std::vector<std::uint8_t> indices = ReadBytes(ResourceFolder() / icon.file);
		// One byte per pixel and no header: 1024 bytes for the larger icon, 256 for the smaller.
		ASSERT_EQ(indices.size(), icon.size * icon.size);
		// The folded top-right corner and the margin left of the sheet show what lies beneath.
		EXPECT_EQ(indices[0], ColorMap8::kTransparentIndex);
		EXPECT_EQ(indices[icon.size - 1], ColorMap8::kTransparentIndex);
		std::set<std::tuple<int, int, int>> colors;
		for (std::uint8_t index : indices) {
			// Skipped so that the colour table's entry for the transparent index does not count as
			// a drawn colour.
			if (index == ColorMap8::kTransparentIndex)
				continue;
			ColorMap8::Color color = ColorMap8::kColors[index];
			colors.insert({color.red, color.green, color.blue});
		}
		EXPECT_TRUE(colors.contains({255, 255, 255})) << "white paper";
		EXPECT_TRUE(colors.contains({0, 0, 0})) << "black outline and determinant bars";
		// White and black are among the four, so at least two further colours must appear.
		EXPECT_GE(colors.size(), 4u) << "coloured matrix entries";
	}
}
