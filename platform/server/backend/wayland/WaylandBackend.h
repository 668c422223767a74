#pragma once

// The native Wayland display: xdg-shell windows (menus and tool tips as pop-ups of the window
// they open over, modal dialogs as children of their owner at a fixed size), server-side
// decorations where the compositor offers them, shared-memory buffers at the output's scale,
// xkbcommon keys, the seat's clipboard. Wayland gives a client no global positions: every
// window keeps the screen frame the server asked for as its notional origin.

#include <memory>

#include "server/ServerBackend.h"

// Without `evenWithoutFrames` a compositor that draws no window frames (no xdg-decoration) is
// refused, so that the next display (X11 through Xwayland, framed by the desktop) is tried.
std::unique_ptr<ServerBackend> CreateWaylandBackend(bool evenWithoutFrames);
