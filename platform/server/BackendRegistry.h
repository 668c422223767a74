#pragma once

// The display backends by name: "sdl" (the real display, the default: the environment then
// chooses between the native Wayland backend and SDL on X11), "wayland" (the native Wayland
// backend alone) and "memory" (headless). The server asks here for the backend of its next
// start; the test driver chooses "memory" before an application exists.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/DisplayPath.h"
#include "server/ServerBackend.h"

class BackendRegistry {
public:
	using Factory = std::function<std::unique_ptr<ServerBackend>()>;

	// False (and the choice unchanged) for a name no backend has.
	static bool Select(const std::string& name);
	static std::string Selected();
	static std::vector<std::string> Names();
	// A new backend of that name, or null.
	static std::unique_ptr<ServerBackend> Create(const std::string& name);
	// The backend that opens one display path.
	static std::unique_ptr<ServerBackend> CreateFor(const DisplayPath& path);
	// The headless screen: what sizes are planned for while no server runs.
	static BackendRect HeadlessScreenFrame();
};
