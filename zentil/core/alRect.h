#pragma once

#include <Point.h>
#include <Rect.h>

// A rectangle that can be sized from its left-top corner.
class alRect : public BRect {
public:
	alRect();
	alRect(BRect rxc);
	alRect(float x1, float y1, float x2, float y2);

	// The left-top corner stays; right and bottom follow the new width and height.
	void ResizeTo(float width, float height);
	void SetWidth(float width);
	void SetHeight(float height);
};
