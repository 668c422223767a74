// Points and rectangles: inclusive edges, and what callers compute from them.
#include <Point.h>
#include <Rect.h>

#include <gtest/gtest.h>

// Checks rectangle and point arithmetic on plain coordinates. Both edges belong to a rectangle,
// yet its width is right minus left, so it is one less than the pixels covered. The copying calls
// leave their rectangle alone, which lets a test go on using it.
TEST(Geometry, RectangleSizesCountFromEdgeToEdge)
{
	// From 10 to 55 the width is 45, though 46 pixel columns are covered.
	BRect rect(10, 30, 55, 75); // a 40 × 40 picture button frame after resizing by 6
	EXPECT_EQ(rect.Width(), 45);
	EXPECT_EQ(rect.Height(), 45);
	EXPECT_EQ(rect.IntegerWidth(), 45);
	EXPECT_TRUE(rect.IsValid());
	EXPECT_FALSE(BRect().IsValid());
	EXPECT_TRUE(BRect(5, 5, 5, 5).IsValid());
	// A width of 2.5 is rounded up to 3.
	EXPECT_EQ(BRect(0, 0, 2.5f, 1).IntegerWidth(), 3);
}

TEST(Geometry, ContainmentAndOverlapIncludeTheEdges)
{
	BRect rect(0, 0, 9, 9);
	struct Case {
		BPoint point;
		bool inside;
	};
	const Case points[] = {{BPoint(0, 0), true},
	                       {BPoint(9, 9), true},
	                       {BPoint(9.5f, 0), false},
	                       {BPoint(-0.1f, 5), false},
	                       {BPoint(4.5f, 4.5f), true}};
	for (const Case& c : points)
		EXPECT_EQ(rect.Contains(c.point), c.inside) << c.point.x << "," << c.point.y;

	EXPECT_TRUE(rect.Intersects(BRect(9, 9, 20, 20)));
	EXPECT_FALSE(rect.Intersects(BRect(10, 0, 20, 9)));
	EXPECT_FALSE(rect.Intersects(BRect()));
	EXPECT_TRUE(rect.Contains(BRect(2, 2, 9, 9)));
	// Takes the larger left and top and the smaller right and bottom: 5, 0, 9, 3.
	EXPECT_EQ(rect & BRect(5, -5, 20, 3), BRect(5, 0, 9, 3));
	EXPECT_EQ(rect | BRect(5, -5, 20, 3), BRect(0, -5, 20, 9));
	// Without overlap the same rule gives 20, 20, 9, 9, whose right lies before its left.
	EXPECT_FALSE((rect & BRect(20, 20, 30, 30)).IsValid());
}

TEST(Geometry, MovingAndInsetting)
{
	BRect rect(1, 2, 11, 12);
	EXPECT_EQ(rect.OffsetByCopy(3, -2), BRect(4, 0, 14, 10));
	EXPECT_EQ(rect.OffsetToCopy(0, 0), BRect(0, 0, 10, 10));
	EXPECT_EQ(rect.InsetByCopy(2, 3), BRect(3, 5, 9, 9));
	EXPECT_EQ(rect.LeftTop() + BPoint(1, 1), BPoint(2, 3));
	BPoint point(50, -4);
	// Each coordinate moves to the nearest edge: 50 to 11 and -4 to 2.
	point.ConstrainTo(rect);
	EXPECT_EQ(point, BPoint(11, 2));
}
