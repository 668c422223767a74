#include "Painter.h"

#include <cmath>

#include "FontStrike.h"
#include "FontUtf8.h"
#include "PainterPixels.h"

using painter_blending::MixQuickly;
using painter_blending::Pack;
using painter_pixels::Intersection;
using painter_pixels::IsEmpty;

namespace {

float DeltaFor(uint32 codePoint, const escapement_delta* delta)
{
	if (delta == nullptr)
		return 0;
	float value = codePoint == ' ' || codePoint == 0xa0 ? delta->space : delta->nonspace;
	return std::isfinite(value) ? value : 0;
}

}  // namespace

uint32 FramebufferPainter::TextPixel(uint32 pixel, uint32 coverage) const
{
	const painter_blending::PixelOperation& operation = fOperation;
	switch (operation.mode) {
		case B_OP_COPY:
			return MixQuickly(operation.low, operation.high, coverage);
		case B_OP_OVER:
			return MixQuickly(pixel, operation.high, coverage);
		case B_OP_ALPHA: {
			uint32 weight = coverage * (operation.high >> 24) / 255;
			uint32 mixed = MixQuickly(pixel, operation.high, weight) & painter_blending::kColorBits;
			uint32 alpha = pixel >> 24;
			if (operation.alphaFunction == B_ALPHA_COMPOSITE)
				alpha = weight + (alpha * (255 - weight) + 127) / 255;
			return mixed | (alpha << 24);
		}
		default:
			return MixQuickly(pixel, operation.Apply(pixel, true), coverage);
	}
}

void FramebufferPainter::DrawGlyph(const FontGlyph& glyph, int32 x, int32 baseline)
{
	clipping_rect box = {x + glyph.left, baseline - glyph.top, x + glyph.left + glyph.width - 1,
		baseline - glyph.top + glyph.rows - 1};
	if (IsEmpty(Intersection(box, fClipFrame)))
		return;
	for (const clipping_rect& clip : fClipping.Rects()) {
		clipping_rect area = Intersection(box, clip);
		if (IsEmpty(area))
			continue;
		for (int32 y = area.top; y <= area.bottom; y++) {
			uint32* row = Row(y);
			const uint8* coverage = glyph.coverage.get() + size_t(y - box.top) * glyph.width;
			for (int32 column = area.left; column <= area.right; column++) {
				if (uint32 weight = coverage[column - box.left])
					row[column] = TextPixel(row[column], weight);
			}
		}
	}
}

BPoint FramebufferPainter::DrawString(const char* text, int32 length, BPoint point,
	const escapement_delta* delta)
{
	if (text == nullptr || length <= 0 || !std::isfinite(point.x) || !std::isfinite(point.y))
		return BPoint(0, 0);
	const FontStrike* strike = fFont.Strike();
	if (strike == nullptr)
		return BPoint(0, 0);
	const char* end = font_utf8::EndOf(text, length);
	int32 baseline = 0;
	painter_pixels::RoundToPixel(point.y, baseline);
	bool invisible = fOperation.mode == B_OP_OVER &&
		(fOperation.high & painter_blending::kColorBits) ==
			(Pack(B_TRANSPARENT_32_BIT) & painter_blending::kColorBits);
	double advance = 0;
	while (text < end) {
		uint32 codePoint = font_utf8::Next(text, end);
		const FontGlyph* glyph = strike->Glyph(codePoint);
		if (glyph == nullptr)
			continue;
		int32 x = 0;
		if (!invisible && glyph->coverage && painter_pixels::RoundToPixel(
												  static_cast<float>(point.x + advance), x))
			DrawGlyph(*glyph, x, baseline);
		advance += glyph->advance + DeltaFor(codePoint, delta);
	}
	return BPoint(static_cast<float>(advance), 0);
}
