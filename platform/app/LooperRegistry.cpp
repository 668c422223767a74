#include "LooperRegistry.h"

#include "LooperPort.h"

#include <Looper.h>
#include <OS.h>

#include <map>
#include <mutex>

namespace {

struct Entry
{
	BLooper* looper;
	std::shared_ptr<LooperPort> port;
};

struct Registry
{
	std::mutex mutex;
	std::map<int32, Entry> loopers;
	int32 nextId = 1;
};

// Never destroyed: loopers may still quit while the process exits.
Registry& TheRegistry()
{
	static Registry* registry = new Registry;
	return *registry;
}

std::shared_ptr<LooperPort> PortOfCallingThread()
{
	thread_id self = find_thread(nullptr);
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> lock(registry.mutex);
	for (auto& [id, entry] : registry.loopers) {
		if (entry.port->LoopThread() == self && entry.port->LoopRunning())
			return entry.port;
	}
	return nullptr;
}

} // namespace

int32 LooperRegistry::Add(BLooper* looper, const std::shared_ptr<LooperPort>& port)
{
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> lock(registry.mutex);
	int32 id = registry.nextId++;
	registry.loopers[id] = Entry{looper, port};
	return id;
}

void LooperRegistry::Remove(int32 id)
{
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> lock(registry.mutex);
	registry.loopers.erase(id);
}

std::shared_ptr<LooperPort> LooperRegistry::PortOf(int32 id)
{
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> lock(registry.mutex);
	auto found = registry.loopers.find(id);
	return found == registry.loopers.end() ? nullptr : found->second.port;
}

BLooper* LooperRegistry::LooperOf(int32 id)
{
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> lock(registry.mutex);
	auto found = registry.loopers.find(id);
	return found == registry.loopers.end() ? nullptr : found->second.looper;
}

BLooper* LooperRegistry::LooperForThread(thread_id thread)
{
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> lock(registry.mutex);
	for (auto& [id, entry] : registry.loopers) {
		if (entry.port->LoopThread() == thread && entry.port->LoopRunning())
			return entry.looper;
	}
	return nullptr;
}

bool LooperRegistry::AllLoopersIdle()
{
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> lock(registry.mutex);
	for (auto& [id, entry] : registry.loopers) {
		if (!entry.port->IsIdle())
			return false;
	}
	return true;
}

uint64 LooperRegistry::DispatchedMessageCount()
{
	return LooperPort::DispatchedMessageCount();
}

std::vector<std::string> LooperRegistry::LiveLooperNames()
{
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> lock(registry.mutex);
	std::vector<std::string> names;
	for (auto& [id, entry] : registry.loopers)
		names.push_back(entry.port->Name());
	return names;
}

void LooperRegistry::BeginModalWait()
{
	if (std::shared_ptr<LooperPort> port = PortOfCallingThread())
		port->SetWaitingModally(true);
}

void LooperRegistry::EndModalWait()
{
	if (std::shared_ptr<LooperPort> port = PortOfCallingThread())
		port->SetWaitingModally(false);
}
