/*
 * Maps backend names to factories in a table built on first use, and keeps the name chosen for the
 * next start. Only that name changes at run time, so only it is locked. Creating from a display
 * path hands over the path's own driver or chosen flag, which the argument-free factories cannot
 * carry.
 */
#include "server/BackendRegistry.h"

#include <mutex>

#include "server/backend/memory/MemoryBackend.h"
#include "server/backend/sdl/SdlBackend.h"
#include "server/backend/wayland/WaylandBackend.h"

namespace {

struct Entry {
	const char* name;
	BackendRegistry::Factory create;
};

const std::vector<Entry>& Entries()
{
	static const std::vector<Entry> entries = {
	    {"sdl", [] { return CreateSdlBackend(); }},
	    {"wayland", [] { return CreateWaylandBackend(true); }},
	    {"memory",
	     []() -> std::unique_ptr<ServerBackend> { return std::make_unique<MemoryBackend>(); }},
	};
	return entries;
}

// Guards sSelected alone; Find needs no lock, so Select calls it before taking this one.
std::mutex sLock;
std::string sSelected = "sdl";

const Entry* Find(const std::string& name)
{
	for (const Entry& entry : Entries()) {
		if (name == entry.name)
			return &entry;
	}
	return nullptr;
}

} // namespace

bool BackendRegistry::Select(const std::string& name)
{
	if (Find(name) == nullptr)
		return false;
	std::lock_guard<std::mutex> guard(sLock);
	sSelected = name;
	return true;
}

std::string BackendRegistry::Selected()
{
	std::lock_guard<std::mutex> guard(sLock);
	return sSelected;
}

std::vector<std::string> BackendRegistry::Names()
{
	std::vector<std::string> names;
	for (const Entry& entry : Entries())
		names.emplace_back(entry.name);
	return names;
}

std::unique_ptr<ServerBackend> BackendRegistry::Create(const std::string& name)
{
	const Entry* entry = Find(name);
	return entry != nullptr ? entry->create() : nullptr;
}

std::unique_ptr<ServerBackend> BackendRegistry::CreateFor(const DisplayPath& path)
{
	if (path.backend == "sdl")
		return CreateSdlBackend(path.sdlDriver);
	if (path.backend == "wayland")
		return CreateWaylandBackend(path.chosen);
	// "memory" comes this way; a name the table lacks gives null.
	return Create(path.backend);
}

BackendRect BackendRegistry::HeadlessScreenFrame()
{
	// A temporary backend answers without being opened, so this works while no server runs.
	return MemoryBackend().ScreenFrame();
}
