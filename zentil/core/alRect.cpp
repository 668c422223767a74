/*
 * Sizes a BRect by moving its right and bottom edges: with left at 10, a width of 50 puts right at
 * 60.
 */
#include "alRect.h"

alRect::alRect() : BRect(0, 0, 0, 0) {}

alRect::alRect(BRect rxc) : BRect(rxc.left, rxc.top, rxc.right, rxc.bottom) {}

alRect::alRect(float x1, float y1, float x2, float y2) : BRect(x1, y1, x2, y2) {}

void alRect::ResizeTo(float width, float height)
{
	right = left + width;
	bottom = top + height;
}

void alRect::SetWidth(float width)
{
	right = left + width;
}

void alRect::SetHeight(float height)
{
	bottom = top + height;
}
