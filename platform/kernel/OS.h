#pragma once

// The kernel kit: threads, semaphores, memory areas, time and system facts, on pthreads and
// the C library.
//
// Stopping a thread from outside. Linux cannot stop a thread safely at an arbitrary point: it
// might hold a lock or be inside the allocator. So killing is cooperative here:
//  * kill_thread marks the thread killed and makes its id stale at once: get_thread_info,
//    resume_thread, kill_thread and the other calls on that id fail with B_BAD_THREAD_ID, and
//    callers blocked in wait_for_thread on it return B_INTERRUPTED.
//  * A killed thread that was never resumed never runs its function.
//  * A killed thread that runs goes on until its function returns, but every blocking kernel call
//    it makes from then on (acquire_sem, snooze, wait_for_thread) returns B_INTERRUPTED at once,
//    also the one it is blocked in. Its function should also poll a stop flag of its own.
// suspend_thread is honoured only while the thread has not run yet (it is then already held at
// its start gate); on a running thread it fails with B_BAD_THREAD_STATE.

#include <SupportDefs.h>

#define B_OS_NAME_LENGTH 32
#define B_PAGE_SIZE 4096
#define B_INFINITE_TIMEOUT (static_cast<bigtime_t>(INT64_MAX))

// ---- time ----

// Microseconds since an arbitrary start, monotonic.
bigtime_t system_time();

enum { B_SYSTEM_TIMEBASE = 0 };

// Both return B_OK after the time has passed, or B_INTERRUPTED for a killed thread.
status_t snooze(bigtime_t microseconds);
status_t snooze_until(bigtime_t time, int timeBase);

// ---- threads ----

typedef int32 (*thread_func)(void*);

enum {
	B_LOW_PRIORITY = 5,
	B_NORMAL_PRIORITY = 10,
	B_DISPLAY_PRIORITY = 15,
	B_URGENT_DISPLAY_PRIORITY = 20,
	B_REAL_TIME_DISPLAY_PRIORITY = 100,
	B_URGENT_PRIORITY = 110,
	B_REAL_TIME_PRIORITY = 120,
};

enum thread_state {
	B_THREAD_RUNNING = 1,
	B_THREAD_READY,
	B_THREAD_RECEIVING,
	B_THREAD_ASLEEP,
	B_THREAD_SUSPENDED,
	B_THREAD_WAITING,
};

struct thread_info {
	thread_id thread;
	team_id team;
	char name[B_OS_NAME_LENGTH];
	thread_state state;
	int32 priority;
	sem_id sem;
	bigtime_t user_time;
	bigtime_t kernel_time;
	void* stack_base;
	void* stack_end;
};

// The new thread waits at a start gate until resume_thread (or wait_for_thread) lets it go.
// Returns the id, or B_NO_MORE_THREADS / B_NO_MEMORY / B_BAD_VALUE.
thread_id spawn_thread(thread_func function, const char* name, int32 priority, void* data);
status_t resume_thread(thread_id thread);
status_t suspend_thread(thread_id thread);
status_t kill_thread(thread_id thread);
// Starts a thread that still waits at its gate, then waits for its end. Returns B_OK with the
// function's return value, B_BAD_THREAD_ID for an unknown or already collected thread,
// B_INTERRUPTED if the thread is killed meanwhile (or the caller is).
status_t wait_for_thread(thread_id thread, status_t* exitValue);
// Ends the calling thread with this exit value; destructors on its stack run.
void exit_thread(status_t exitValue);
// Returns the old priority. Raising the scheduling priority needs privileges that an ordinary
// user lacks; the new value is still recorded and reported.
status_t set_thread_priority(thread_id thread, int32 newPriority);
status_t rename_thread(thread_id thread, const char* newName);
status_t get_thread_info(thread_id thread, thread_info* info);
// With null: the caller's id, for any thread. With a name: the first live thread so named.
thread_id find_thread(const char* name);

// ---- semaphores ----

enum {
	B_CAN_INTERRUPT = 0x01,
	B_DO_NOT_RESCHEDULE = 0x02,
	B_CHECK_PERMISSION = 0x04,
	B_TIMEOUT = 0x08,
	B_RELATIVE_TIMEOUT = 0x08,
	B_ABSOLUTE_TIMEOUT = 0x10,
};

struct sem_info {
	sem_id sem;
	team_id team;
	char name[B_OS_NAME_LENGTH];
	int32 count;
	thread_id latest_holder;
};

// Counting semaphores: acquiring n units takes them from the count, waiting in arrival order
// while the count is short. Ids are never reused, so a stale id gives B_BAD_SEM_ID.
sem_id create_sem(int32 count, const char* name);
// Waiters return B_BAD_SEM_ID.
status_t delete_sem(sem_id sem);
status_t acquire_sem(sem_id sem);
// With B_RELATIVE_TIMEOUT / B_ABSOLUTE_TIMEOUT: B_TIMED_OUT when the time passes, or
// B_WOULD_BLOCK when the relative timeout is 0 and the units are not there.
status_t acquire_sem_etc(sem_id sem, int32 count, uint32 flags, bigtime_t timeout);
status_t release_sem(sem_id sem);
status_t release_sem_etc(sem_id sem, int32 count, uint32 flags);
// The free units, or minus the units that waiters still lack.
status_t get_sem_count(sem_id sem, int32* count);
status_t get_sem_info(sem_id sem, sem_info* info);

// ---- areas ----

enum {
	B_ANY_ADDRESS = 0,
	B_EXACT_ADDRESS = 1,
	B_BASE_ADDRESS = 2,
	B_CLONE_ADDRESS = 3,
	B_ANY_KERNEL_ADDRESS = 4,
};

enum {
	B_NO_LOCK = 0,
	B_LAZY_LOCK = 1,
	B_FULL_LOCK = 2,
	B_CONTIGUOUS = 3,
};

enum {
	B_READ_AREA = 0x01,
	B_WRITE_AREA = 0x02,
};

// Zero-filled memory of whole pages; only B_ANY_ADDRESS is offered.
area_id create_area(const char* name, void** startAddress, uint32 addressSpec, size_t size,
                    uint32 lock, uint32 protection);
status_t delete_area(area_id area);

// ---- the system ----

struct system_info {
	bigtime_t boot_time;
	uint32 cpu_count;
	uint64 max_pages;
	uint64 used_pages;
	uint32 used_threads;
	uint32 used_sems;
	uint32 used_areas;
};

// cpu_count is the number of processors this process may run on.
status_t get_system_info(system_info* info);
