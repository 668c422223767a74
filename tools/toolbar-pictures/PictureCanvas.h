#pragma once

#include <memory>
#include <span>
#include <string>

#include <SDL.h>

#include "GlyphFont.h"

struct SurfaceDeleter {
	void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePointer = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Makes a 32-bit surface with an alpha channel (bytes blue, green, red, alpha in memory).
SurfacePointer MakeArgbSurface(int width, int height, std::string& error);

// A small picture drawn on an SDL surface. Everything is drawn at `supersampling` times the
// picture's size and averaged down at the end, which gives smooth edges at toolbar size.
// Coordinates are in the picture's units; (0, 0) is the top-left corner of the first one. At a
// scale each unit is scale × scale pixels of the finished picture, for high-density screens.
class PictureCanvas {
public:
	static std::unique_ptr<PictureCanvas> Create(int width, int height, int supersampling,
	                                             std::string& error, int scale = 1);
	~PictureCanvas();
	PictureCanvas(const PictureCanvas&) = delete;
	PictureCanvas& operator=(const PictureCanvas&) = delete;

	int Width() const { return width_; }
	int Height() const { return height_; }

	// Each pixel column of the finished picture gets one colour, from `left` in the first column to
	// `right` in the last.
	void HorizontalGradient(SDL_Color left, SDL_Color right);
	void FillRect(float x, float y, float width, float height, SDL_Color color);
	void FrameRect(float x, float y, float width, float height, float thickness, SDL_Color color);
	void FillTriangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color color);
	void FillConvexPolygon(std::span<const SDL_FPoint> corners, SDL_Color color);
	void FillEllipse(SDL_FPoint centre, float radiusX, float radiusY, SDL_Color color);
	void FillRoundedRect(float x, float y, float width, float height, float radius,
	                     SDL_Color color);
	// A line of the given width with round ends and round joins.
	void StrokePolyline(std::span<const SDL_FPoint> points, float width, SDL_Color color);
	void StrokeLine(SDL_FPoint from, SDL_FPoint to, float width, SDL_Color color);
	// A polyline whose last point is the tip of a triangular head; the shaft stops inside the head.
	void StrokeArrow(std::span<const SDL_FPoint> points, float width, float headLength,
	                 float headWidth, SDL_Color color);
	// Draws text with its ink box centred on `centre`.
	bool DrawText(const GlyphFont& font, const std::string& text, float pixelSize,
	              SDL_FPoint centre, SDL_Color color, std::string& error);

	// The picture at its size times the scale, every pixel the average of its supersampled
	// block.
	SurfacePointer Finish(std::string& error);

private:
	PictureCanvas(int width, int height, int supersampling, int scale, SurfacePointer surface,
	              SDL_Renderer* renderer);
	SDL_FPoint Scaled(SDL_FPoint point) const;
	void BlendPixel(int x, int y, SDL_Color color, int coverage);

	int width_;
	int height_;
	int supersampling_;
	int scale_;
	int unit_; // surface pixels per unit
	SurfacePointer surface_;
	SDL_Renderer* renderer_;
};
