#pragma once

// One row of a glyph blended into the framebuffer, for the two modes nearly all text is drawn in:
// B_OP_OVER mixes each pixel towards the colour by the glyph's coverage, B_OP_COPY sets each
// covered pixel to the mix from the low to the high colour. Four pixels at a time where SSE2 is
// there; the results are the same to the bit as MixQuickly's.

#include <cstring>

#include "PainterBlending.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace painter_text_rows {

#if defined(__SSE2__)
// Coverage bytes c0…c3 as 16-bit weights on a 256 scale, each repeated for the four channels of
// its pixel: pixels 0 and 1 in `low`, 2 and 3 in `high`.
inline void Weights(const uint8* coverage, __m128i& low, __m128i& high, __m128i& uncovered)
{
	uint32 four;
	std::memcpy(&four, coverage, 4);
	__m128i bytes = _mm_cvtsi32_si128(int(four));
	bytes = _mm_unpacklo_epi8(bytes, bytes);
	bytes = _mm_unpacklo_epi16(bytes, bytes);
	__m128i zero = _mm_setzero_si128();
	uncovered = _mm_cmpeq_epi32(bytes, zero);
	low = _mm_unpacklo_epi8(bytes, zero);
	high = _mm_unpackhi_epi8(bytes, zero);
	low = _mm_add_epi16(low, _mm_srli_epi16(low, 7));
	high = _mm_add_epi16(high, _mm_srli_epi16(high, 7));
}

// (from × (256 − weight) + to × weight) >> 8 in each 16-bit lane: below 65 536, so exact.
inline __m128i MixLanes(__m128i from, __m128i to, __m128i weight)
{
	__m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), weight);
	__m128i sum = _mm_add_epi16(_mm_mullo_epi16(from, keep), _mm_mullo_epi16(to, weight));
	return _mm_srli_epi16(sum, 8);
}
#endif

inline void Over(uint32* __restrict pixels, const uint8* __restrict coverage, int32 count,
                 uint32 color, uint32 forcedAlpha)
{
	int32 i = 0;
#if defined(__SSE2__)
	__m128i zero = _mm_setzero_si128();
	__m128i colorLanes = _mm_unpacklo_epi8(_mm_set1_epi32(int(color)), zero);
	__m128i forced = _mm_set1_epi32(int(forcedAlpha));
	for (; i + 4 <= count; i += 4) {
		__m128i weightLow, weightHigh, uncovered;
		Weights(coverage + i, weightLow, weightHigh, uncovered);
		__m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
		__m128i low = MixLanes(_mm_unpacklo_epi8(destination, zero), colorLanes, weightLow);
		__m128i high = MixLanes(_mm_unpackhi_epi8(destination, zero), colorLanes, weightHigh);
		__m128i result = _mm_or_si128(_mm_packus_epi16(low, high), forced);
		_mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), result);
	}
#endif
	for (; i < count; i++)
		pixels[i] = painter_blending::MixQuickly(pixels[i], color, coverage[i]) | forcedAlpha;
}

inline void Copy(uint32* __restrict pixels, const uint8* __restrict coverage, int32 count,
                 uint32 lowColor, uint32 highColor, uint32 forcedAlpha)
{
	int32 i = 0;
#if defined(__SSE2__)
	__m128i zero = _mm_setzero_si128();
	__m128i lowLanes = _mm_unpacklo_epi8(_mm_set1_epi32(int(lowColor)), zero);
	__m128i highLanes = _mm_unpacklo_epi8(_mm_set1_epi32(int(highColor)), zero);
	__m128i forced = _mm_set1_epi32(int(forcedAlpha));
	for (; i + 4 <= count; i += 4) {
		__m128i weightLow, weightHigh, uncovered;
		Weights(coverage + i, weightLow, weightHigh, uncovered);
		__m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
		__m128i mixed = _mm_packus_epi16(MixLanes(lowLanes, highLanes, weightLow),
		                                 MixLanes(lowLanes, highLanes, weightHigh));
		mixed = _mm_or_si128(mixed, forced);
		__m128i result =
		    _mm_or_si128(_mm_and_si128(uncovered, destination), _mm_andnot_si128(uncovered, mixed));
		_mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), result);
	}
#endif
	for (; i < count; i++) {
		if (coverage[i] != 0)
			pixels[i] =
			    painter_blending::MixQuickly(lowColor, highColor, coverage[i]) | forcedAlpha;
	}
}

} // namespace painter_text_rows
