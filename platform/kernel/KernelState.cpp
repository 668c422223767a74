/*
 * Keeps the registry of threads, semaphores and areas that kernel calls look up by id, plus a
 * thread-local slot holding the calling thread's own record. Lookups and changes of the maps
 * expect the caller to hold the mutex from Mutex(), except ForgetForeignThread, which locks it
 * itself. A thread blocks through WaitUntilDeadline on its own record's condition variable, and
 * whoever changes what it waits for notifies that record. Thread records and semaphores are
 * shared, so removing an id leaves an object alive while someone still uses it.
 */
#include "KernelState.h"
#include "TimedWait.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <unistd.h>

namespace {

// Ended threads whose exit value nobody collected are forgotten beyond this many.
constexpr size_t kKeptEndedThreads = 4096;

// The calling thread's record; for a thread the kit did not create, it also leaves the
// registry when the thread ends.
struct CurrentThreadSlot {
	std::shared_ptr<ThreadRecord> record;
	~CurrentThreadSlot()
	{
		// A spawned thread is marked ended by its own exit path, which may keep its exit value, so
		// only foreign records are dropped here.
		if (record && !record->spawned)
			KernelState::Instance().ForgetForeignThread(record->id);
	}
};

thread_local CurrentThreadSlot currentThread;

} // namespace

KernelState& KernelState::Instance()
{
	static KernelState* state = new KernelState;
	return *state;
}

ThreadRecord& KernelState::CurrentThread()
{
	if (!currentThread.record) {
		auto record = std::make_shared<ThreadRecord>();
		record->id = NewThreadId();
		record->name = "thread";
		char name[16] = {};
		if (pthread_getname_np(pthread_self(), name, sizeof(name)) == 0 && name[0] != '\0')
			record->name = name;
		record->handle = pthread_self();
		record->tid = gettid();
		record->resumed = true;
		AddThread(record);
		currentThread.record = record;
	}
	return *currentThread.record;
}

void KernelState::SetCurrentThread(const std::shared_ptr<ThreadRecord>& record)
{
	currentThread.record = record;
}

thread_id KernelState::KnownCurrentThreadId()
{
	return currentThread.record ? currentThread.record->id : 0;
}

void KernelState::ForgetForeignThread(thread_id id)
{
	std::lock_guard<std::mutex> lock(fMutex);
	auto found = fThreads.find(id);
	if (found == fThreads.end())
		return;
	// The slot whose destructor calls this still owns the record, so erasing the map entry below
	// does not free it.
	ThreadRecord& record = *found->second;
	record.phase = ThreadRecord::Phase::Ended;
	for (ThreadRecord* joiner : record.joiners)
		joiner->wake.notify_all();
	record.joiners.clear();
	fThreads.erase(found);
}

ThreadRecord* KernelState::LiveThread(thread_id id)
{
	auto found = fThreads.find(id);
	if (found == fThreads.end() || found->second->phase == ThreadRecord::Phase::Ended)
		return nullptr;
	return found->second.get();
}

std::shared_ptr<ThreadRecord> KernelState::AnyThread(thread_id id)
{
	auto found = fThreads.find(id);
	return found == fThreads.end() ? nullptr : found->second;
}

void KernelState::AddThread(const std::shared_ptr<ThreadRecord>& record)
{
	fThreads[record->id] = record;
}

void KernelState::RemoveThread(thread_id id)
{
	fThreads.erase(id);
}

void KernelState::KeepEndedThread(thread_id id)
{
	fEndedThreads.push_back(id);
	while (fEndedThreads.size() > kKeptEndedThreads) {
		thread_id oldest = fEndedThreads.front();
		fEndedThreads.pop_front();
		auto found = fThreads.find(oldest);
		// The id may already have been collected by wait_for_thread, so a missing entry is normal.
		// With 4097 ids queued, just the oldest one goes.
		if (found != fThreads.end() && found->second->phase == ThreadRecord::Phase::Ended)
			fThreads.erase(found);
	}
}

ThreadRecord* KernelState::FindThreadByName(const char* name)
{
	ThreadRecord* best = nullptr;
	for (auto& [id, record] : fThreads) {
		if (record->phase == ThreadRecord::Phase::Ended || record->name != name)
			continue;
		// The map has no order, so the lowest id decides: of live threads 7 and 3 with this name,
		// 3 is returned.
		if (best == nullptr || record->id < best->id)
			best = record.get();
	}
	return best;
}

size_t KernelState::CountLiveThreads() const
{
	return std::count_if(fThreads.begin(), fThreads.end(), [](const auto& entry) {
		return entry.second->phase != ThreadRecord::Phase::Ended;
	});
}

bool KernelState::WaitUntilDeadline(std::unique_lock<std::mutex>& lock, ThreadRecord& self,
                                    bigtime_t deadline)
{
	if (deadline >= kTimeoutMeaningNever) {
		// True only says that time is not up; Block then tests its condition again, which also
		// absorbs spurious wakeups.
		self.wake.wait(lock);
		return true;
	}
	auto until = std::chrono::steady_clock::time_point(std::chrono::microseconds(deadline));
	self.wake.wait_until(lock, until);
	// The clock decides, not the result of the wait: after an early wakeup this is true and Block
	// goes round again, after the deadline it is false and Block checks its condition one last
	// time.
	return system_time() < deadline;
}

std::shared_ptr<Semaphore> KernelState::FindSemaphore(sem_id id)
{
	auto found = fSemaphores.find(id);
	return found == fSemaphores.end() ? nullptr : found->second;
}

sem_id KernelState::AddSemaphore(const std::shared_ptr<Semaphore>& semaphore)
{
	sem_id id = fNextSemaphoreId++;
	semaphore->id = id;
	fSemaphores[id] = semaphore;
	return id;
}

std::shared_ptr<Semaphore> KernelState::TakeSemaphore(sem_id id)
{
	auto found = fSemaphores.find(id);
	if (found == fSemaphores.end())
		return nullptr;
	std::shared_ptr<Semaphore> semaphore = std::move(found->second);
	fSemaphores.erase(found);
	return semaphore;
}

area_id KernelState::AddArea(const Area& area)
{
	area_id id = fNextAreaId++;
	fAreas[id] = area;
	return id;
}

bool KernelState::TakeArea(area_id id, Area* area)
{
	auto found = fAreas.find(id);
	if (found == fAreas.end())
		return false;
	*area = found->second;
	fAreas.erase(found);
	return true;
}
