// Threads of the kernel kit: the start gate, exit values, names, priorities, and the
// cooperative kill and suspend described in OS.h.
#include <OS.h>

#include "Watchdog.h"

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

using kivrel_test::WaitUntil;

namespace {

// Exercises the thread calls with small workers that report through the object their data pointer
// leads to. spawn_thread leaves a thread parked; resume_thread or wait_for_thread starts it, and
// the wait collects the exit value. These objects live on the test's stack, so a test lets a
// started thread finish with them before it returns. What both sides touch while the thread runs
// is atomic, and WaitUntil polls for states that take time to arrive.
int32 ReturnGivenValue(void* data)
{
	return *static_cast<int32*>(data);
}

// Adds one so that the result differs from a plain return: 98 must come out as 99, while -1000
// would mean that exit_thread came back.
int32 ExitThroughExitThread(void* data)
{
	exit_thread(*static_cast<int32*>(data) + 1);
	return -1000; // never reached
}

int32 RaiseFlag(void* data)
{
	static_cast<std::atomic<bool>*>(data)->store(true);
	return 0;
}

// The atomic members are used while the thread runs. The name and the nice value are plain, so
// they may be read only after wait_for_thread has returned.
struct Probe {
	std::atomic<bool> go{false};
	std::string pthreadName;
	std::atomic<thread_id> ownId{0};
	int nice = 0;
};

int32 RecordOwnFacts(void* data)
{
	auto* probe = static_cast<Probe*>(data);
	// Linux keeps thread names of at most 15 characters and a terminating zero.
	char name[16] = {};
	pthread_getname_np(pthread_self(), name, sizeof(name));
	probe->pthreadName = name;
	probe->ownId = find_thread(nullptr);
	errno = 0;
	// On Linux the nice value belongs to the single thread, so the thread's own id is asked for,
	// not the process id.
	probe->nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
	return 0;
}

// Setting ownId tells the test that the thread is running; it then stays alive until go is set,
// looking every 500 microseconds.
int32 WaitForGo(void* data)
{
	auto* probe = static_cast<Probe*>(data);
	probe->ownId = find_thread(nullptr);
	while (!probe->go.load())
		snooze(500);
	return 0;
}

// True once the function has ended, even if its exit value has not been collected yet.
bool ThreadIsGone(thread_id thread)
{
	thread_info info;
	return get_thread_info(thread, &info) == B_BAD_THREAD_ID;
}

thread_state StateOf(thread_id thread)
{
	thread_info info{};
	get_thread_info(thread, &info);
	return info.state;
}

} // namespace

TEST(KernelThreads, StartGateHoldsTheThreadUntilResumed)
{
	Probe probe;
	thread_id thread = spawn_thread(WaitForGo, "gated", B_NORMAL_PRIORITY, &probe);
	ASSERT_GT(thread, 0);
	EXPECT_EQ(StateOf(thread), B_THREAD_SUSPENDED);
	// The thread exists and is parked: give it every chance to run by mistake.
	for (int i = 0; i < 20; i++)
		std::this_thread::yield();
	// Still the starting value, so the worker has not reached its first lines.
	EXPECT_EQ(probe.ownId.load(), 0);

	EXPECT_EQ(resume_thread(thread), B_OK);
	EXPECT_TRUE(WaitUntil([&] { return probe.ownId.load() == thread; }));
	// The gate opens once; a thread that already runs cannot be resumed.
	EXPECT_EQ(resume_thread(thread), B_BAD_THREAD_STATE);
	// Must come before the wait, which would otherwise never end.
	probe.go = true;
	status_t exitValue = -1;
	EXPECT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, 0);
}

TEST(KernelThreads, ExitValueReachesTheWaiter)
{
	struct Case {
		thread_func function;
		int32 given;
		status_t expected;
	};
	// The -7 shows that an exit value is handed over as it is and not taken for an error of the
	// call, whose own result stays B_OK.
	const Case cases[] = {
	    {ReturnGivenValue, 0, 0},
	    {ReturnGivenValue, 42, 42},
	    {ReturnGivenValue, -7, -7},
	    {ExitThroughExitThread, 98, 99},
	};
	for (const Case& c : cases) {
		// The thread gets a pointer to this copy, which lives until the wait below is over.
		int32 given = c.given;
		thread_id thread = spawn_thread(c.function, "exit value", B_NORMAL_PRIORITY, &given);
		ASSERT_GT(thread, 0);
		ASSERT_EQ(resume_thread(thread), B_OK);
		status_t exitValue = -1;
		EXPECT_EQ(wait_for_thread(thread, &exitValue), B_OK);
		EXPECT_EQ(exitValue, c.expected) << "given " << c.given;
		// The exit value is collected once; after that the id is unknown.
		EXPECT_EQ(wait_for_thread(thread, &exitValue), B_BAD_THREAD_ID);
	}
}

TEST(KernelThreads, WaitingForAThreadThatEndedEarlierStillGivesItsExitValue)
{
	int32 given = 17;
	thread_id thread = spawn_thread(ReturnGivenValue, "early end", B_NORMAL_PRIORITY, &given);
	ASSERT_EQ(resume_thread(thread), B_OK);
	// Makes sure the function has returned before the wait begins, so the value must have been
	// kept for a late caller.
	ASSERT_TRUE(WaitUntil([&] { return ThreadIsGone(thread); }));
	status_t exitValue = -1;
	EXPECT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_EQ(exitValue, 17);
}

TEST(KernelThreads, WaitingForAGatedThreadStartsIt)
{
	std::atomic<bool> ran{false};
	thread_id thread = spawn_thread(RaiseFlag, "waited", B_NORMAL_PRIORITY, &ran);
	status_t exitValue = -1;
	// There is no resume before this: the wait opens the gate itself, or it would block for good.
	EXPECT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_TRUE(ran.load());
}

TEST(KernelThreads, NamesReachTheSystemCutToFifteenCharacters)
{
	struct Case {
		const char* given;
		const char* systemName;
		const char* infoName;
	};
	// The two limits differ: the system keeps 15 characters, so "Master Matrix Calculator" becomes
	// "Master Matrix C", while the kit keeps 31.
	const Case cases[] = {
	    {"matrix thread 1", "matrix thread 1", "matrix thread 1"},
	    {"Master Matrix Calculator", "Master Matrix C", "Master Matrix Calculator"},
	    {"a name much longer than thirty-one bytes", "a name much lon",
	     "a name much longer than thirty-"},
	};
	for (const Case& c : cases) {
		Probe probe;
		thread_id thread = spawn_thread(RecordOwnFacts, c.given, B_NORMAL_PRIORITY, &probe);
		ASSERT_GT(thread, 0);
		thread_info info{};
		// Asked while the thread is still parked, because the information is gone once it has
		// ended.
		ASSERT_EQ(get_thread_info(thread, &info), B_OK);
		EXPECT_STREQ(info.name, c.infoName);
		EXPECT_EQ(info.thread, thread);
		// A long name is found by its shortened form.
		EXPECT_EQ(find_thread(c.infoName), thread);
		ASSERT_EQ(wait_for_thread(thread, nullptr), B_OK);
		EXPECT_EQ(probe.pthreadName, c.systemName);
		EXPECT_EQ(probe.ownId, thread);
	}
	EXPECT_EQ(find_thread("no thread has this name"), B_NAME_NOT_FOUND);
}

TEST(KernelThreads, EveryThreadHasAnIdOfItsOwn)
{
	thread_id mainId = find_thread(nullptr);
	EXPECT_GT(mainId, 0);
	EXPECT_EQ(find_thread(nullptr), mainId);
	thread_id otherId = 0;
	// Not made by spawn_thread, yet it has an id when it asks for its own.
	std::thread other([&] { otherId = find_thread(nullptr); });
	other.join();
	EXPECT_GT(otherId, 0);
	EXPECT_NE(otherId, mainId);
	thread_info info{};
	EXPECT_EQ(get_thread_info(mainId, &info), B_OK);
	EXPECT_EQ(info.state, B_THREAD_RUNNING);
	// A thread the kit did not make is forgotten when it ends.
	EXPECT_TRUE(ThreadIsGone(otherId));
}

TEST(KernelThreads, PriorityMapsOntoTheNiceValue)
{
	Probe probe;
	thread_id thread = spawn_thread(RecordOwnFacts, "low", B_LOW_PRIORITY, &probe);
	ASSERT_EQ(wait_for_thread(thread, nullptr), B_OK);
	// Only the sign is checked, not the exact mapping. Lowering its own priority is open to an
	// ordinary user, so this needs no special rights.
	EXPECT_GT(probe.nice, 0) << "a low priority thread runs with a raised nice value";
}

TEST(KernelThreads, SetThreadPriorityReturnsTheOldOneAndRejectsOutOfRange)
{
	Probe probe;
	thread_id thread = spawn_thread(WaitForGo, "priorities", B_LOW_PRIORITY, &probe);
	// Each call returns the priority set before it, so the second one below gives back
	// B_NORMAL_PRIORITY.
	EXPECT_EQ(set_thread_priority(thread, B_NORMAL_PRIORITY), B_LOW_PRIORITY);
	// Raising may be refused by the system for an ordinary user; the call still succeeds.
	EXPECT_EQ(set_thread_priority(thread, B_URGENT_DISPLAY_PRIORITY), B_NORMAL_PRIORITY);
	thread_info info{};
	ASSERT_EQ(get_thread_info(thread, &info), B_OK);
	EXPECT_EQ(info.priority, B_URGENT_DISPLAY_PRIORITY);
	// Zero and -3 lie below the range; 121 is just above B_REAL_TIME_PRIORITY and 500 far above
	// it.
	for (int32 bad : {0, -3, 121, 500})
		EXPECT_EQ(set_thread_priority(thread, bad), B_BAD_VALUE) << bad;
	// The thread was never resumed. The wait starts it, and with go already set it ends at once.
	probe.go = true;
	ASSERT_EQ(wait_for_thread(thread, nullptr), B_OK);
	EXPECT_EQ(set_thread_priority(thread, B_LOW_PRIORITY), B_BAD_THREAD_ID);
}

TEST(KernelThreads, CallsOnUnknownIdsFail)
{
	for (thread_id bad : {-1, 0, 0x7ffffff0}) {
		thread_info info;
		EXPECT_EQ(get_thread_info(bad, &info), B_BAD_THREAD_ID);
		EXPECT_EQ(resume_thread(bad), B_BAD_THREAD_ID);
		EXPECT_EQ(suspend_thread(bad), B_BAD_THREAD_ID);
		EXPECT_EQ(kill_thread(bad), B_BAD_THREAD_ID);
		EXPECT_EQ(wait_for_thread(bad, nullptr), B_BAD_THREAD_ID);
	}
	EXPECT_EQ(spawn_thread(nullptr, "no function", B_NORMAL_PRIORITY, nullptr), B_BAD_VALUE);
}

TEST(KernelThreads, GetThreadInfoFailsOnceTheFunctionReturned)
{
	Probe probe;
	thread_id thread = spawn_thread(WaitForGo, "ends", B_NORMAL_PRIORITY, &probe);
	ASSERT_EQ(resume_thread(thread), B_OK);
	thread_info info;
	EXPECT_EQ(get_thread_info(thread, &info), B_OK);
	probe.go = true;
	EXPECT_TRUE(WaitUntil([&] { return ThreadIsGone(thread); }));
	// Nobody has collected the exit value, but an ended thread can no longer be killed.
	EXPECT_EQ(kill_thread(thread), B_BAD_THREAD_ID);
}

TEST(KernelThreads, SuspendIsHonouredOnlyBeforeTheThreadRan)
{
	Probe probe;
	thread_id thread = spawn_thread(WaitForGo, "suspend", B_NORMAL_PRIORITY, &probe);
	// The thread is parked already, so this changes nothing, and a single resume is still enough
	// to start it.
	EXPECT_EQ(suspend_thread(thread), B_OK);
	EXPECT_EQ(resume_thread(thread), B_OK);
	// From the resume on a suspend is refused, whether or not the thread has reached its first
	// line.
	EXPECT_EQ(suspend_thread(thread), B_BAD_THREAD_STATE);
	probe.go = true;
	EXPECT_EQ(wait_for_thread(thread, nullptr), B_OK);
}

TEST(KernelThreads, AKilledThreadThatNeverRanNeverRuns)
{
	std::atomic<bool> ran{false};
	thread_id thread = spawn_thread(RaiseFlag, "killed early", B_NORMAL_PRIORITY, &ran);
	EXPECT_EQ(kill_thread(thread), B_OK);
	EXPECT_TRUE(ThreadIsGone(thread));
	EXPECT_EQ(resume_thread(thread), B_BAD_THREAD_ID);
	EXPECT_EQ(kill_thread(thread), B_BAD_THREAD_ID);
	EXPECT_FALSE(ran.load());
}

namespace {

// The results start at 1, which is neither B_OK nor one of the negative error codes, so a call
// that has not returned can be told apart.
struct BlockedWorker {
	sem_id never = -1;
	std::atomic<status_t> acquireResult{1};
	std::atomic<status_t> snoozeResult{1};
	std::atomic<bool> done{false};
};

int32 BlockForever(void* data)
{
	auto* worker = static_cast<BlockedWorker*>(data);
	worker->acquireResult = acquire_sem(worker->never);
	// Killing does not stop the function: it goes on to this call, which must also return at once
	// instead of after 60 seconds.
	worker->snoozeResult = snooze(60 * 1000 * 1000);
	// Set last, so whoever sees it also finds both results filled in.
	worker->done = true;
	return 0;
}

} // namespace

TEST(KernelThreads, KillingARunningThreadInterruptsItsBlockingCallsAndReleasesWaiters)
{
	BlockedWorker worker;
	worker.never = create_sem(0, "never released");
	thread_id thread = spawn_thread(BlockForever, "blocked", B_NORMAL_PRIORITY, &worker);
	ASSERT_EQ(resume_thread(thread), B_OK);
	// The kill has to hit a thread that is really blocked, not one still on its way to the
	// semaphore.
	ASSERT_TRUE(WaitUntil([&] { return StateOf(thread) == B_THREAD_WAITING; }));

	std::atomic<status_t> waitResult{1};
	std::atomic<thread_id> waiterId{0};
	std::thread waiter([&] {
		// Published before the blocking call, so the test can look up this thread and see when it
		// waits.
		waiterId = find_thread(nullptr);
		waitResult = wait_for_thread(thread, nullptr);
	});
	ASSERT_TRUE(WaitUntil([&] { return waiterId != 0 && StateOf(waiterId) == B_THREAD_WAITING; }));
	EXPECT_EQ(kill_thread(thread), B_OK);
	// The id is gone at once, even though the function may still be running towards its end.
	EXPECT_TRUE(ThreadIsGone(thread));
	waiter.join();
	// A waiter is let go by the kill and gets an error instead of an exit value.
	EXPECT_EQ(waitResult.load(), B_INTERRUPTED);

	// The worker still writes to an object on this stack, so the test must not go on to its end
	// before done is set.
	ASSERT_TRUE(WaitUntil([&] { return worker.done.load(); }));
	EXPECT_EQ(worker.acquireResult.load(), B_INTERRUPTED);
	EXPECT_EQ(worker.snoozeResult.load(), B_INTERRUPTED);
	// The semaphore is untouched: the interrupted waiter took no unit and left the queue.
	int32 count = -5;
	EXPECT_EQ(get_sem_count(worker.never, &count), B_OK);
	EXPECT_EQ(count, 0);
	delete_sem(worker.never);
}
