#pragma once

// FramebufferPainter's parts: Painter.cpp holds the target, clipping, colours and pens, spans,
// rectangles, lines and ellipses; PainterBitmap.cpp the drawing of bitmaps; PainterPolygon.cpp
// polygons and triangles; PainterText.cpp glyphs and strings.

#include <Font.h>
#include <GraphicsDefs.h>
#include <Rect.h>
#include <Region.h>

#include "PainterBlending.h"

class BBitmap;
class FontStrike;
struct FontGlyph;

// A block of 32-bit pixels, 0xAARRGGBB in native (little-endian) order: the bytes of each pixel
// are blue, green, red, alpha, as in a B_RGB32 bitmap. In an opaque framebuffer (a window's, a
// B_RGB32 bitmap's) every pixel written gets alpha 255, whatever the colour's alpha, since
// nothing lies behind it to show through.
struct PainterFramebuffer {
	uint32* pixels = nullptr;
	int32 width = 0;
	int32 height = 0;
	int32 bytesPerRow = 0;
	bool opaque = true;
	// Pixels per coordinate unit: a window on a high-density screen is drawn at its device
	// pixels while its views keep their logical coordinates.
	int32 scale = 1;

	// The pixels of a B_RGB32 or B_RGBA32 bitmap; an empty framebuffer for any other.
	static PainterFramebuffer Of(BBitmap* bitmap);
};

// The rasteriser behind every view drawing call. It works in framebuffer coordinates: the caller
// has already added the view's offset and origin. A rectangle covers the pixels its edges round
// to, edges inclusive; nothing is ever written outside the framebuffer or the clipping, whatever
// the coordinates. At a scale above 1 each coordinate unit is scale × scale pixels: shapes cover
// the scaled pixels of their rounded units, outlines and pens are scale times as wide, ellipses
// and rounded corners are traced at the pixels themselves, text comes from the font at its size
// times the scale, and a bitmap with a picture made for the scale is drawn from that picture.
class FramebufferPainter {
public:
	FramebufferPainter();
	explicit FramebufferPainter(const PainterFramebuffer& target);

	// A new target also resets the clipping to the whole of it.
	void SetTarget(const PainterFramebuffer& target);
	const PainterFramebuffer& Target() const { return fTarget; }

	int32 Scale() const { return fTarget.scale; }
	// Drawing stays inside `clipping` ∩ the framebuffer; null means the whole framebuffer.
	void SetClipping(const BRegion* clipping);
	void SetClipping(BRect clipping);
	// In pixels.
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
	void SetFont(const BFont& font)
	{
		// Only a scale above 1 keeps a strike of its own; a new target forgets it anyway.
		if (fTarget.scale > 1 && !(font == fFont))
			fScaledStrike = nullptr;
		fFont = font;
	}
	const BFont& Font() const { return fFont; }

	void FillRect(BRect rect, const pattern& fill = B_SOLID_HIGH);
	// The rectangle's own edge pixels; a wider pen grows inwards. Outlines of ellipses and
	// rounded rectangles do the same, so that no outline leaves its rectangle.
	void StrokeRect(BRect rect, const pattern& stroke = B_SOLID_HIGH);
	// Both end points are drawn; a wider pen lies centred on the line.
	void StrokeLine(BPoint start, BPoint end, const pattern& stroke = B_SOLID_HIGH);
	// The ellipse that fits inside `rect`, touching the middle of each edge.
	void FillEllipse(BRect rect, const pattern& fill = B_SOLID_HIGH);
	void StrokeEllipse(BRect rect, const pattern& stroke = B_SOLID_HIGH);
	void FillRegion(const BRegion* region, const pattern& fill = B_SOLID_HIGH);
	// Corners rounded by quarter ellipses of the given radii, held to half the rectangle's size.
	void FillRoundRect(BRect rect, float xRadius, float yRadius,
	                   const pattern& fill = B_SOLID_HIGH);
	void StrokeRoundRect(BRect rect, float xRadius, float yRadius,
	                     const pattern& stroke = B_SOLID_HIGH);
	// A polygon's filled area includes its outline, as a rectangle's includes its edges; where
	// edges cross, the inside alternates (even-odd). Every pixel is drawn once.
	void FillPolygon(const BPoint* points, int32 count, const pattern& fill = B_SOLID_HIGH);
	void StrokePolygon(const BPoint* points, int32 count, bool closed = true,
	                   const pattern& stroke = B_SOLID_HIGH);
	void FillTriangle(BPoint first, BPoint second, BPoint third,
	                  const pattern& fill = B_SOLID_HIGH);
	void StrokeTriangle(BPoint first, BPoint second, BPoint third,
	                    const pattern& stroke = B_SOLID_HIGH);
	// Inverts the colour of every pixel in `rect`, whatever the drawing mode.
	void InvertRect(BRect rect);

	// UTF-8 text with its baseline at point.y, starting at point.x, anti-aliased: in B_OP_COPY
	// each pixel is blended from the low to the high colour, in B_OP_OVER and B_OP_ALPHA from the
	// pixel already there. `length` counts bytes; a NUL ends the text earlier. Returns the advance:
	// the pen stands at point + advance afterwards. A font that could not be loaded draws nothing.
	BPoint DrawString(const char* text, int32 length, BPoint point,
	                  const escapement_delta* delta = nullptr);

	// Scales `source` (bitmap pixels) onto `destination` (framebuffer coordinates), nearest
	// neighbour; at a scale from the bitmap's detailed picture for it where it has one.
	// B_OP_COPY copies the pixels, with alpha 255 from a B_RGB32 bitmap; B_OP_OVER skips the
	// transparent ones (B_TRANSPARENT_32_BIT, and in B_RGBA32 alpha 0 too); B_OP_ALPHA blends by
	// the pixels' alpha.
	void DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination);
	void DrawBitmap(const BBitmap* bitmap, BPoint where);

private:
	uint32* Row(int32 y) const
	{
		return reinterpret_cast<uint32*>(reinterpret_cast<uint8*>(fTarget.pixels) +
		                                 static_cast<int64>(y) * fTarget.bytesPerRow);
	}
	int32 PenWidth() const;
	// The pixels of a rectangle of whole units.
	clipping_rect ToPixels(const clipping_rect& units) const;
	void FillPixels(const clipping_rect& rect, const pattern& fill);
	void FillSpan(int32 y, int32 left, int32 right, const pattern& fill);
	void FillRowsOf(const clipping_rect& clip, const clipping_rect& rect, const pattern& fill);
	void PutPixel(int32 x, int32 y, const pattern& fill);
	void StrokeLinePixels(int32 x0, int32 y0, int32 x1, int32 y1, const pattern& fill);
	void StrokeScaledLine(int32 x0, int32 y0, int32 x1, int32 y1, const pattern& fill);
	void EllipseSpans(const clipping_rect& box, int32 thickness, const pattern& fill);
	void PolygonSpans(const BPoint* points, int32 count, bool closed, bool filled,
	                  const pattern& fill);
	const FontStrike* StrikeForScale();
	void DrawGlyph(const FontGlyph& glyph, int32 x, int32 baseline);
	template <typename RowBlend>
	void DrawGlyphWith(const FontGlyph& glyph, int32 x, int32 baseline, RowBlend blendRow);
	uint32 TextPixel(uint32 pixel, uint32 coverage) const;
	uint32 BitmapPixel(uint32 pixel, uint32 source, bool transparent) const;

	PainterFramebuffer fTarget;
	BRegion fClipping;
	clipping_rect fClipFrame = {0, 0, -1, -1};
	rgb_color fHighColor = {0, 0, 0, 255};
	rgb_color fLowColor = {255, 255, 255, 255};
	painter_blending::PixelOperation fOperation;
	float fPenSize = 1.0f;
	BFont fFont;
	const FontStrike* fScaledStrike = nullptr; // fFont at its size times the scale
	bool fBitmapAlphaCopied = false; // for the bitmap being drawn: B_OP_COPY keeps its alpha
	uint32 fForcedAlpha = 0;         // ORed into every pixel written
};
