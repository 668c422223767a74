/*
 * Keeps one process-wide table from id to looper and port, and every access to it happens under
 * the registry's single mutex. The looper is held as a raw pointer and the port as a shared one,
 * so a port fetched here stays usable after its looper's entry is erased. Calls about a thread,
 * among them the modal wait calls, scan the table for a port whose loop runs on that thread.
 * Several calls enter a port while the mutex is held; port code reached that way must not call
 * back into the registry, because the mutex is not recursive.
 */
#include "LooperRegistry.h"

#include "LooperPort.h"

#include <Looper.h>
#include <OS.h>

#include <map>
#include <mutex>

namespace {

struct Entry {
	BLooper* looper;
	std::shared_ptr<LooperPort> port;
};

struct Registry {
	std::mutex mutex;
	std::map<int32, Entry> loopers;
	// Ids count up from 1 and Remove does not give them back, so an old id finds nothing rather
	// than a newer looper.
	int32 nextId = 1;
};

// Never destroyed: loopers may still quit while the process exits.
Registry& TheRegistry()
{
	static Registry* registry = new Registry;
	return *registry;
}

// The entry whose loop runs on the thread; call with the registry's mutex held.
const Entry* EntryForThread(const Registry& registry, thread_id thread)
{
	for (const auto& [id, entry] : registry.loopers) {
		// A matching thread alone is not enough: the port must also report its loop as running.
		// The pointer returned leads into the map and is good only until the entry is erased.
		if (entry.port->LoopThread() == thread && entry.port->LoopRunning())
			return &entry;
	}
	return nullptr;
}

std::shared_ptr<LooperPort> PortOfCallingThread()
{
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> lock(registry.mutex);
	const Entry* entry = EntryForThread(registry, find_thread(nullptr));
	// The shared pointer is copied before the mutex is released, so another thread's Remove cannot
	// take the port from the caller.
	return entry != nullptr ? entry->port : nullptr;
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
	const Entry* entry = EntryForThread(registry, thread);
	return entry != nullptr ? entry->looper : nullptr;
}

bool LooperRegistry::AllLoopersIdle()
{
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> lock(registry.mutex);
	// With no loopers at all the answer is true.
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
	// Works only on the thread that began the wait, since the port is found by calling thread; a
	// thread without a running loop changes nothing.
	if (std::shared_ptr<LooperPort> port = PortOfCallingThread())
		port->SetWaitingModally(false);
}

void LooperRegistry::ModalWaitAnswered(thread_id waiter)
{
	Registry& registry = TheRegistry();
	std::lock_guard<std::mutex> lock(registry.mutex);
	if (const Entry* entry = EntryForThread(registry, waiter))
		entry->port->NoteModalWaitAnswered();
}
