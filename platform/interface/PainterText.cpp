/*
 * Draws UTF-8 strings into the framebuffer as coverage glyphs. DrawString decodes the text, places
 * each glyph and adds up the advance; DrawGlyph picks the blend for the current drawing mode, and
 * DrawGlyphWith clips the glyph and hands over one row run at a time. Pen positions stay in
 * unscaled units and become pixels just before drawing, so the returned width does not depend on
 * the target's scale. Text that cannot show is still measured.
 */
#include "Painter.h"

#include <cmath>

#include "FontLibrary.h"
#include "FontStrike.h"
#include "FontUtf8.h"
#include "PainterPixels.h"
#include "PainterTextRows.h"

using painter_blending::MixQuickly;
using painter_blending::Pack;
using painter_pixels::Intersection;
using painter_pixels::IsEmpty;

namespace {

// A NaN or infinite delta counts as 0, since it would otherwise spoil the pen position of every
// later glyph.
float DeltaFor(uint32 codePoint, const escapement_delta* delta)
{
	if (delta == nullptr)
		return 0;
	float value = codePoint == ' ' || codePoint == 0xa0 ? delta->space : delta->nonspace;
	return std::isfinite(value) ? value : 0;
}

} // namespace

uint32 FramebufferPainter::TextPixel(uint32 pixel, uint32 coverage) const
{
	const painter_blending::PixelOperation& operation = fOperation;
	switch (operation.mode) {
	case B_OP_COPY:
		return MixQuickly(operation.low, operation.high, coverage);
	case B_OP_OVER:
		return MixQuickly(pixel, operation.high, coverage);
	case B_OP_ALPHA: {
		// Coverage scales the colour's own alpha: coverage 128 with alpha 128 gives weight 64.
		uint32 weight = coverage * (operation.high >> 24) / 255;
		uint32 mixed = MixQuickly(pixel, operation.high, weight) & painter_blending::kColorBits;
		uint32 alpha = pixel >> 24;
		// Composite raises the pixel's alpha: weight 64 over alpha 128 gives 64 + 96 = 160. Other
		// alpha functions keep the old alpha, which is why the mixed one is masked off above.
		if (operation.alphaFunction == B_ALPHA_COMPOSITE)
			alpha = weight + (alpha * (255 - weight) + 127) / 255;
		return mixed | (alpha << 24);
	}
	default:
		// The mode's full result is worked out first, then approached by coverage, so glyph edges
		// stay smooth in every mode.
		return MixQuickly(pixel, operation.Apply(pixel, true), coverage);
	}
}

// Calls blendRow(pixels, coverage, count) for each visible row run. The clipping rectangles are
// disjoint, so no pixel is blended twice.
template <typename RowBlend>
void FramebufferPainter::DrawGlyphWith(const FontGlyph& glyph, int32 x, int32 baseline,
                                       RowBlend blendRow)
{
	// Edges are inclusive, hence the - 1; a glyph without columns or rows gives an empty box.
	clipping_rect box = {x + glyph.left, baseline - glyph.top, x + glyph.left + glyph.width - 1,
	                     baseline - glyph.top + glyph.rows - 1};
	if (IsEmpty(Intersection(box, fClipFrame)))
		return;
	for (const clipping_rect& clip : fClipping.Rects()) {
		clipping_rect area = Intersection(box, clip);
		if (IsEmpty(area))
			continue;
		int32 count = area.right - area.left + 1;
		for (int32 y = area.top; y <= area.bottom; y++) {
			// Offsets count from the whole glyph's box, not the clipped area, so a glyph cut at
			// its left or top starts at the right coverage byte.
			const uint8* coverage =
			    glyph.coverage.get() + size_t(y - box.top) * glyph.width + (area.left - box.left);
			blendRow(Row(y) + area.left, coverage, count);
		}
	}
}

void FramebufferPainter::DrawGlyph(const FontGlyph& glyph, int32 x, int32 baseline)
{
	uint32 high = fOperation.high;
	uint32 low = fOperation.low;
	uint32 forcedAlpha = fForcedAlpha;
	switch (fOperation.mode) {
	case B_OP_OVER:
		DrawGlyphWith(glyph, x, baseline, [=](uint32* pixels, const uint8* coverage, int32 count) {
			painter_text_rows::Over(pixels, coverage, count, high, forcedAlpha);
		});
		break;
	case B_OP_COPY:
		DrawGlyphWith(glyph, x, baseline, [=](uint32* pixels, const uint8* coverage, int32 count) {
			painter_text_rows::Copy(pixels, coverage, count, low, high, forcedAlpha);
		});
		break;
	default:
		DrawGlyphWith(glyph, x, baseline,
		              [this, forcedAlpha](uint32* pixels, const uint8* coverage, int32 count) {
			              for (int32 i = 0; i < count; i++) {
				              // Uncovered pixels are left alone, forced alpha included.
				              if (coverage[i] != 0)
					              pixels[i] = TextPixel(pixels[i], coverage[i]) | forcedAlpha;
			              }
		              });
		break;
	}
}

// The font at its size times the scale, looked up once per font set.
const FontStrike* FramebufferPainter::StrikeForScale()
{
	if (fTarget.scale == 1)
		return fFont.Strike();
	// Nothing here compares the cached strike with the font or scale, so a change of either needs
	// it null again. A failed lookup is retried on the next call.
	if (fScaledStrike == nullptr) {
		font_family family;
		font_style style;
		fFont.GetFamilyAndStyle(&family, &style);
		fScaledStrike =
		    FontLibrary::Default().StrikeFor(family, style, fFont.Size() * fTarget.scale);
	}
	return fScaledStrike;
}

// Returns the total advance in x, in unscaled units, not the end position; (0, 0) when nothing can
// be laid out.
BPoint FramebufferPainter::DrawString(const char* text, int32 length, BPoint point,
                                      const escapement_delta* delta)
{
	if (text == nullptr || length <= 0 || !std::isfinite(point.x) || !std::isfinite(point.y))
		return BPoint(0, 0);
	// The glyphs come from the strike at the scaled size; the pen advances as the font at its
	// own size says, so that text covers the units that its measured width gives.
	int32 scale = fTarget.scale;
	const FontStrike* layout = fFont.Strike();
	const FontStrike* strike = scale == 1 ? layout : StrikeForScale();
	if (strike == nullptr || layout == nullptr)
		return BPoint(0, 0);
	const char* end = font_utf8::EndOf(text, length);
	int32 baseline = 0;
	painter_pixels::RoundToPixel(point.y, baseline);
	// Rounded before scaling, so the baseline falls on a whole unit: y 10.4 at scale 2 gives 20,
	// not 21.
	baseline *= scale;
	bool invisible = fOperation.mode == B_OP_OVER &&
	                 (fOperation.high & painter_blending::kColorBits) ==
	                     (Pack(B_TRANSPARENT_32_BIT) & painter_blending::kColorBits);
	// Most strings of a large grid lie above or below what is shown: they only need their advance.
	invisible = invisible || baseline + strike->MostRowsBelow() < fClipFrame.top ||
	            baseline - strike->MostRowsAbove() > fClipFrame.bottom;
	// Each x is rounded from the running total, so errors do not build up: advances of 6.4 from 0
	// land on 0, 6, 13, 19.
	double advance = 0;
	if (scale == 1) {
		while (text < end) {
			uint32 codePoint = font_utf8::Next(text, end);
			const FontGlyph* glyph = strike->Glyph(codePoint);
			// A missing glyph adds neither advance nor delta.
			if (glyph == nullptr)
				continue;
			int32 x = 0;
			if (!invisible && glyph->coverage &&
			    painter_pixels::RoundToPixel(static_cast<float>(point.x + advance), x))
				DrawGlyph(*glyph, x, baseline);
			advance += glyph->advance + DeltaFor(codePoint, delta);
		}
		return BPoint(static_cast<float>(advance), 0);
	}
	while (text < end) {
		uint32 codePoint = font_utf8::Next(text, end);
		const FontGlyph* step = layout->Glyph(codePoint);
		const FontGlyph* glyph = strike->Glyph(codePoint);
		if (glyph == nullptr || step == nullptr)
			continue;
		int32 x = 0;
		// Unlike the baseline, x is scaled before rounding, so glyphs can start between units:
		// 10.4 at scale 2 gives 21.
		if (!invisible && glyph->coverage &&
		    painter_pixels::RoundToPixel(static_cast<float>(point.x + advance) * scale, x))
			DrawGlyph(*glyph, x, baseline);
		advance += step->advance + DeltaFor(codePoint, delta);
	}
	return BPoint(static_cast<float>(advance), 0);
}
