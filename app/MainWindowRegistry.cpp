/*
 * Keeps one list of open main windows behind one mutex, so that threads can ask about windows
 * without locking them. Add stores the window's addresses and a messenger, SetChanged updates its
 * flag, and Remove drops the entry. The queries compare addresses or return copies, so callers
 * send their messages after the mutex is released.
 */
#include "MainWindowRegistry.h"

#include <algorithm>
#include <mutex>

#include "KivrelWin.h"

namespace {

struct Entry {
	const KivrelWin* window;
	// The addresses of the window as its framework and platform classes.
	const void* asFrameworkWindow;
	const void* asLooper;
	BMessenger messenger;
	bool changed = false;
};

std::mutex RegistryLock;
std::vector<Entry> OpenMainWindows;

} // namespace

void MainWindowRegistry::Add(KivrelWin* window)
{
	// Converted now, while the window is alive: a base class can start at another address, and
	// IsOpen gets only an untyped pointer to compare.
	Entry entry{window, static_cast<const alNormalWindow*>(window),
	            static_cast<const BLooper*>(window), BMessenger(window)};
	std::lock_guard<std::mutex> guard(RegistryLock);
	OpenMainWindows.push_back(entry);
}

void MainWindowRegistry::Remove(const KivrelWin* window)
{
	std::lock_guard<std::mutex> guard(RegistryLock);
	std::erase_if(OpenMainWindows, [&](const Entry& entry) { return entry.window == window; });
}

int32 MainWindowRegistry::Count()
{
	std::lock_guard<std::mutex> guard(RegistryLock);
	return static_cast<int32>(OpenMainWindows.size());
}

bool MainWindowRegistry::IsOpen(const void* window)
{
	if (window == nullptr)
		return false;
	std::lock_guard<std::mutex> guard(RegistryLock);
	return std::any_of(OpenMainWindows.begin(), OpenMainWindows.end(), [&](const Entry& entry) {
		return entry.window == window || entry.asFrameworkWindow == window ||
		       entry.asLooper == window;
	});
}

std::vector<BMessenger> MainWindowRegistry::Messengers()
{
	std::lock_guard<std::mutex> guard(RegistryLock);
	std::vector<BMessenger> messengers;
	for (const Entry& entry : OpenMainWindows)
		messengers.push_back(entry.messenger);
	return messengers;
}

void MainWindowRegistry::SetChanged(const KivrelWin* window, bool changed)
{
	std::lock_guard<std::mutex> guard(RegistryLock);
	// A window without an entry matches nothing, so a call before Add or after Remove has no
	// effect.
	for (Entry& entry : OpenMainWindows) {
		if (entry.window == window)
			entry.changed = changed;
	}
}

std::vector<BMessenger> MainWindowRegistry::ChangedWindows()
{
	std::lock_guard<std::mutex> guard(RegistryLock);
	std::vector<BMessenger> messengers;
	for (const Entry& entry : OpenMainWindows) {
		if (entry.changed)
			messengers.push_back(entry.messenger);
	}
	return messengers;
}
