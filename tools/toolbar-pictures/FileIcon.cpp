/*
 * Draws the matrix-file icon in two separate ways: as pixel art in palette indices for 16 and 32
 * pixels, and as smooth shapes for larger sizes. Draw picks a fixed layout, paints the page and
 * then the determinant over it into an IndexImage, and hands out the index buffer, which Preview
 * can turn into a 32-bit picture. DrawSmooth and Svg read one shared list of shapes on a 64-unit
 * square, so a change to SmoothLayout alters both. In both ways later parts cover earlier ones, so
 * the drawing order matters.
 */
#include "FileIcon.h"

#include "ColorMap8.h"

#include <cstdio>
#include <sstream>

namespace {

// Icons this small are pixel art: every pixel is set on purpose, nothing is smoothed.
constexpr std::uint8_t kOutline = ColorMap8::NearestIndex(0, 0, 0);
constexpr std::uint8_t kPaper = ColorMap8::NearestIndex(255, 255, 255);
constexpr std::uint8_t kFold = ColorMap8::NearestIndex(204, 204, 204);
constexpr std::uint8_t kHeading = ColorMap8::NearestIndex(153, 153, 153);
constexpr std::uint8_t kEntry = ColorMap8::NearestIndex(0, 102, 204);
constexpr std::uint8_t kDiagonalEntry = ColorMap8::NearestIndex(204, 0, 0);

// Where the parts of the icon lie, in whole pixels (edges inclusive), for one icon size.
struct IconLayout {
	int pageLeft, pageTop, pageRight, pageBottom;
	int fold;
	int barTop, barBottom, leftBar, rightBar;
	// The pitch runs from one cell's start to the next, so it includes the gap: size 3 with pitch
	// 4 leaves one pixel between cells.
	int firstCellX, firstCellY, cellSize, cellPitch, cells;
	int headingLines;
};

// The cells span columns 11 to 21, which leaves two pixels to the bars at 8 and 24; rows 13 to 23
// sit equally inside 11 to 25.
constexpr IconLayout kLargeLayout{5, 1, 26, 30, 6, 11, 25, 8, 24, 11, 13, 3, 4, 3, 2};
// Cells at columns 5-6 and 9-10 leave one pixel to the bars at 3 and 12. With no heading lines,
// the bars can start higher on the page.
constexpr IconLayout kMiniLayout{1, 0, 14, 15, 4, 6, 13, 3, 12, 5, 7, 2, 4, 2, 0};

class IndexImage {
public:
	// Starts fully transparent, so whatever the drawing skips stays see-through.
	explicit IndexImage(int size)
	    : size_(size), pixels_(static_cast<size_t>(size) * size, ColorMap8::kTransparentIndex)
	{
	}
	// Nothing is clipped here: the rectangle must lie inside the image. A changed layout has to
	// keep its last row and column below the icon size.
	void Fill(int left, int top, int width, int height, std::uint8_t index)
	{
		for (int y = top; y < top + height; y++) {
			for (int x = left; x < left + width; x++)
				pixels_[static_cast<size_t>(y) * size_ + x] = index;
		}
	}
	// Moves the buffer out, so this has to be the last use of the image.
	std::vector<std::uint8_t> Take() { return std::move(pixels_); }

private:
	int size_;
	std::vector<std::uint8_t> pixels_;
};

// A sheet whose top-right corner is folded down towards the inside.
void DrawPage(IndexImage& image, const IconLayout& layout)
{
	// For the large icon the fold starts at column 20 and ends at row 7.
	int foldLeft = layout.pageRight - layout.fold, foldBottom = layout.pageTop + layout.fold;
	for (int y = layout.pageTop; y <= layout.pageBottom; y++) {
		for (int x = layout.pageLeft; x <= layout.pageRight; x++) {
			// Zero on the diagonal cut, positive outside it. On the large icon's row 4, column 23
			// gives 3 - 3 = 0 and is outlined, while column 24 gives 1 and stays transparent.
			int beyondFold = (x - foldLeft) - (y - layout.pageTop);
			if (beyondFold > 0)
				continue;
			bool border = beyondFold == 0 || x == layout.pageLeft || x == layout.pageRight ||
			              y == layout.pageTop || y == layout.pageBottom;
			// The flap is the triangle left between the cut and the fold's left and bottom edges;
			// those two edges are outlined like the border.
			bool flap = x >= foldLeft && y <= foldBottom;
			bool flapEdge = flap && (x == foldLeft || y == foldBottom);
			image.Fill(x, y, 1, 1, border || flapEdge ? kOutline : flap ? kFold : kPaper);
		}
	}
}

void DrawDeterminant(IndexImage& image, const IconLayout& layout)
{
	// The large icon's lines lie on rows 4 and 6. The longer one covers columns 8 to 18 and so
	// stops short of the fold at column 20.
	for (int line = 0; line < layout.headingLines; line++)
		image.Fill(layout.leftBar, layout.pageTop + 3 + 2 * line, line == 0 ? 11 : 8, 1, kHeading);
	// Both ends are inclusive, hence the extra one: rows 11 to 25 make 15 pixels.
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
	// The buffer must hold exactly size * size indices, as the loop below reads one for each
	// pixel.
	if (!picture || indices.size() != static_cast<size_t>(size) * size)
		return nullptr;
	for (int y = 0; y < size; y++) {
		auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) +
		                                      static_cast<ptrdiff_t>(y) * picture->pitch);
		for (int x = 0; x < size; x++) {
			std::uint8_t index = indices[static_cast<size_t>(y) * size + x];
			ColorMap8::Color color = ColorMap8::kColors[index];
			// The transparent index also has a colour in the table; only the zero alpha makes it
			// invisible.
			row[x] = SDL_MapRGBA(picture->format, color.red, color.green, color.blue,
			                     index == ColorMap8::kTransparentIndex ? 0 : 255);
		}
	}
	return picture;
}

namespace {

// The smooth icon is laid out on a 64-unit square, like the application's icon.
constexpr float kDesignSize = 64;

constexpr SDL_Color kSmoothOutline{40, 40, 40, 255};
constexpr SDL_Color kSmoothPaper{255, 255, 255, 255};
constexpr SDL_Color kSmoothFold{204, 204, 204, 255};
constexpr SDL_Color kSmoothHeading{153, 153, 153, 255};
constexpr SDL_Color kSmoothEntry{0, 102, 204, 255};
constexpr SDL_Color kSmoothDiagonal{204, 0, 0, 255};

// A filled polygon, or, with a line width, an open line along the points.
struct SmoothShape {
	std::vector<SDL_FPoint> points;
	SDL_Color color;
	float lineWidth = 0;
};

SmoothShape Box(float left, float top, float width, float height, SDL_Color color)
{
	// The line width is left at its default of zero, which makes the box a filled polygon.
	return {{{left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}},
	        color};
}

// The sheet with its corner folded, its two heading lines, and a matrix of three rows between
// the bars of a determinant, its diagonal in red.
std::vector<SmoothShape> SmoothLayout()
{
	// The outline is a filled dark sheet with the paper laid over it. Its cut runs along x - y =
	// 38; moved in by 2 that becomes 38 - 2.83 = 35.17, which gives x = 41.17 at y = 6 and y =
	// 16.83 at x = 52.
	std::vector<SmoothShape> shapes = {
	    {{{12, 4}, {42, 4}, {54, 16}, {54, 60}, {12, 60}}, kSmoothOutline},
	    // The inner edge of the 2-unit outline; the cut corner moves in by 2 along its normal.
	    {{{14, 6}, {41.17f, 6}, {52, 16.83f}, {52, 58}, {14, 58}}, kSmoothPaper},
	    {{{42, 4}, {42, 16}, {54, 16}}, kSmoothFold},
	    // The fold's edge, its round ends kept inside the outline.
	    {{{42, 5}, {42, 16}, {53, 16}}, kSmoothOutline, 2},
	    Box(18, 9, 20, 2, kSmoothHeading),
	    Box(18, 13, 14, 2, kSmoothHeading),
	    Box(18, 22, 2.5f, 26, kSmoothOutline),
	    Box(45.5f, 22, 2.5f, 26, kSmoothOutline),
	};
	// The cells span 23 to 43 across, 2.5 units from either bar, and 25 to 45 down, 3 units from
	// the bars' ends.
	for (int row = 0; row < 3; row++) {
		for (int column = 0; column < 3; column++) {
			shapes.push_back(Box(23 + column * 7.5f, 25 + row * 7.5f, 5, 5,
			                     row == column ? kSmoothDiagonal : kSmoothEntry));
		}
	}
	return shapes;
}

std::string Colour(SDL_Color color)
{
	// Room for '#', six digits and the terminating zero. Alpha is dropped, which loses nothing
	// while the colours above are opaque; kSmoothEntry becomes #0066cc.
	char text[8];
	std::snprintf(text, sizeof text, "#%02x%02x%02x", color.r, color.g, color.b);
	return text;
}

} // namespace

SurfacePointer FileIcon::DrawSmooth(int size, std::string& error)
{
	if (size < kSmallestSmooth || size > kLargestSmooth) {
		error = "smooth file icons are " + std::to_string(kSmallestSmooth) + " to " +
		        std::to_string(kLargestSmooth) + " pixels wide, not " + std::to_string(size);
		return nullptr;
	}
	std::unique_ptr<PictureCanvas> canvas = PictureCanvas::Create(size, size, 4, error);
	if (!canvas)
		return nullptr;
	// At 48 pixels one unit is 0.75 pixel, so the 2-unit outline is 1.5 pixels wide; positions are
	// not rounded, and the supersampling smooths the edges.
	float unit = static_cast<float>(size) / kDesignSize;
	for (const SmoothShape& shape : SmoothLayout()) {
		std::vector<SDL_FPoint> scaled;
		for (SDL_FPoint point : shape.points)
			scaled.push_back({point.x * unit, point.y * unit});
		if (shape.lineWidth > 0)
			canvas->StrokePolyline(scaled, shape.lineWidth * unit, shape.color);
		else
			canvas->FillConvexPolygon(scaled, shape.color);
	}
	return canvas->Finish(error);
}

std::string FileIcon::Svg()
{
	std::ostringstream svg;
	svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
	    << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kDesignSize << "\" height=\""
	    << kDesignSize << "\" viewBox=\"0 0 " << kDesignSize << " " << kDesignSize << "\">\n";
	for (const SmoothShape& shape : SmoothLayout()) {
		std::ostringstream points;
		// The stream position is zero only before the first point, so the blank goes between
		// points and not in front.
		for (SDL_FPoint point : shape.points)
			points << (points.tellp() > 0 ? " " : "") << point.x << "," << point.y;
		if (shape.lineWidth > 0) {
			// Round caps and joins match the circles that StrokePolyline puts on the points, so
			// both outputs show the same line.
			svg << "  <polyline points=\"" << points.str() << "\" fill=\"none\" stroke=\""
			    << Colour(shape.color) << "\" stroke-width=\"" << shape.lineWidth
			    << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
		} else {
			svg << "  <polygon points=\"" << points.str() << "\" fill=\"" << Colour(shape.color)
			    << "\"/>\n";
		}
	}
	svg << "</svg>\n";
	return svg.str();
}
