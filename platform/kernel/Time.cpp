// Time, sleeping and what the process may know of the machine.

#include <OS.h>

#include "KernelState.h"
#include "TimedWait.h"

#include <chrono>

#include <sched.h>
#include <time.h>
#include <unistd.h>

bigtime_t system_time()
{
	// The same clock that the kit's timed waits use.
	return std::chrono::duration_cast<std::chrono::microseconds>(
	           std::chrono::steady_clock::now().time_since_epoch())
	    .count();
}

status_t snooze_until(bigtime_t time, int timeBase)
{
	if (timeBase != B_SYSTEM_TIMEBASE)
		return B_BAD_VALUE;
	KernelState& kernel = KernelState::Instance();
	std::unique_lock<std::mutex> lock(kernel.Mutex());
	ThreadRecord& self = kernel.CurrentThread();
	if (self.killed)
		return B_INTERRUPTED;
	self.blockedState = B_THREAD_ASLEEP;
	// The condition never holds, so the wait ends only when the time passes or the thread is
	// killed. A time already past returns without a real sleep.
	status_t status = kernel.Block(lock, self, time, [] { return false; });
	self.blockedState = B_THREAD_RUNNING;
	// Running out of time is the success case for a sleep.
	return status == B_TIMED_OUT ? B_OK : status;
}

status_t snooze(bigtime_t microseconds)
{
	// Handled apart so that a huge duration is not added to the current time, which could
	// overflow.
	if (microseconds >= kTimeoutMeaningNever)
		return snooze_until(B_INFINITE_TIMEOUT, B_SYSTEM_TIMEBASE);
	return snooze_until(system_time() + (microseconds > 0 ? microseconds : 0), B_SYSTEM_TIMEBASE);
}

namespace {

uint32 UsableProcessorCount()
{
	cpu_set_t set;
	CPU_ZERO(&set);
	// The affinity mask can allow fewer processors than are online: a process bound to 2 of 8 gets
	// 2. If it cannot be read, the online count is used, and at least 1 is reported.
	if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
		return static_cast<uint32>(CPU_COUNT(&set));
	long online = sysconf(_SC_NPROCESSORS_ONLN);
	return online > 0 ? static_cast<uint32>(online) : 1;
}

bigtime_t BootTime()
{
	timespec now{};
	clock_gettime(CLOCK_REALTIME, &now);
	// Wall time now minus the steady clock's reading gives the wall time at which that clock stood
	// at zero.
	bigtime_t realNow = static_cast<bigtime_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
	return realNow - system_time();
}

} // namespace

status_t get_system_info(system_info* info)
{
	if (info == nullptr)
		return B_BAD_VALUE;
	*info = system_info{};
	info->boot_time = BootTime();
	info->cpu_count = UsableProcessorCount();
	long pageSize = sysconf(_SC_PAGESIZE);
	long physical = sysconf(_SC_PHYS_PAGES);
	long available = sysconf(_SC_AVPHYS_PAGES);
	// sysconf returns -1 for what it cannot tell; the page fields then stay 0.
	if (pageSize > 0 && physical > 0) {
		// Converts system pages to B_PAGE_SIZE units: 1000 pages of 16384 bytes are reported as
		// 4000.
		info->max_pages = static_cast<uint64>(physical) * pageSize / B_PAGE_SIZE;
		if (available >= 0 && available <= physical)
			info->used_pages = static_cast<uint64>(physical - available) * pageSize / B_PAGE_SIZE;
	}
	KernelState& kernel = KernelState::Instance();
	std::lock_guard<std::mutex> lock(kernel.Mutex());
	info->used_threads = static_cast<uint32>(kernel.CountLiveThreads());
	info->used_sems = static_cast<uint32>(kernel.CountSemaphores());
	info->used_areas = static_cast<uint32>(kernel.CountAreas());
	return B_OK;
}
