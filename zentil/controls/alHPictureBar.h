#pragma once

// Lines picture buttons and switches up in a row, left to right, 2 pixels apart, in a window.
// The bar is not a view and owns nothing: the window keeps the controls.

#include "alPictureBar.h"

class alHPictureBar : public alPictureBar {
public:
	alHPictureBar(float xi, float yi, alNormalWindow* anywin);
};
