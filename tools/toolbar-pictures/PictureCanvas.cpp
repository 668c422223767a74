/*
 * Paints shapes and text on an oversized surface and averages it down to a smooth picture. Create
 * makes the surface and a software renderer that draws into it. Callers give coordinates in canvas
 * units; the filled shapes and strokes all end in FillConvexPolygon, which scales them and queues
 * triangles with SDL. DrawText writes into the same surface directly, so it has to flush the
 * renderer first, and Finish flushes again before it reads the samples. Later drawing lies over
 * earlier drawing.
 */
#include "PictureCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

SDL_Vertex Vertex(SDL_FPoint point, SDL_Color color)
{
	// The texture coordinate is unused, since the triangles are drawn without a texture.
	return SDL_Vertex{point, color, SDL_FPoint{0, 0}};
}

std::uint8_t Mix(std::uint8_t from, std::uint8_t to, float amount)
{
	// The amount must lie in 0 to 1 for the result to fit a byte. The subtraction is done in int,
	// so falling values work too: from 200 to 100 at 0.25 gives 175.
	return static_cast<std::uint8_t>(std::lround(from + (to - from) * amount));
}

// Enough corners that a circle's edge stays smooth at the supersampled size.
int CircleSegments(float radius)
{
	// The radius is in surface pixels. Two corners per pixel of radius keep a side near 3 pixels
	// long: radius 20 gives 40 corners, radius 5 the minimum of 16.
	return std::max(16, static_cast<int>(radius * 2));
}

} // namespace

SurfacePointer MakeArgbSurface(int width, int height, std::string& error)
{
	SurfacePointer surface(
	    SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
	if (!surface)
		error = std::string("SDL cannot make a surface: ") + SDL_GetError();
	return surface;
}

std::unique_ptr<PictureCanvas> PictureCanvas::Create(int width, int height, int supersampling,
                                                     std::string& error, int scale)
{
	// A scale of zero or less counts as 1. The scale enlarges the finished picture, while
	// supersampling only adds samples: 48 units at 4 samples and scale 2 need a surface 384 pixels
	// wide and give a picture of 96.
	scale = std::max(1, scale);
	SurfacePointer surface =
	    MakeArgbSurface(width * supersampling * scale, height * supersampling * scale, error);
	if (!surface)
		return nullptr;
	SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
	SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
	if (renderer == nullptr) {
		error = std::string("SDL cannot draw on a surface: ") + SDL_GetError();
		return nullptr;
	}
	// Without blending, a translucent colour would replace what lies below instead of mixing with
	// it.
	SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
	return std::unique_ptr<PictureCanvas>(
	    new PictureCanvas(width, height, supersampling, scale, std::move(surface), renderer));
}

// Takes over both the surface and the renderer. unit_ is the number of surface pixels per canvas
// unit, for example 4 * 2 = 8.
PictureCanvas::PictureCanvas(int width, int height, int supersampling, int scale,
                             SurfacePointer surface, SDL_Renderer* renderer)
    : width_(width), height_(height), supersampling_(supersampling), scale_(scale),
      unit_(supersampling * scale), surface_(std::move(surface)), renderer_(renderer)
{
}

PictureCanvas::~PictureCanvas()
{
	// The renderer draws into surface_, so it must go first; the member is released only after
	// this body has run.
	SDL_DestroyRenderer(renderer_);
}

SDL_FPoint PictureCanvas::Scaled(SDL_FPoint point) const
{
	return {point.x * unit_, point.y * unit_};
}

void PictureCanvas::HorizontalGradient(SDL_Color left, SDL_Color right)
{
	// One strip per column of the finished picture, not per sample. Three columns get the amounts
	// 0, 0.5 and 1, so both end colours appear exactly; a single column takes the left colour and
	// avoids dividing by zero.
	int columns = width_ * scale_;
	for (int column = 0; column < columns; column++) {
		float amount = columns > 1 ? float(column) / float(columns - 1) : 0.0f;
		SDL_Color color{Mix(left.r, right.r, amount), Mix(left.g, right.g, amount),
		                Mix(left.b, right.b, amount), Mix(left.a, right.a, amount)};
		FillRect(float(column) / scale_, 0, 1.0f / scale_, float(height_), color);
	}
}

void PictureCanvas::FillRect(float x, float y, float width, float height, SDL_Color color)
{
	SDL_FPoint corners[] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
	FillConvexPolygon(corners, color);
}

void PictureCanvas::FrameRect(float x, float y, float width, float height, float thickness,
                              SDL_Color color)
{
	FillRect(x, y, width, thickness, color);
	FillRect(x, y + height - thickness, width, thickness, color);
	// The sides leave out the corners already covered by the top and bottom strips, so a
	// translucent colour is not blended twice there.
	FillRect(x, y + thickness, thickness, height - 2 * thickness, color);
	FillRect(x + width - thickness, y + thickness, thickness, height - 2 * thickness, color);
}

void PictureCanvas::FillTriangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color color)
{
	SDL_FPoint corners[] = {a, b, c};
	FillConvexPolygon(corners, color);
}

// Splits the polygon into a fan of triangles around the first corner: five corners give three
// triangles. The corners must go round the shape in order, and a dent would be filled over.
// Scaling happens here, so callers must pass unscaled points.
void PictureCanvas::FillConvexPolygon(std::span<const SDL_FPoint> corners, SDL_Color color)
{
	if (corners.size() < 3)
		return;
	std::vector<SDL_Vertex> vertices;
	for (size_t corner = 1; corner + 1 < corners.size(); corner++) {
		vertices.push_back(Vertex(Scaled(corners[0]), color));
		vertices.push_back(Vertex(Scaled(corners[corner]), color));
		vertices.push_back(Vertex(Scaled(corners[corner + 1]), color));
	}
	SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()),
	                   nullptr, 0);
}

void PictureCanvas::FillEllipse(SDL_FPoint centre, float radiusX, float radiusY, SDL_Color color)
{
	// The corner count follows the size on the surface, while the corners stay in canvas units
	// because FillConvexPolygon scales them.
	int segments = CircleSegments(std::max(radiusX, radiusY) * unit_);
	std::vector<SDL_FPoint> corners;
	for (int segment = 0; segment < segments; segment++) {
		double angle = 2 * std::numbers::pi * segment / segments;
		corners.push_back({centre.x + radiusX * float(std::cos(angle)),
		                   centre.y + radiusY * float(std::sin(angle))});
	}
	FillConvexPolygon(corners, color);
}

void PictureCanvas::FillRoundedRect(float x, float y, float width, float height, float radius,
                                    SDL_Color color)
{
	// A radius beyond half the shorter side would make the inner rectangles negative: a 10 by 4
	// box asked for radius 5 gets 2.
	radius = std::min({radius, width / 2, height / 2});
	// Three rectangles form a cross that leaves the four corner squares open; the circles then
	// round those off.
	FillRect(x + radius, y, width - 2 * radius, height, color);
	FillRect(x, y + radius, radius, height - 2 * radius, color);
	FillRect(x + width - radius, y + radius, radius, height - 2 * radius, color);
	FillEllipse({x + radius, y + radius}, radius, radius, color);
	FillEllipse({x + width - radius, y + radius}, radius, radius, color);
	FillEllipse({x + radius, y + height - radius}, radius, radius, color);
	FillEllipse({x + width - radius, y + height - radius}, radius, radius, color);
}

void PictureCanvas::StrokeLine(SDL_FPoint from, SDL_FPoint to, float width, SDL_Color color)
{
	SDL_FPoint points[] = {from, to};
	StrokePolyline(points, width, color);
}

void PictureCanvas::StrokePolyline(std::span<const SDL_FPoint> points, float width, SDL_Color color)
{
	float half = width / 2;
	for (size_t index = 0; index < points.size(); index++) {
		// A circle on each point gives round ends and fills the wedge where two segments meet. A
		// single point becomes a dot.
		FillEllipse(points[index], half, half, color);
		if (index + 1 == points.size())
			break;
		SDL_FPoint from = points[index], to = points[index + 1];
		float length = std::hypot(to.x - from.x, to.y - from.y);
		// Repeated points have no direction to divide by, and their circle is already drawn.
		if (length == 0)
			continue;
		// The segment's direction turned by a right angle, half a line width long: from (0,0) to
		// (10,0) at width 4 it is (0,2), so the box reaches from y = -2 to 2.
		SDL_FPoint across{-(to.y - from.y) / length * half, (to.x - from.x) / length * half};
		SDL_FPoint corners[] = {{from.x + across.x, from.y + across.y},
		                        {to.x + across.x, to.y + across.y},
		                        {to.x - across.x, to.y - across.y},
		                        {from.x - across.x, from.y - across.y}};
		FillConvexPolygon(corners, color);
	}
}

void PictureCanvas::StrokeArrow(std::span<const SDL_FPoint> points, float width, float headLength,
                                float headWidth, SDL_Color color)
{
	if (points.size() < 2)
		return;
	SDL_FPoint tip = points.back();
	auto distanceToTip = [&](SDL_FPoint point) {
		return std::hypot(tip.x - point.x, tip.y - point.y);
	};
	// The head follows the chord over its own length, so a curve's last bend cannot tilt it.
	size_t headStart = points.size() - 2;
	// Walks back until a point is at least a head's length from the tip, or the first point is
	// reached.
	while (headStart > 0 && distanceToTip(points[headStart]) < headLength)
		headStart--;
	float chord = distanceToTip(points[headStart]);
	// With that point on the tip itself the arrow has no direction, so nothing is drawn.
	if (chord == 0)
		return;
	SDL_FPoint along{(tip.x - points[headStart].x) / chord, (tip.y - points[headStart].y) / chord};
	// The shaft ends halfway into the head so that its round end stays hidden under it.
	std::vector<SDL_FPoint> shaft;
	// Points within half a head of the tip are left out, or the line could stick out beside the
	// narrowing head.
	for (SDL_FPoint point : points.first(points.size() - 1)) {
		if (distanceToTip(point) <= headLength * 0.5f)
			break;
		shaft.push_back(point);
	}
	// For a line from (0,0) to (10,0) with a head 4 long, the shaft ends at x = 8 and the head's
	// base lies at x = 6.
	shaft.push_back({tip.x - along.x * headLength * 0.5f, tip.y - along.y * headLength * 0.5f});
	StrokePolyline(shaft, width, color);
	SDL_FPoint base{tip.x - along.x * headLength, tip.y - along.y * headLength};
	SDL_FPoint across{-along.y * headWidth / 2, along.x * headWidth / 2};
	FillTriangle(tip, {base.x + across.x, base.y + across.y},
	             {base.x - across.x, base.y - across.y}, color);
}

// Takes surface pixels, not canvas units, and skips those outside, so text may run over the edge.
// The renderer must have been flushed before.
void PictureCanvas::BlendPixel(int x, int y, SDL_Color color, int coverage)
{
	if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h || coverage == 0)
		return;
	auto* pixel = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) +
	                                        static_cast<ptrdiff_t>(y) * surface_->pitch) +
	              x;
	Uint8 red, green, blue, alpha;
	SDL_GetRGBA(*pixel, surface_->format, &red, &green, &blue, &alpha);
	// Coverage and the colour's own alpha multiply: 128 of 255 in both gives about 0.25.
	float amount = coverage / 255.0f * color.a / 255.0f;
	*pixel = SDL_MapRGBA(surface_->format, Mix(red, color.r, amount), Mix(green, color.g, amount),
	                     Mix(blue, color.b, amount), Mix(alpha, 255, amount));
}

bool PictureCanvas::DrawText(const GlyphFont& font, const std::string& text, float pixelSize,
                             SDL_FPoint centre, SDL_Color color, std::string& error)
{
	TextMask mask = font.Render(text, static_cast<int>(std::lround(pixelSize * unit_)), error);
	// Failure is read from the message alone, so the caller must pass in an empty error string.
	if (!error.empty())
		return false;
	// Pending shapes must reach the surface before its pixels are touched directly.
	SDL_RenderFlush(renderer_);
	SDL_FPoint scaledCentre = Scaled(centre);
	// The mask is cut to its ink, so the visible letters are centred, not their line box. A mask 7
	// wide around 20 starts at 16.5, rounded to 17.
	int left = static_cast<int>(std::lround(scaledCentre.x - mask.width / 2.0f));
	int top = static_cast<int>(std::lround(scaledCentre.y - mask.height / 2.0f));
	for (int y = 0; y < mask.height; y++) {
		for (int x = 0; x < mask.width; x++)
			BlendPixel(left + x, top + y, color,
			           mask.coverage[static_cast<size_t>(y) * mask.width + x]);
	}
	return true;
}

SurfacePointer PictureCanvas::Finish(std::string& error)
{
	// SDL may still hold queued shapes; without the flush they would be missing from the samples.
	SDL_RenderFlush(renderer_);
	int width = width_ * scale_, height = height_ * scale_;
	SurfacePointer picture = MakeArgbSurface(width, height, error);
	if (!picture)
		return picture;
	// Each finished pixel averages a square block of samples, 16 of them at supersampling 4.
	int samples = supersampling_ * supersampling_;
	for (int y = 0; y < height; y++) {
		auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) +
		                                      static_cast<ptrdiff_t>(y) * picture->pitch);
		for (int x = 0; x < width; x++) {
			// Colours are weighted by their alpha, so transparent samples lend no colour.
			long red = 0, green = 0, blue = 0, alpha = 0;
			for (int sampleY = 0; sampleY < supersampling_; sampleY++) {
				const auto* source = reinterpret_cast<const Uint32*>(
				    static_cast<const Uint8*>(surface_->pixels) +
				    static_cast<ptrdiff_t>(y * supersampling_ + sampleY) * surface_->pitch);
				for (int sampleX = 0; sampleX < supersampling_; sampleX++) {
					Uint8 r, g, b, a;
					SDL_GetRGBA(source[x * supersampling_ + sampleX], surface_->format, &r, &g, &b,
					            &a);
					red += r * a;
					green += g * a;
					blue += b * a;
					alpha += a;
				}
			}
			auto average = [&](long sum) {
				// Dividing by the summed alpha undoes the weighting, and adding half of it rounds
				// to nearest. A block without any alpha would divide by zero and becomes plain
				// zero.
				return static_cast<Uint8>(alpha == 0 ? 0 : (sum + alpha / 2) / alpha);
			};
			// Alpha is averaged over the whole block, empty samples included. With 8 of 16 samples
			// opaque red, red stays 255 and alpha becomes (2040 + 8) / 16 = 128.
			row[x] = SDL_MapRGBA(picture->format, average(red), average(green), average(blue),
			                     static_cast<Uint8>((alpha + samples / 2) / samples));
		}
	}
	return picture;
}
