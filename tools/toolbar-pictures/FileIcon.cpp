/*
 * Paints a small icon as one palette index per pixel and can turn such indices into a 32-bit
 * picture. Draw picks one of two fixed layouts by size, paints the page and then the bars and
 * cells over it, and hands the pixels out. The order matters because a later fill simply replaces
 * what lies beneath. Pixels that no fill reaches keep the transparent index they started with.
 */
#include "FileIcon.h"

#include "ColorMap8.h"

namespace {

// Icons this small are pixel art: every pixel is set on purpose, nothing is smoothed.
constexpr std::uint8_t kOutline = ColorMap8::NearestIndex(0, 0, 0);
constexpr std::uint8_t kPaper = ColorMap8::NearestIndex(255, 255, 255);
// These colours use multiples of 51, so they hit cube entries exactly: 204, 204, 204 is level 4 in
// all three channels, index 4 × 36 + 4 × 6 + 4 = 172.
constexpr std::uint8_t kFold = ColorMap8::NearestIndex(204, 204, 204);
constexpr std::uint8_t kHeading = ColorMap8::NearestIndex(153, 153, 153);
constexpr std::uint8_t kEntry = ColorMap8::NearestIndex(0, 102, 204);
constexpr std::uint8_t kDiagonalEntry = ColorMap8::NearestIndex(204, 0, 0);

// Where the parts of the icon lie, in whole pixels (edges inclusive), for one icon size.
struct IconLayout {
	int pageLeft, pageTop, pageRight, pageBottom;
	int fold;
	int barTop, barBottom, leftBar, rightBar;
	int firstCellX, firstCellY, cellSize, cellPitch, cells;
	// Zero leaves the heading out, as in the mini layout, where the page has no room above the
	// bars.
	int headingLines;
};

// The numbers depend on one another: three cells of 3 pixels at pitch 4 from column 11 cover
// columns 11 to 21, which leaves two blank columns before the bars at 8 and 24.
constexpr IconLayout kLargeLayout{5, 1, 26, 30, 6, 11, 25, 8, 24, 11, 13, 3, 4, 3, 2};
constexpr IconLayout kMiniLayout{1, 0, 14, 15, 4, 6, 13, 3, 12, 5, 7, 2, 4, 2, 0};

class IndexImage {
public:
	explicit IndexImage(int size)
	    : size_(size), pixels_(static_cast<size_t>(size) * size, ColorMap8::kTransparentIndex)
	{
	}
	// Nothing is clipped here, so the rectangle must lie wholly inside the image.
	void Fill(int left, int top, int width, int height, std::uint8_t index)
	{
		for (int y = top; y < top + height; y++) {
			for (int x = left; x < left + width; x++)
				pixels_[static_cast<size_t>(y) * size_ + x] = index;
		}
	}
	// Moves the pixels out, so this has to be the last call on an image.
	std::vector<std::uint8_t> Take() { return std::move(pixels_); }

private:
	int size_;
	std::vector<std::uint8_t> pixels_;
};

// A sheet whose top-right corner is folded down towards the inside.
void DrawPage(IndexImage& image, const IconLayout& layout)
{
	int foldLeft = layout.pageRight - layout.fold, foldBottom = layout.pageTop + layout.fold;
	for (int y = layout.pageTop; y <= layout.pageBottom; y++) {
		for (int x = layout.pageLeft; x <= layout.pageRight; x++) {
			// Zero on the fold's diagonal, positive in the cut-off corner. In the large layout the
			// diagonal runs from (20, 1) to (26, 7); pixels right of it are skipped and stay
			// transparent.
			int beyondFold = (x - foldLeft) - (y - layout.pageTop);
			if (beyondFold > 0)
				continue;
			bool border = beyondFold == 0 || x == layout.pageLeft || x == layout.pageRight ||
			              y == layout.pageTop || y == layout.pageBottom;
			bool flap = x >= foldLeft && y <= foldBottom;
			bool flapEdge = flap && (x == foldLeft || y == foldBottom);
			image.Fill(x, y, 1, 1, border || flapEdge ? kOutline : flap ? kFold : kPaper);
		}
	}
}

void DrawDeterminant(IndexImage& image, const IconLayout& layout)
{
	// In the large layout the lines lie in rows 4 and 6, 11 and 8 pixels wide from column 8, so
	// they end before the flap at column 20.
	for (int line = 0; line < layout.headingLines; line++)
		image.Fill(layout.leftBar, layout.pageTop + 3 + 2 * line, line == 0 ? 11 : 8, 1, kHeading);
	int barHeight = layout.barBottom - layout.barTop + 1;
	image.Fill(layout.leftBar, layout.barTop, 1, barHeight, kOutline);
	image.Fill(layout.rightBar, layout.barTop, 1, barHeight, kOutline);
	for (int row = 0; row < layout.cells; row++) {
		for (int column = 0; column < layout.cells; column++) {
			image.Fill(layout.firstCellX + column * layout.cellPitch,
			           layout.firstCellY + row * layout.cellPitch, layout.cellSize, layout.cellSize,
			           row == column ? kDiagonalEntry : kEntry);
		}
	}
}

} // namespace

std::vector<std::uint8_t> FileIcon::Draw(int size, std::string& error)
{
	if (size != 32 && size != 16) {
		error = "file icons are 32 or 16 pixels wide, not " + std::to_string(size);
		return {};
	}
	const IconLayout& layout = size == 32 ? kLargeLayout : kMiniLayout;
	IndexImage image(size);
	DrawPage(image, layout);
	DrawDeterminant(image, layout);
	return image.Take();
}

SurfacePointer FileIcon::Preview(const std::vector<std::uint8_t>& indices, int size,
                                 std::string& error)
{
	SurfacePointer picture = MakeArgbSurface(size, size, error);
	// The count must match, since the loop below reads size × size indices without further checks.
	if (!picture || indices.size() != static_cast<size_t>(size) * size)
		return nullptr;
	for (int y = 0; y < size; y++) {
		auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) +
		                                      static_cast<ptrdiff_t>(y) * picture->pitch);
		for (int x = 0; x < size; x++) {
			std::uint8_t index = indices[static_cast<size_t>(y) * size + x];
			ColorMap8::Color color = ColorMap8::kColors[index];
			row[x] = SDL_MapRGBA(picture->format, color.red, color.green, color.blue,
			                     index == ColorMap8::kTransparentIndex ? 0 : 255);
		}
	}
	return picture;
}
