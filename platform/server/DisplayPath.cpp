#include "server/DisplayPath.h"

#include <sstream>

namespace {

std::string Value(const std::function<const char*(const char*)>& variable, const char* name)
{
	const char* value = variable(name);
	return value != nullptr ? value : "";
}

DisplayPath WaylandPath(const std::string& name, bool chosen = false)
{
	return {"wayland", "", "Wayland display " + (name.empty() ? std::string("wayland-0") : name),
	        chosen};
}

DisplayPath X11Path(const std::string& name, bool chosen = false)
{
	return {"sdl", "x11", "X11 display " + (name.empty() ? std::string("(none)") : name), chosen};
}

} // namespace

DisplayPathChoice ChooseDisplayPaths(const std::function<const char*(const char*)>& variable)
{
	DisplayPathChoice choice;
	std::string wayland = Value(variable, "WAYLAND_DISPLAY");
	std::string x11 = Value(variable, "DISPLAY");

	std::string ours = Value(variable, "KIVREL_DISPLAY");
	if (ours == "wayland") {
		choice.paths = {WaylandPath(wayland, true)};
		return choice;
	}
	if (ours == "x11") {
		choice.paths = {X11Path(x11, true)};
		return choice;
	}
	if (!ours.empty())
		choice.warning = "KIVREL_DISPLAY=" + ours + " is neither wayland nor x11; ignored";

	// SDL's own variable may list drivers; the first we know decides. SDL's Wayland driver
	// shows no window, so "wayland" means the native backend. A driver we do not know (a
	// dummy or offscreen one) is SDL's business.
	std::string sdl = Value(variable, "SDL_VIDEODRIVER");
	if (!sdl.empty()) {
		std::stringstream drivers(sdl);
		std::string driver;
		while (std::getline(drivers, driver, ',')) {
			if (driver == "wayland") {
				choice.paths = {WaylandPath(wayland, true)};
				return choice;
			}
			if (driver == "x11") {
				choice.paths = {X11Path(x11, true)};
				return choice;
			}
		}
		choice.paths = {{"sdl", sdl, "SDL video driver " + sdl, true}};
		return choice;
	}

	if (!wayland.empty())
		choice.paths.push_back(WaylandPath(wayland));
	if (!x11.empty())
		choice.paths.push_back(X11Path(x11));
	if (choice.paths.size() == 1)
		choice.paths.front().chosen = true;
	return choice;
}
