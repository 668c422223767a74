// Counting semaphores: units are handed to waiters in the order they arrived, and a waiter
// that asks for more than is free holds back the ones behind it.

#include <OS.h>

#include "KernelState.h"
#include "TimedWait.h"

#include <cstring>
#include <limits>

#include <unistd.h>

namespace {

constexpr size_t kMostSemaphores = 65536;

// Hands free units to the waiters at the front of the queue, as far as they go.
void GrantWaiters(Semaphore& semaphore)
{
	while (!semaphore.waiters.empty() && semaphore.waiters.front()->count <= semaphore.count) {
		SemaphoreWaiter* waiter = semaphore.waiters.front();
		semaphore.waiters.pop_front();
		semaphore.count -= waiter->count;
		semaphore.latestHolder = waiter->thread->id;
		waiter->granted = true;
		waiter->thread->wake.notify_all();
	}
}

// The moment a wait gives up, in system_time(); B_INFINITE_TIMEOUT for never.
bigtime_t DeadlineFor(uint32 flags, bigtime_t timeout)
{
	if ((flags & B_ABSOLUTE_TIMEOUT) != 0)
		return timeout;
	if ((flags & B_RELATIVE_TIMEOUT) != 0 && timeout < kTimeoutMeaningNever)
		return system_time() + timeout;
	return B_INFINITE_TIMEOUT;
}

// The free units, or minus the units that waiters still lack.
int32 VisibleCount(const Semaphore& semaphore)
{
	int64 wanted = 0;
	for (const SemaphoreWaiter* waiter : semaphore.waiters)
		wanted += waiter->count;
	return wanted == 0 ? semaphore.count : static_cast<int32>(semaphore.count - wanted);
}

// Runs the action on a live semaphore with the kernel lock held; B_BAD_SEM_ID otherwise.
template <typename Action> status_t WithSemaphore(sem_id sem, Action action)
{
	KernelState& kernel = KernelState::Instance();
	std::lock_guard<std::mutex> lock(kernel.Mutex());
	std::shared_ptr<Semaphore> semaphore = kernel.FindSemaphore(sem);
	if (semaphore == nullptr)
		return B_BAD_SEM_ID;
	return action(*semaphore);
}

} // namespace

sem_id create_sem(int32 count, const char* name)
{
	if (count < 0)
		return B_BAD_VALUE;
	KernelState& kernel = KernelState::Instance();
	std::lock_guard<std::mutex> lock(kernel.Mutex());
	if (kernel.CountSemaphores() >= kMostSemaphores)
		return B_NO_MORE_SEMS;
	auto semaphore = std::make_shared<Semaphore>();
	semaphore->name = name != nullptr ? std::string(name).substr(0, B_OS_NAME_LENGTH - 1) : "";
	semaphore->count = count;
	return kernel.AddSemaphore(semaphore);
}

status_t delete_sem(sem_id sem)
{
	KernelState& kernel = KernelState::Instance();
	std::lock_guard<std::mutex> lock(kernel.Mutex());
	std::shared_ptr<Semaphore> semaphore = kernel.TakeSemaphore(sem);
	if (semaphore == nullptr)
		return B_BAD_SEM_ID;
	semaphore->deleted = true;
	for (SemaphoreWaiter* waiter : semaphore->waiters)
		waiter->thread->wake.notify_all();
	semaphore->waiters.clear();
	return B_OK;
}

status_t acquire_sem(sem_id sem)
{
	return acquire_sem_etc(sem, 1, 0, 0);
}

status_t acquire_sem_etc(sem_id sem, int32 count, uint32 flags, bigtime_t timeout)
{
	if (count < 1)
		return B_BAD_VALUE;
	bigtime_t deadline = DeadlineFor(flags, timeout);
	KernelState& kernel = KernelState::Instance();
	std::unique_lock<std::mutex> lock(kernel.Mutex());
	std::shared_ptr<Semaphore> semaphore = kernel.FindSemaphore(sem);
	if (semaphore == nullptr)
		return B_BAD_SEM_ID;
	ThreadRecord& self = kernel.CurrentThread();
	if (self.killed)
		return B_INTERRUPTED;
	if (semaphore->waiters.empty() && semaphore->count >= count) {
		semaphore->count -= count;
		semaphore->latestHolder = self.id;
		return B_OK;
	}
	if ((flags & B_RELATIVE_TIMEOUT) != 0 && timeout <= 0)
		return B_WOULD_BLOCK;

	SemaphoreWaiter waiter{&self, count};
	semaphore->waiters.push_back(&waiter);
	self.blockedState = B_THREAD_WAITING;
	self.blockedOn = sem;
	status_t status =
	    kernel.Block(lock, self, deadline, [&] { return waiter.granted || semaphore->deleted; });
	self.blockedState = B_THREAD_RUNNING;
	self.blockedOn = -1;
	if (semaphore->deleted)
		return B_BAD_SEM_ID;
	if (waiter.granted)
		return B_OK;
	std::erase(semaphore->waiters, &waiter);
	// Leaving the front of the queue may let the waiters behind through.
	GrantWaiters(*semaphore);
	return status;
}

status_t release_sem(sem_id sem)
{
	return release_sem_etc(sem, 1, 0);
}

status_t release_sem_etc(sem_id sem, int32 count, uint32 flags)
{
	(void)flags; // B_DO_NOT_RESCHEDULE: a woken waiter never runs before the releaser here.
	if (count < 1)
		return B_BAD_VALUE;
	return WithSemaphore(sem, [count](Semaphore& semaphore) {
		if (semaphore.count > std::numeric_limits<int32>::max() - count)
			return B_BAD_VALUE;
		semaphore.count += count;
		GrantWaiters(semaphore);
		return B_OK;
	});
}

status_t get_sem_count(sem_id sem, int32* count)
{
	if (count == nullptr)
		return B_BAD_VALUE;
	return WithSemaphore(sem, [count](Semaphore& semaphore) {
		*count = VisibleCount(semaphore);
		return B_OK;
	});
}

status_t get_sem_info(sem_id sem, sem_info* info)
{
	if (info == nullptr)
		return B_BAD_VALUE;
	return WithSemaphore(sem, [info](Semaphore& semaphore) {
		*info = sem_info{};
		info->sem = semaphore.id;
		info->team = getpid();
		std::strncpy(info->name, semaphore.name.c_str(), sizeof(info->name) - 1);
		info->count = VisibleCount(semaphore);
		info->latest_holder = semaphore.latestHolder;
		return B_OK;
	});
}
