// The fast row blends of text give exactly what blending pixel by pixel gives.
#include "interface/PainterTextRows.h"

#include <gtest/gtest.h>

#include <vector>

TEST(PainterTextRows, FourAtATimeMatchesOneAtATime)
{
	uint32 seed = 99;
	auto next = [&seed] {
		seed = seed * 1664525 + 1013904223;
		return seed;
	};
	// Counts 0 to 22 cover an empty row, rows shorter than four, and every remainder after whole
	// groups of four.
	for (int32 count = 0; count < 23; count++) {
		for (uint32 forcedAlpha : {0u, 0xff000000u}) {
			std::vector<uint32> start(count);
			std::vector<uint8> coverage(count);
			for (int32 i = 0; i < count; i++) {
				start[i] = next();
				uint32 pick = next() >> 24;
				// About a quarter of the pixels get coverage 0 and a quarter 255, so the two
				// extremes turn up often beside partial values from 128 to 255.
				coverage[i] = uint8(pick < 64 ? 0 : pick < 128 ? 255 : pick);
			}
			uint32 high = next(), low = next();

			std::vector<uint32> over = start, copy = start;
			painter_text_rows::Over(over.data(), coverage.data(), count, high, forcedAlpha);
			painter_text_rows::Copy(copy.data(), coverage.data(), count, low, high, forcedAlpha);
			for (int32 i = 0; i < count; i++) {
				uint32 mixedOver = painter_blending::MixQuickly(start[i], high, coverage[i]);
				uint32 mixedCopy = painter_blending::MixQuickly(low, high, coverage[i]);
				// Over has the forced alpha set even where the coverage is 0, while Copy must
				// leave such a pixel entirely as it was, alpha included.
				ASSERT_EQ(over[i], mixedOver | forcedAlpha) << count << " " << i;
				ASSERT_EQ(copy[i], coverage[i] ? mixedCopy | forcedAlpha : start[i])
				    << count << " " << i;
			}
		}
	}
	// The ends of the scale: nothing changes at 0, the colour itself at 255.
	uint32 pixel[4] = {0x11223344, 0x11223344, 0x11223344, 0x11223344};
	const uint8 ends[4] = {0, 255, 0, 255};
	painter_text_rows::Over(pixel, ends, 4, 0xffa0b0c0, 0);
	EXPECT_EQ(pixel[0], 0x11223344u);
	EXPECT_EQ(pixel[1], 0xffa0b0c0u);
}
