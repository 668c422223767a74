#pragma once

// Where a backend's scale (device pixels per unit) comes from: the user's own choice in
// KIVREL_SCALE first, then what the desktop says. Only integer scales are drawn; a display that
// wants a fraction gets the next whole one from its backend and scales it down itself.

#include <string>

#include "server/BackendTypes.h"

namespace display_scale {

constexpr int32 kLargest = 4;

// KIVREL_SCALE when it is a whole number 1 … 4, else 0; any other value is reported once on
// standard error and left aside.
int32 Override();
// GDK_SCALE when it is a whole number 1 … 4, else 0.
int32 FromGdkScale();
// A screen's dots per inch as a scale: dpi / 96 to the nearest whole number, 1 … 4.
int32 FromDpi(double dpi);
// The value of Xft.dpi in an X resource database's text (the root window's RESOURCE_MANAGER);
// 0 when it holds none.
double XftDpi(const std::string& resources);
// On X11: KIVREL_SCALE, else GDK_SCALE, else Xft.dpi from `resources`, else 1.
int32 ForX11(const std::string& resources);
// On Wayland: KIVREL_SCALE, else the largest scale the compositor's outputs report, 1 … 4.
int32 ForOutputs(int32 largestOutputScale);

} // namespace display_scale
