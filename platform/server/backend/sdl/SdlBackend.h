#pragma once

// The real display: SDL2 windows, input and cursors on X11 (or another video driver SDL has).

#include <memory>
#include <string>

#include "server/ServerBackend.h"

// SDL's Wayland driver shows no window: the native Wayland backend serves that display.
std::unique_ptr<ServerBackend> CreateSdlBackend(const std::string& videoDriver = "x11");
