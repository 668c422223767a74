#pragma once

// The real display: SDL2 windows, input and cursors on X11 or Wayland.

#include <memory>

#include "server/ServerBackend.h"

std::unique_ptr<ServerBackend> CreateSdlBackend();
