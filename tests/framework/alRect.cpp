// The framework's rectangle: sized from its left-top corner.
#include <alRect.h>

#include <gtest/gtest.h>

namespace {

void ExpectCorners(const BRect& rect, float left, float top, float right, float bottom)
{
	EXPECT_FLOAT_EQ(rect.left, left);
	EXPECT_FLOAT_EQ(rect.top, top);
	EXPECT_FLOAT_EQ(rect.right, right);
	EXPECT_FLOAT_EQ(rect.bottom, bottom);
}

} // namespace

TEST(alRect, ConstructsCornerByCorner)
{
	ExpectCorners(alRect(), 0, 0, 0, 0);
	ExpectCorners(alRect(1, 2, 3, 4), 1, 2, 3, 4);
	ExpectCorners(alRect(BRect(-5, 6.5f, 7, 8)), -5, 6.5f, 7, 8);
	static_assert(sizeof(alRect) == sizeof(BRect), "alRect adds no fields");
}

TEST(alRect, SizesKeepTheLeftTopCorner)
{
	struct Case {
		// Lambdas without captures convert to this plain function pointer, so one loop can run
		// every setter.
		void (*change)(alRect*);
		float right;
		float bottom;
	};
	// The right and bottom edges are the fixed corner plus the new size. A negative width is not
	// clamped: 10 - 2 puts the right edge at 8, left of the left edge.
	const Case cases[] = {
	    {[](alRect* r) { r->SetWidth(5); }, 15, 20},
	    {[](alRect* r) { r->SetHeight(5); }, 20, 15},
	    {[](alRect* r) { r->ResizeTo(3, 4); }, 13, 14},
	    {[](alRect* r) { r->ResizeTo(-2, 0); }, 8, 10},
	};
	for (const Case& c : cases) {
		// Each case starts from a fresh rectangle, so no change carries over.
		alRect rect(10, 10, 20, 20);
		c.change(&rect);
		ExpectCorners(rect, 10, 10, c.right, c.bottom);
	}
}
