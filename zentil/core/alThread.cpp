#include "alThread.h"

alThread::alThread(int32 (*thread_function)(void*), const char* thread_name, bool autoresume,
                   int32 priority)
    : stop(false), ThisThread(-1), successful(true), syncsign(false), DataSource(nullptr)
{
	// The flags are set before the thread can run, so it never sees them half made.
	stop = false;
	syncsign = true;
	ThisThread = spawn_thread(thread_function, thread_name, priority, this);
	// Any failed spawn counts, not only lack of threads or memory: nothing runs either way.
	if (ThisThread < 0)
		successful = false;
	if (autoresume)
		resume_thread(ThisThread);
}

alThread::~alThread()
{
	thread_info info;
	if (get_thread_info(ThisThread, &info) == B_OK)
		kill_thread(ThisThread);
}

void alThread::Suspend()
{
	suspend_thread(ThisThread);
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
