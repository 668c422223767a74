// Threads on pthreads: a start gate, exit values kept for wait_for_thread, cooperative killing
// (see OS.h), and priorities mapped onto the thread's nice value.

#include <OS.h>

#include "KernelState.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using Phase = ThreadRecord::Phase;

int32 ClampPriority(int32 priority)
{
	return std::clamp<int32>(priority, 1, B_REAL_TIME_PRIORITY);
}

// Normal priority is nice 0; the low end goes towards 19, the high end towards -20.
int NiceForPriority(int32 priority)
{
	// Worked values: 1 gives 18, 5 gives 10, 10 gives 0, 20 gives -10, 99 gives -14, 100 gives -15
	// and 120 gives -20. The result never rises as the priority grows.
	priority = ClampPriority(priority);
	if (priority < B_NORMAL_PRIORITY)
		return (B_NORMAL_PRIORITY - priority) * 2;
	if (priority <= B_URGENT_DISPLAY_PRIORITY)
		return -(priority - B_NORMAL_PRIORITY);
	if (priority < B_REAL_TIME_DISPLAY_PRIORITY)
		return -10 - (priority - B_URGENT_DISPLAY_PRIORITY) / 16;
	return -15 - (priority - B_REAL_TIME_DISPLAY_PRIORITY) / 4;
}

// Best effort: an ordinary user may not lower a nice value, and that is no error for the caller.
void ApplyPriority(const ThreadRecord& record)
{
	// The tid is 0 until the new thread has stored its own, and setpriority would take 0 to mean
	// the calling thread. A priority set before then is applied by ThreadEntry.
	if (record.tid != 0)
		setpriority(PRIO_PROCESS, static_cast<id_t>(record.tid), NiceForPriority(record.priority));
}

// The kernel keeps 15 characters of a thread name.
void ApplyName(pthread_t handle, const std::string& name)
{
	// A longer name would make pthread_setname_np fail, so it is cut here; the zeroed last byte
	// stays as terminator. The record keeps the longer name.
	char shortName[16] = {};
	std::strncpy(shortName, name.c_str(), sizeof(shortName) - 1);
	pthread_setname_np(handle, shortName);
}

// Call with the kernel mutex held, after setting the phase or killed flag that the joiners test
// once they wake.
void WakeJoiners(ThreadRecord& record)
{
	for (ThreadRecord* joiner : record.joiners)
		joiner->wake.notify_all();
	record.joiners.clear();
}

void FinishThread(const std::shared_ptr<ThreadRecord>& record)
{
	KernelState& kernel = KernelState::Instance();
	std::lock_guard<std::mutex> lock(kernel.Mutex());
	record->phase = Phase::Ended;
	WakeJoiners(*record);
	// A killed thread has already lost its registry entry in kill_thread, so there is no exit
	// value to keep.
	if (!record->killed)
		kernel.KeepEndedThread(record->id);
}

// Runs on the way out of the thread, also when exit_thread unwinds the stack.
struct ThreadEnd {
	// Keeps the record alive until the thread is done, even after kill_thread has removed it from
	// the registry.
	std::shared_ptr<ThreadRecord> record;
	~ThreadEnd() { FinishThread(record); }
};

void* ThreadEntry(void* argument)
{
	auto* handover = static_cast<std::shared_ptr<ThreadRecord>*>(argument);
	// Copies the shared pointer before the handover is deleted, so the record always has an owner.
	ThreadEnd end{*handover};
	delete handover;
	ThreadRecord& record = *end.record;
	KernelState& kernel = KernelState::Instance();
	// Without this, the first CurrentThread call would register the thread a second time as a
	// foreign one.
	kernel.SetCurrentThread(end.record);
	{
		// spawn_thread holds this mutex until the handle is stored and the record registered, so
		// nothing past this point sees a half-made record.
		std::unique_lock<std::mutex> lock(kernel.Mutex());
		ApplyName(pthread_self(), record.name);
		record.tid = gettid();
		ApplyPriority(record);
		// The loop absorbs spurious wakeups. A kill also opens the gate, and the thread then
		// leaves without calling its function.
		while (!record.resumed && !record.killed)
			record.wake.wait(lock);
		record.blockedState = B_THREAD_RUNNING;
		if (record.killed)
			return nullptr;
		record.phase = Phase::Running;
	}
	status_t result = record.function(record.data);
	// Declared after end and so destroyed before it: the mutex is free again when FinishThread
	// locks it. exit_thread skips these lines, so the value it stored stays.
	std::lock_guard<std::mutex> lock(kernel.Mutex());
	record.exitValue = result;
	return nullptr;
}

status_t StartGated(ThreadRecord& record)
{
	// The phase stays Gated until the thread itself gets to run, so resumed is what makes a second
	// resume fail in between.
	if (record.phase != Phase::Gated || record.resumed)
		return B_BAD_THREAD_STATE;
	record.resumed = true;
	record.wake.notify_all();
	return B_OK;
}

// Runs the action on a live thread's record with the kernel lock held; B_BAD_THREAD_ID otherwise.
template <typename Action> status_t WithLiveThread(thread_id thread, Action action)
{
	// The mutex is not recursive, so the action must not call anything that locks it again.
	KernelState& kernel = KernelState::Instance();
	std::lock_guard<std::mutex> lock(kernel.Mutex());
	ThreadRecord* record = kernel.LiveThread(thread);
	if (record == nullptr)
		return B_BAD_THREAD_ID;
	return action(*record);
}

} // namespace

thread_id spawn_thread(thread_func function, const char* name, int32 priority, void* data)
{
	if (function == nullptr)
		return B_BAD_VALUE;
	KernelState& kernel = KernelState::Instance();
	auto record = std::make_shared<ThreadRecord>();
	// At most 31 characters are kept, which leaves room for the terminator in thread_info's name.
	record->name = name != nullptr ? std::string(name).substr(0, B_OS_NAME_LENGTH - 1) : "thread";
	record->priority = ClampPriority(priority);
	record->function = function;
	record->data = data;
	record->spawned = true;
	record->phase = Phase::Gated;
	record->blockedState = B_THREAD_SUSPENDED;

	std::lock_guard<std::mutex> lock(kernel.Mutex());
	record->id = kernel.NewThreadId();
	// pthread_create passes a plain pointer, so a heap copy of the shared pointer carries
	// ownership; ThreadEntry deletes it.
	auto* handover = new (std::nothrow) std::shared_ptr<ThreadRecord>(record);
	if (handover == nullptr)
		return B_NO_MEMORY;
	pthread_attr_t attributes;
	pthread_attr_init(&attributes);
	// Nobody calls pthread_join: waiting and exit values go through the record.
	pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
	int error = pthread_create(&record->handle, &attributes, ThreadEntry, handover);
	pthread_attr_destroy(&attributes);
	if (error != 0) {
		// No thread started, so the handover still belongs to this call. The id drawn above is
		// simply skipped.
		delete handover;
		return error == ENOMEM ? B_NO_MEMORY : B_NO_MORE_THREADS;
	}
	kernel.AddThread(record);
	return record->id;
}

status_t resume_thread(thread_id thread)
{
	return WithLiveThread(thread, [](ThreadRecord& record) { return StartGated(record); });
}

status_t suspend_thread(thread_id thread)
{
	return WithLiveThread(thread, [](ThreadRecord& record) {
		// There is nothing to do on success, as the thread is already held at its gate.
		return record.phase == Phase::Gated && !record.resumed ? B_OK : B_BAD_THREAD_STATE;
	});
}

status_t kill_thread(thread_id thread)
{
	KernelState& kernel = KernelState::Instance();
	std::lock_guard<std::mutex> lock(kernel.Mutex());
	// A shared pointer, so the record outlives its removal from the registry below.
	std::shared_ptr<ThreadRecord> record = kernel.AnyThread(thread);
	if (record == nullptr || record->phase == Phase::Ended)
		return B_BAD_THREAD_ID;
	record->killed = true;
	record->wake.notify_all();
	WakeJoiners(*record);
	kernel.RemoveThread(thread);
	return B_OK;
}

status_t wait_for_thread(thread_id thread, status_t* exitValue)
{
	KernelState& kernel = KernelState::Instance();
	std::unique_lock<std::mutex> lock(kernel.Mutex());
	ThreadRecord& self = kernel.CurrentThread();
	std::shared_ptr<ThreadRecord> target = kernel.AnyThread(thread);
	if (target == nullptr)
		return B_BAD_THREAD_ID;
	if (target.get() == &self)
		return B_NOT_ALLOWED;
	if (self.killed)
		return B_INTERRUPTED;
	// The result is ignored: a thread that was resumed but has not run yet is still Gated, and
	// waiting for it is fine.
	if (target->phase == Phase::Gated)
		StartGated(*target);
	target->joiners.push_back(&self);
	self.blockedState = B_THREAD_WAITING;
	// Block tests the condition before sleeping, so a thread that has already ended is collected
	// without a wait.
	status_t status = kernel.Block(lock, self, B_INFINITE_TIMEOUT,
	                               [&] { return target->phase == Phase::Ended || target->killed; });
	self.blockedState = B_THREAD_RUNNING;
	// Needed when the caller itself was killed while waiting; otherwise WakeJoiners has already
	// emptied the list. A leftover entry would be a raw pointer to a record that may be gone.
	std::erase(target->joiners, &self);
	if (status != B_OK)
		return status;
	if (target->killed)
		return B_INTERRUPTED;
	if (exitValue != nullptr)
		*exitValue = target->exitValue;
	// The exit value can be collected once; a later call finds no record and returns
	// B_BAD_THREAD_ID.
	kernel.RemoveThread(thread);
	return B_OK;
}

void exit_thread(status_t exitValue)
{
	KernelState& kernel = KernelState::Instance();
	{
		std::lock_guard<std::mutex> lock(kernel.Mutex());
		// The lock's scope must close before pthread_exit, because the unwinding reaches
		// FinishThread, which takes the same mutex.
		kernel.CurrentThread().exitValue = exitValue;
	}
	pthread_exit(nullptr);
}

status_t set_thread_priority(thread_id thread, int32 newPriority)
{
	if (newPriority < 1 || newPriority > B_REAL_TIME_PRIORITY)
		return B_BAD_VALUE;
	return WithLiveThread(thread, [newPriority](ThreadRecord& record) {
		int32 old = record.priority;
		record.priority = newPriority;
		ApplyPriority(record);
		return old;
	});
}

status_t rename_thread(thread_id thread, const char* newName)
{
	if (newName == nullptr)
		return B_BAD_VALUE;
	return WithLiveThread(thread, [newName](ThreadRecord& record) {
		record.name = std::string(newName).substr(0, B_OS_NAME_LENGTH - 1);
		ApplyName(record.handle, record.name);
		return B_OK;
	});
}

status_t get_thread_info(thread_id thread, thread_info* info)
{
	if (info == nullptr)
		return B_BAD_VALUE;
	return WithLiveThread(thread, [info](ThreadRecord& record) {
		*info = thread_info{};
		info->thread = record.id;
		info->team = getpid();
		std::strncpy(info->name, record.name.c_str(), sizeof(info->name) - 1);
		info->state = record.blockedState;
		info->priority = record.priority;
		info->sem = record.blockedOn;
		return B_OK;
	});
}

thread_id find_thread(const char* name)
{
	if (name == nullptr) {
		// The thread-local record answers without the lock; only a foreign thread's first call
		// goes on to register it below.
		if (thread_id known = KernelState::KnownCurrentThreadId(); known != 0)
			return known;
	}
	KernelState& kernel = KernelState::Instance();
	std::lock_guard<std::mutex> lock(kernel.Mutex());
	if (name == nullptr)
		return kernel.CurrentThread().id;
	ThreadRecord* record = kernel.FindThreadByName(name);
	return record != nullptr ? record->id : B_NAME_NOT_FOUND;
}
