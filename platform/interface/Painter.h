#pragma once

#include <GraphicsDefs.h>
#include <Rect.h>
#include <Region.h>

#include "PainterBlending.h"

class BBitmap;

// A block of 32-bit pixels, 0xAARRGGBB in native (little-endian) order: the bytes of each pixel
// are blue, green, red, alpha, as in a B_RGB32 bitmap.
struct PainterFramebuffer {
	uint32* pixels = nullptr;
	int32 width = 0;
	int32 height = 0;
	int32 bytesPerRow = 0;

	// The pixels of a B_RGB32 or B_RGBA32 bitmap; an empty framebuffer for any other.
	static PainterFramebuffer Of(BBitmap* bitmap);
};

// The rasteriser behind every view drawing call. It works in framebuffer pixel coordinates: the
// caller has already added the view's offset and origin. A rectangle covers the pixels its edges
// round to, edges inclusive; nothing is ever written outside the framebuffer or the clipping,
// whatever the coordinates.
class FramebufferPainter {
public:
	FramebufferPainter();
	explicit FramebufferPainter(const PainterFramebuffer& target);

	// A new target also resets the clipping to the whole of it.
	void SetTarget(const PainterFramebuffer& target);
	const PainterFramebuffer& Target() const { return fTarget; }

	// Drawing stays inside `clipping` ∩ the framebuffer; null means the whole framebuffer.
	void SetClipping(const BRegion* clipping);
	void SetClipping(BRect clipping);
	const BRegion& Clipping() const { return fClipping; }

	void SetHighColor(rgb_color color);
	rgb_color HighColor() const { return fHighColor; }
	void SetLowColor(rgb_color color);
	rgb_color LowColor() const { return fLowColor; }
	void SetDrawingMode(drawing_mode mode) { fOperation.mode = mode; }
	drawing_mode DrawingMode() const { return fOperation.mode; }
	void SetBlendingMode(source_alpha alphaSource, alpha_function alphaFunction);
	void SetPenSize(float size);
	float PenSize() const { return fPenSize; }

	void FillRect(BRect rect, const pattern& fill = B_SOLID_HIGH);
	void StrokeRect(BRect rect, const pattern& stroke = B_SOLID_HIGH);
	// Both end points are drawn.
	void StrokeLine(BPoint start, BPoint end, const pattern& stroke = B_SOLID_HIGH);
	// The ellipse that fits inside `rect`, touching the middle of each edge.
	void FillEllipse(BRect rect, const pattern& fill = B_SOLID_HIGH);
	void StrokeEllipse(BRect rect, const pattern& stroke = B_SOLID_HIGH);
	void FillRegion(const BRegion* region, const pattern& fill = B_SOLID_HIGH);
	// Inverts the colour of every pixel in `rect`, whatever the drawing mode.
	void InvertRect(BRect rect);

private:
	uint32* Row(int32 y) const;
	int32 PenWidth() const;
	void FillPixels(const clipping_rect& rect, const pattern& fill);
	void FillSpan(int32 y, int32 left, int32 right, const pattern& fill);
	void FillRowsOf(const clipping_rect& clip, const clipping_rect& rect, const pattern& fill);
	void PutPixel(int32 x, int32 y, const pattern& fill);
	void StrokeLinePixels(int32 x0, int32 y0, int32 x1, int32 y1, const pattern& fill);
	void EllipseSpans(const clipping_rect& box, int32 thickness, const pattern& fill);

	PainterFramebuffer fTarget;
	BRegion fClipping;
	clipping_rect fClipFrame = {0, 0, -1, -1};
	rgb_color fHighColor = {0, 0, 0, 255};
	rgb_color fLowColor = {255, 255, 255, 255};
	painter_blending::PixelOperation fOperation;
	float fPenSize = 1.0f;
};
