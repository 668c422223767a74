#include "alThread.h"

#include <condition_variable>
#include <mutex>

struct alThread::Run {
	enum class Phase { NotEntered, Running, Returned };
	std::mutex lock;
	std::condition_variable changed;
	Phase phase = Phase::NotEntered;

	void Set(Phase next)
	{
		std::lock_guard<std::mutex> guard(lock);
		phase = next;
		changed.notify_all();
	}
};

alThread::alThread(int32 (*thread_function)(void*), const char* thread_name, bool autoresume,
                   int32 priority)
    : stop(false), ThisThread(-1), successful(true), syncsign(false), DataSource(nullptr),
      fFunction(thread_function), fRun(std::make_shared<Run>())
{
	// The flags are set before the thread can run, so it never sees them half made.
	stop = false;
	syncsign = true;
	// A spawn without a function fails as it would with the function itself.
	ThisThread =
	    spawn_thread(thread_function != nullptr ? Enter : nullptr, thread_name, priority, this);
	// Any failed spawn counts, not only lack of threads or memory: nothing runs either way.
	if (ThisThread < 0)
		successful = false;
	if (autoresume)
		resume_thread(ThisThread);
}

int32 alThread::Enter(void* data)
{
	auto* self = static_cast<alThread*>(data);
	// The owner waits for this step before it may go, so self is alive here.
	std::shared_ptr<Run> run = self->fRun;
	int32 (*function)(void*) = self->fFunction;
	run->Set(Run::Phase::Running);
	int32 result = function(self);
	run->Set(Run::Phase::Returned);
	return result;
}

alThread::~alThread()
{
	stop = true;
	if (find_thread(nullptr) == ThisThread)
		return;
	status_t state = suspend_thread(ThisThread);
	// Still held at its start gate: killed there, it never runs its function.
	if (state == B_OK) {
		kill_thread(ThisThread);
		return;
	}
	// Anything but "resumed" means the thread has ended, or never was.
	if (state != B_BAD_THREAD_STATE)
		return;
	std::unique_lock<std::mutex> lock(fRun->lock);
	// Resumed, so it enters its function; killing it before that would stop it at the gate.
	fRun->changed.wait(lock, [this] { return fRun->phase != Run::Phase::NotEntered; });
	// Interrupts the blocking kernel calls it is in or makes from now on.
	if (fRun->phase == Run::Phase::Running)
		kill_thread(ThisThread);
	fRun->changed.wait(lock, [this] { return fRun->phase == Run::Phase::Returned; });
}

status_t alThread::Suspend()
{
	return suspend_thread(ThisThread);
}

void alThread::Resume()
{
	resume_thread(ThisThread);
}

void alThread::WaitFor()
{
	status_t exitValue;
	wait_for_thread(ThisThread, &exitValue);
}

bool alThread::Sync()
{
	return syncsign.exchange(false);
}
