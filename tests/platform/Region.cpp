// A region is a set of whole pixels; these tests compare it with a plain pixel mask.
#include <Region.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The mask knows only coordinates 0 to 23. Pixels a region holds beyond them show up in ExpectSame
// as surplus area.
constexpr int kSide = 24;

struct Mask {
	std::vector<bool> set = std::vector<bool>(kSide * kSide, false);

	void Paint(int l, int t, int r, int b, bool value)
	{
		// The bounds are cut to the mask, so a rectangle may reach past it, and one with r < l or
		// b < t paints nothing.
		for (int y = std::max(t, 0); y <= std::min(b, kSide - 1); y++)
			for (int x = std::max(l, 0); x <= std::min(r, kSide - 1); x++)
				set[y * kSide + x] = value;
	}
	// Unlike Paint this does not check its arguments: both must lie in 0..23.
	bool At(int x, int y) const { return set[y * kSide + x]; }
};

// The region holds exactly the mask's pixels, in disjoint rectangles, inside its frame.
void ExpectSame(const BRegion& region, const Mask& mask)
{
	// Contains alone cannot reveal overlapping rectangles. Their summed area can: a pixel held
	// twice is counted twice, and the total then exceeds the number of mask pixels.
	int64 area = 0;
	for (int32 i = 0; i < region.CountRects(); i++) {
		clipping_rect rect = region.RectAtInt(i);
		ASSERT_LE(rect.left, rect.right);
		ASSERT_LE(rect.top, rect.bottom);
		area += int64(rect.right - rect.left + 1) * (rect.bottom - rect.top + 1);
	}
	int64 expected = 0;
	// The bounds start inside out, so the first pixel found sets all four. If none is found they
	// stay unused, and the region must report an invalid frame instead.
	int minX = kSide, minY = kSide, maxX = -1, maxY = -1;
	for (int y = 0; y < kSide; y++) {
		for (int x = 0; x < kSide; x++) {
			// The question is put at the centre of the pixel, away from the borders where rounding
			// would matter.
			ASSERT_EQ(region.Contains(BPoint(x + 0.5f, y + 0.5f)), mask.At(x, y))
			    << "pixel " << x << "," << y;
			if (mask.At(x, y)) {
				expected++;
				minX = std::min(minX, x), maxX = std::max(maxX, x);
				minY = std::min(minY, y), maxY = std::max(maxY, y);
			}
		}
	}
	EXPECT_EQ(area, expected) << "rectangles overlap or reach outside the pixels held";
	if (expected > 0)
		EXPECT_EQ(region.Frame(), BRect(minX, minY, maxX, maxY));
	else
		EXPECT_FALSE(region.Frame().IsValid());
}

} // namespace

TEST(Region, IncludeExcludeAndIntersectMatchAPixelMask)
{
	enum Operation { kInclude, kExclude, kIntersect };
	struct Step {
		Operation operation;
		int l, t, r, b;
	};
	// The steps build on each other, so their order matters: the hole at 6..7 must be cut before
	// it can be filled again, and the last Include shows that an emptied region can be used once
	// more.
	const Step steps[] = {
	    {kInclude, 2, 2, 9, 9},     {kInclude, 5, 5, 14, 12}, // overlapping
	    {kInclude, 15, 5, 18, 12},                            // touching: may merge
	    {kExclude, 6, 6, 7, 7},                               // a hole
	    {kInclude, 0, 20, 23, 23},  {kExclude, 4, 0, 4, 23},  // a cut through everything
	    {kIntersect, 3, 3, 20, 21}, {kInclude, 6, 6, 7, 7},   // fill the hole again
	    {kExclude, 0, 0, 23, 23},                             // nothing left
	    {kInclude, 1, 1, 1, 1},
	};
	BRegion region;
	Mask mask;
	for (const Step& step : steps) {
		BRect rect(step.l, step.t, step.r, step.b);
		if (step.operation == kInclude) {
			region.Include(rect);
			mask.Paint(step.l, step.t, step.r, step.b, true);
		} else if (step.operation == kExclude) {
			region.Exclude(rect);
			mask.Paint(step.l, step.t, step.r, step.b, false);
		} else {
			region.IntersectWith(rect);
			// The new mask starts all false, so whatever lies outside the step's rectangle is
			// dropped. These loops do not cut their bounds, so an intersecting step must stay
			// within 0..23.
			Mask kept;
			for (int y = step.t; y <= step.b; y++)
				for (int x = step.l; x <= step.r; x++)
					kept.set[y * kSide + x] = mask.At(x, y);
			mask = kept;
		}
		SCOPED_TRACE(testing::Message() << "after step to " << step.l << "," << step.t << ","
		                                << step.r << "," << step.b);
		// Comparing after each step ties a mismatch to the operation that caused it, before a
		// later one can cover it up.
		ExpectSame(region, mask);
	}
}

TEST(Region, RegionOperandsCombineLikeTheirPixels)
{
	BRegion a(BRect(0, 0, 9, 9));
	BRegion b(BRect(5, 5, 14, 14));
	// The hole lies where a and b overlap, so each operation treats it differently: the union has
	// it from a, the difference keeps it, and the intersection lacks it. The cut holds 100 - 25 +
	// 4 = 79 pixels and the common part 25 - 4 = 21, together the 100 of a.
	b.Exclude(BRect(8, 8, 9, 9));

	BRegion united(a);
	united.Include(&b);
	BRegion cut(a);
	cut.Exclude(&b);
	BRegion common(a);
	common.IntersectWith(&b);

	Mask unitedMask, cutMask, commonMask;
	unitedMask.Paint(0, 0, 9, 9, true);
	unitedMask.Paint(5, 5, 14, 14, true);
	unitedMask.Paint(8, 8, 9, 9, true); // a holds it
	cutMask.Paint(0, 0, 9, 9, true);
	cutMask.Paint(5, 5, 9, 9, false);
	cutMask.Paint(8, 8, 9, 9, true);
	commonMask.Paint(5, 5, 9, 9, true);
	commonMask.Paint(8, 8, 9, 9, false);
	ExpectSame(united, unitedMask);
	ExpectSame(cut, cutMask);
	ExpectSame(common, commonMask);
	// The operands stay as they were.
	EXPECT_EQ(a.Frame(), BRect(0, 0, 9, 9));
	EXPECT_TRUE(b.Contains(BPoint(14, 14)));
	EXPECT_FALSE(b.Contains(BPoint(8, 8)));
}

TEST(Region, EdgesAreInclusiveAndFractionsRoundToPixels)
{
	struct Case {
		BRect rect;
		clipping_rect pixels;
	};
	// Each edge goes to the nearest whole number, with 2.5 going up to 3. Negative edges follow
	// the same rule: -3.6 becomes -4 and -0.6 becomes -1.
	const Case cases[] = {
	    {BRect(0, 0, 9, 9), {0, 0, 9, 9}},
	    {BRect(0.4f, 0.6f, 2.5f, 3.4f), {0, 1, 3, 3}},
	    {BRect(-3.6f, -1, -0.6f, 0), {-4, -1, -1, 0}},
	    {BRect(7, 7, 7, 7), {7, 7, 7, 7}},
	};
	for (const Case& c : cases) {
		BRegion region(c.rect);
		ASSERT_EQ(region.CountRects(), 1);
		EXPECT_EQ(region.RectAtInt(0), c.pixels);
	}
	BRegion region(BRect(0, 0, 9, 9));
	EXPECT_TRUE(region.Contains(BPoint(0, 0)));
	// A point belongs to the pixel it falls in and is not rounded to the nearest: 9.9 is still in
	// pixel 9, and -0.1 is already in pixel -1.
	EXPECT_TRUE(region.Contains(BPoint(9.9f, 9.9f)));
	EXPECT_FALSE(region.Contains(BPoint(10, 5)));
	EXPECT_FALSE(region.Contains(BPoint(-0.1f, 5)));
	EXPECT_FALSE(region.Contains(BPoint(NAN, 5)));
	// The two rectangles share the single pixel (9, 9), and that is enough. Starting at column 10
	// they merely touch.
	EXPECT_TRUE(region.Intersects(BRect(9, 9, 20, 20)));
	EXPECT_FALSE(region.Intersects(BRect(10, 0, 20, 20)));
}

TEST(Region, RectanglesThatCoverNoPixelsAreIgnored)
{
	// In the last rectangle both 0.4 and 0.3 would round to column 0, so it must be found invalid
	// before rounding, or it would turn into a bar one pixel wide.
	const BRect nothing[] = {
	    BRect(),
	    BRect(5, 5, 4, 9),
	    BRect(NAN, 0, 5, 5),
	    BRect(0, 0, 5, NAN),
	    BRect(0.4f, 0, 0.3f, 5),
	};
	for (const BRect& rect : nothing) {
		BRegion region;
		region.Include(rect);
		EXPECT_EQ(region.CountRects(), 0);
		EXPECT_FALSE(region.Intersects(rect));
		region.Set(BRect(0, 0, 9, 9));
		region.Exclude(rect);
		EXPECT_EQ(region.Frame(), BRect(0, 0, 9, 9));
	}
}

TEST(Region, NeighbouringRectanglesJoinInsteadOfSplintering)
{
	BRegion region;
	for (int x = 0; x < 20; x++)
		region.Include(BRect(x, 0, x, 9));
	// Twenty columns with the same rows have to end as one rectangle, otherwise a region built up
	// in strips would grow with each Include.
	EXPECT_EQ(region.CountRects(), 1);
	EXPECT_EQ(region.Frame(), BRect(0, 0, 19, 9));
}

TEST(Region, OffsetCopyAndEmptying)
{
	BRegion region(BRect(0, 0, 4, 4));
	region.Include(BRect(10, 10, 12, 12));
	// The copy is made before the move, so it shows that the two share no rectangles and later
	// serves as the original to compare with.
	BRegion copy(region);
	region.OffsetBy(3, -2);
	EXPECT_EQ(region.Frame(), BRect(3, -2, 15, 10));
	// This is (10, 10) from before the move: 10 + 3 = 13 and 10 - 2 = 8.
	EXPECT_TRUE(region.Contains(BPoint(13, 8)));
	EXPECT_FALSE(region.Contains(BPoint(10, 10)));
	EXPECT_EQ(copy.Frame(), BRect(0, 0, 12, 12));
	region.OffsetBy(BPoint(-3, 2));
	EXPECT_TRUE(region == copy);

	// Moving towards the edge of the coordinate range saturates instead of wrapping around.
	region.OffsetBy(INT32_MAX, INT32_MAX);
	// The second rectangle starts at 10, and 10 + INT32_MAX does not fit in an int32. Wrapped
	// around it would become negative and pull the left edge of the frame below 0.
	EXPECT_GT(region.Frame().left, 0);
	EXPECT_FALSE(region.Contains(BPoint(0, 0)));

	copy.MakeEmpty();
	EXPECT_EQ(copy.CountRects(), 0);
	EXPECT_FALSE(copy.Contains(BPoint(0, 0)));
	// Index 0 is already past the end of an empty region, and the answer is an invalid rectangle.
	EXPECT_FALSE(copy.RectAt(0).IsValid());
}
