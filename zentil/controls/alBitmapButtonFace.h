#pragma once

// The look that the picture button and the picture switch share: a white background, a grey
// drop shadow while enabled, and a white face with a black outline and the picture on it.

#include <Point.h>
#include <Rect.h>

class BBitmap;
class BControl;

struct alBitmapButtonFace {
	// A value with no face of its own draws only the background and the shadow.
	bool drawn;
	BRect fill;
	const BBitmap* picture;
	BPoint pictureAt;
	BRect outline;
};

namespace alBitmapButtonLook {

// Copies a caller's picture; the caller keeps its own.
BBitmap* CopyOf(const BBitmap* picture);
// Draws the whole control at once, with its window locked around the drawing.
void Draw(BControl* control, const alBitmapButtonFace& face);

} // namespace alBitmapButtonLook
