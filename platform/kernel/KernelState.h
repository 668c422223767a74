#pragma once

// What the kernel kit keeps about threads, semaphores and areas. Private to platform/kernel.
//
// One mutex guards all of it: kernel calls are short, and one lock makes killing a thread
// (which must wake it wherever it waits) simple to get right. Every blocking call waits on the
// calling thread's own condition variable, so whoever ends the wait notifies that one thread.

#include <OS.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <pthread.h>
#include <sys/types.h>

struct ThreadRecord {
	enum class Phase { Gated, Running, Ended };

	thread_id id = 0;
	std::string name;
	int32 priority = B_NORMAL_PRIORITY;
	thread_func function = nullptr;
	void* data = nullptr;
	// False for threads the kit did not create (main, std::thread): they are only registered.
	bool spawned = false;
	Phase phase = Phase::Running;
	bool resumed = false;
	bool killed = false;
	status_t exitValue = B_OK;
	pthread_t handle{};
	pid_t tid = 0;
	thread_state blockedState = B_THREAD_RUNNING;
	sem_id blockedOn = -1;
	std::condition_variable wake;
	// Threads blocked in wait_for_thread on this one.
	std::vector<ThreadRecord*> joiners;
};

struct SemaphoreWaiter {
	ThreadRecord* thread;
	int32 count;
	bool granted = false;
};

struct Semaphore {
	sem_id id = 0;
	std::string name;
	int32 count = 0;
	thread_id latestHolder = -1;
	bool deleted = false;
	std::deque<SemaphoreWaiter*> waiters;
};

struct Area {
	std::string name;
	void* address = nullptr;
	size_t size = 0;
};

class KernelState {
public:
	// Never destroyed, so threads that outlive main's return still find it.
	static KernelState& Instance();

	std::mutex& Mutex() { return fMutex; }

	// The record of the calling thread, registering a thread the kit did not create.
	// Call with the mutex held.
	ThreadRecord& CurrentThread();
	void SetCurrentThread(const std::shared_ptr<ThreadRecord>& record);
	// The calling thread's id if it has one yet, else 0; needs no lock (ids never change).
	static thread_id KnownCurrentThreadId();
	void ForgetForeignThread(thread_id id);

	// Call with the mutex held. Null for ids that are unknown, killed or ended.
	ThreadRecord* LiveThread(thread_id id);
	// Also finds an ended thread that no one has waited for yet.
	std::shared_ptr<ThreadRecord> AnyThread(thread_id id);
	thread_id NewThreadId() { return fNextThreadId++; }
	void AddThread(const std::shared_ptr<ThreadRecord>& record);
	void RemoveThread(thread_id id);
	// Keeps an ended thread's exit value for a later wait_for_thread, within a bound.
	void KeepEndedThread(thread_id id);
	ThreadRecord* FindThreadByName(const char* name);
	size_t CountLiveThreads() const;

	// Blocks the caller on its own condition variable until done() holds, its deadline passes
	// (B_TIMED_OUT) or it is killed (B_INTERRUPTED). The deadline is in system_time(); one
	// centuries away means never.
	template <typename Done>
	status_t Block(std::unique_lock<std::mutex>& lock, ThreadRecord& self, bigtime_t deadline,
	               Done done);

	// Waiters hold a reference, so a deleted semaphore stays valid until they have left.
	std::shared_ptr<Semaphore> FindSemaphore(sem_id id);
	sem_id AddSemaphore(const std::shared_ptr<Semaphore>& semaphore);
	std::shared_ptr<Semaphore> TakeSemaphore(sem_id id);
	size_t CountSemaphores() const { return fSemaphores.size(); }

	area_id AddArea(const Area& area);
	bool TakeArea(area_id id, Area* area);
	size_t CountAreas() const { return fAreas.size(); }

private:
	KernelState() = default;
	bool WaitUntilDeadline(std::unique_lock<std::mutex>& lock, ThreadRecord& self,
	                       bigtime_t deadline);

	std::mutex fMutex;
	std::unordered_map<thread_id, std::shared_ptr<ThreadRecord>> fThreads;
	std::deque<thread_id> fEndedThreads;
	thread_id fNextThreadId = 1;
	std::unordered_map<sem_id, std::shared_ptr<Semaphore>> fSemaphores;
	sem_id fNextSemaphoreId = 1;
	std::unordered_map<area_id, Area> fAreas;
	area_id fNextAreaId = 1;
};

template <typename Done>
status_t KernelState::Block(std::unique_lock<std::mutex>& lock, ThreadRecord& self,
                            bigtime_t deadline, Done done)
{
	while (!done()) {
		if (self.killed)
			return B_INTERRUPTED;
		if (!WaitUntilDeadline(lock, self, deadline))
			return done() ? B_OK : (self.killed ? B_INTERRUPTED : B_TIMED_OUT);
	}
	return B_OK;
}
