#pragma once

// The 32 × 32 pictures of the alert types, drawn with the view's own primitives: a blue "i" for
// information, a lit bulb for an idea, a yellow triangle with "!" for a warning, a red octagon
// with a white bar for a stop. The empty alert has none.

#include <InterfaceDefs.h>
#include <Point.h>

class BView;

namespace AlertIcons {

constexpr float kSize = 32;

void Draw(BView* view, alert_type type, BPoint leftTop);

} // namespace AlertIcons
