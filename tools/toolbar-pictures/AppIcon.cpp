#include "AppIcon.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

namespace {

constexpr SDL_Color kTile{45, 85, 170, 255};
constexpr SDL_Color kTileRim{25, 45, 105, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kDiagonal{255, 190, 40, 255};

// The drawing is laid out on a 64-unit square and scaled to the size asked.
constexpr float kDesignSize = 64;

struct Shape {
	float left, top, width, height, radius;
	SDL_Color color;
};

// The tile, the two bars and the cells, in design units. Below 32 pixels three rows of cells
// would blur into one another: two rows of larger cells.
std::vector<Shape> Layout(bool small)
{
	std::vector<Shape> shapes = {{3, 3, 58, 58, 11, kTileRim}, {5, 5, 54, 54, 9.5f, kTile}};
	int cells = small ? 2 : 3;
	float bar = 4;
	float cell = small ? 12 : 8;
	float gap = 4;
	float span = cells * cell + (cells - 1) * gap;
	float first = 32 - span / 2;
	float barTop = first - 4, barHeight = span + 8;
	shapes.push_back({first - 4 - bar, barTop, bar, barHeight, 0, kWhite});
	shapes.push_back({first + span + 4, barTop, bar, barHeight, 0, kWhite});
	for (int row = 0; row < cells; row++) {
		for (int column = 0; column < cells; column++) {
			shapes.push_back({first + column * (cell + gap), first + row * (cell + gap), cell, cell,
			                  small ? 0 : 1.5f, row == column ? kDiagonal : kWhite});
		}
	}
	return shapes;
}

} // namespace

SurfacePointer AppIcon::Draw(int size, std::string& error)
{
	if (size < kSmallest || size > kLargest) {
		error = "application icons are " + std::to_string(kSmallest) + " to " +
		        std::to_string(kLargest) + " pixels wide, not " + std::to_string(size);
		return nullptr;
	}
	// Small icons need more samples per pixel for their edges to come out clean.
	int supersampling = size <= 32 ? 8 : 4;
	std::unique_ptr<PictureCanvas> canvas = PictureCanvas::Create(size, size, supersampling, error);
	if (!canvas)
		return nullptr;
	float unit = static_cast<float>(size) / kDesignSize;
	// Small icons put every edge on a pixel boundary, so that nothing blurs.
	bool snap = size < 64;
	auto edge = [unit, snap](float design) {
		float scaled = design * unit;
		return snap ? std::round(scaled) : scaled;
	};
	for (const Shape& shape : Layout(size < 32)) {
		float x = edge(shape.left), y = edge(shape.top);
		canvas->FillRoundedRect(x, y, edge(shape.left + shape.width) - x,
		                        edge(shape.top + shape.height) - y, shape.radius * unit,
		                        shape.color);
	}
	return canvas->Finish(error);
}

std::string AppIcon::Svg()
{
	std::ostringstream svg;
	svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
	    << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kDesignSize << "\" height=\""
	    << kDesignSize << "\" viewBox=\"0 0 " << kDesignSize << " " << kDesignSize << "\">\n";
	for (const Shape& shape : Layout(false)) {
		char colour[8];
		std::snprintf(colour, sizeof colour, "#%02x%02x%02x", shape.color.r, shape.color.g,
		              shape.color.b);
		svg << "  <rect x=\"" << shape.left << "\" y=\"" << shape.top << "\" width=\""
		    << shape.width << "\" height=\"" << shape.height << "\" rx=\"" << shape.radius
		    << "\" fill=\"" << colour << "\"/>\n";
	}
	svg << "</svg>\n";
	return svg.str();
}
