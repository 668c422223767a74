// A cursor on a high-density screen: its 16 × 16 shape as SDL gets it at a larger scale, each
// pixel a block of pixels, the rows padded to whole bytes as SDL_CreateCursor reads them.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "server/backend/sdl/SdlEventTranslation.h"

namespace {

bool BitAt(const std::vector<uint8>& bits, int32 side, int32 x, int32 y)
{
	return (bits[size_t(y) * (side / 8) + x / 8] >> (7 - x % 8)) & 1;
}

} // namespace

TEST(SdlCursorScale, EachPixelOfTheShapeBecomesABlockOfTheScale)
{
	const std::vector<std::pair<int32, int32>> set = {{0, 0}, {15, 15}, {9, 3}, {7, 8}};
	uint8 shape[32] = {};
	for (auto [x, y] : set)
		shape[y * 2 + x / 8] |= uint8(0x80 >> (x % 8));
	for (int32 scale : {1, 2, 3, 4}) {
		std::vector<uint8> bits = ScaledCursorBits(shape, scale);
		int32 side = 16 * scale;
		ASSERT_EQ(bits.size(), size_t(side / 8 * side)) << scale;
		int32 count = 0;
		for (int32 y = 0; y < side; y++) {
			for (int32 x = 0; x < side; x++) {
				bool expected = false;
				for (auto [sx, sy] : set)
					expected = expected || (x / scale == sx && y / scale == sy);
				ASSERT_EQ(BitAt(bits, side, x, y), expected) << scale << ": " << x << "," << y;
				count += expected;
			}
		}
		EXPECT_EQ(count, int32(set.size()) * scale * scale);
	}
}
