#pragma once

// Lines picture buttons and switches up in a column, top to bottom, 2 pixels apart, in a window.
// The bar is not a view and owns nothing: the window keeps the controls.

#include "alPictureBar.h"

class alVPictureBar : public alPictureBar {
public:
	alVPictureBar(float xi, float yi, alNormalWindow* anywin);
};
