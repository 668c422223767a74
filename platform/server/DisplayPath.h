#pragma once

// Which display a program opens, decided from its environment alone: an explicit choice
// (KIVREL_DISPLAY=wayland|x11, else SDL_VIDEODRIVER) is the only path tried; otherwise the
// native Wayland backend comes first where WAYLAND_DISPLAY is set, then X11 through SDL where
// DISPLAY is set.

#include <functional>
#include <string>
#include <vector>

struct DisplayPath {
	std::string backend;   // a BackendRegistry name: "wayland" or "sdl"
	std::string sdlDriver; // for "sdl": the video driver it is to use
	std::string display;   // what a user reads: "Wayland display wayland-0", "X11 display :0"
	// Named by the user, or the only display there is: taken as it is, for want of a better one.
	bool chosen = false;

	bool operator==(const DisplayPath& other) const = default;
};

struct DisplayPathChoice {
	std::vector<DisplayPath> paths; // in the order to try; empty: no display is named at all
	std::string warning;            // a variable that says nothing usable, in one line
};

// `variable` gives an environment variable's value, or null where it is not set.
DisplayPathChoice ChooseDisplayPaths(const std::function<const char*(const char*)>& variable);
