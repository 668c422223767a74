// alThread: owns one kernel thread that gets the alThread as its argument, starts it at once or
// on Resume, signals through Sync, stops on request, suspends only a thread that has not run, and
// on destruction stops a living thread and waits for its function to return.
#include <alThread.h>

#include <OS.h>

#include "Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace {

using namespace std::chrono_literals;

struct Observed {
	std::atomic<alThread*> argument{nullptr};
	std::atomic<int> runs{0};
	std::atomic<bool> pastTheWait{false};
	std::atomic<sem_id> gate{-1};
	std::atomic<bool> returned{false};
};

// The thread functions reach it without going through their alThread.
Observed observed;

int32 RecordRun(void* data)
{
	observed.argument = static_cast<alThread*>(data);
	observed.runs++;
	return 42;
}

int32 RaiseSyncSign(void* data)
{
	static_cast<alThread*>(data)->syncsign = true;
	return 0;
}

int32 PollStop(void* data)
{
	alThread* self = static_cast<alThread*>(data);
	while (!self->stop)
		snooze(100);
	observed.runs++;
	return 0;
}

int32 WaitAtGate(void* /*data*/)
{
	observed.runs++;
	if (acquire_sem(observed.gate) == B_OK)
		observed.pastTheWait = true;
	observed.returned = true;
	return 0;
}

// Polls its own object's flag to the very end, as a thread function of an alThread may.
int32 PollStopSlowly(void* data)
{
	alThread* self = static_cast<alThread*>(data);
	observed.runs++;
	while (!self->stop)
		snooze(1000);
	snooze(20000);
	observed.returned = self->stop && self->DataSource == &observed;
	return 0;
}

int32 DeleteItself(void* data)
{
	observed.runs++;
	delete static_cast<alThread*>(data);
	observed.returned = true;
	return 0;
}

bool ThreadExists(thread_id thread)
{
	thread_info info;
	return get_thread_info(thread, &info) == B_OK;
}

class ThreadTest : public testing::Test {
protected:
	void SetUp() override
	{
		observed.argument = nullptr;
		observed.runs = 0;
		observed.pastTheWait = false;
		observed.returned = false;
		observed.gate = create_sem(0, "test gate");
	}
	void TearDown() override { delete_sem(observed.gate); }
};

} // namespace

TEST_F(ThreadTest, StartsOnlyWhenResumedUnlessAutoresumeAndGetsItself)
{
	alThread held(RecordRun, "held thread", false, B_NORMAL_PRIORITY);
	ASSERT_TRUE(held.successful);
	ASSERT_GE(held.ThisThread, 0);
	EXPECT_FALSE(held.stop);
	EXPECT_EQ(held.DataSource, nullptr);
	thread_info info;
	ASSERT_EQ(get_thread_info(held.ThisThread, &info), B_OK);
	EXPECT_STREQ(info.name, "held thread");
	EXPECT_EQ(observed.runs, 0);
	held.Resume();
	held.WaitFor();
	EXPECT_EQ(observed.runs, 1);
	EXPECT_EQ(observed.argument, &held);

	alThread started(RecordRun, "started thread", true, B_NORMAL_PRIORITY);
	ASSERT_TRUE(kivrel_test::WaitUntil([&] { return observed.runs == 2; }, 5s));
	EXPECT_EQ(observed.argument, &started);
	started.WaitFor();
}

TEST_F(ThreadTest, SyncReportsTheSignalOnceUntilRaisedAgain)
{
	alThread thread(RaiseSyncSign, "sync thread", false, B_NORMAL_PRIORITY);
	EXPECT_TRUE(thread.Sync());
	EXPECT_FALSE(thread.Sync());
	thread.Resume();
	thread.WaitFor();
	EXPECT_TRUE(thread.Sync());
	EXPECT_FALSE(thread.Sync());
}

TEST_F(ThreadTest, StopRequestEndsAPollingThread)
{
	alThread thread(PollStop, "polling thread", true, B_LOW_PRIORITY);
	thread.stop = true;
	thread.WaitFor();
	EXPECT_EQ(observed.runs, 1);
}

TEST_F(ThreadTest, DestructionKillsALivingThread)
{
	thread_id waiting;
	{
		alThread thread(WaitAtGate, "waiting thread", true, B_NORMAL_PRIORITY);
		waiting = thread.ThisThread;
		ASSERT_TRUE(kivrel_test::WaitUntil([&] { return observed.runs == 1; }, 5s));
	}
	EXPECT_FALSE(ThreadExists(waiting));
	// The wait it was in ended without the gate opening, and its function has returned.
	EXPECT_TRUE(observed.returned);
	release_sem(observed.gate);
	EXPECT_FALSE(observed.pastTheWait);

	thread_id neverResumed;
	{
		alThread thread(RecordRun, "never resumed", false, B_NORMAL_PRIORITY);
		neverResumed = thread.ThisThread;
	}
	EXPECT_FALSE(ThreadExists(neverResumed));
	status_t exitValue;
	EXPECT_NE(wait_for_thread(neverResumed, &exitValue), B_OK);
	EXPECT_EQ(observed.runs, 1);
}

TEST_F(ThreadTest, DestructionWaitsUntilTheFunctionHasReturned)
{
	auto* thread = new alThread(PollStopSlowly, "polling to the end", false, B_NORMAL_PRIORITY);
	thread->DataSource = &observed;
	thread->Resume();
	ASSERT_TRUE(kivrel_test::WaitUntil([&] { return observed.runs == 1; }, 5s));
	thread_id id = thread->ThisThread;
	// The function reads its object after it has seen stop: it must still be there.
	delete thread;
	EXPECT_TRUE(observed.returned);
	EXPECT_FALSE(ThreadExists(id));
}

TEST_F(ThreadTest, AThreadMayDeleteItsOwnObject)
{
	new alThread(DeleteItself, "deletes itself", true, B_NORMAL_PRIORITY);
	EXPECT_TRUE(kivrel_test::WaitUntil([&] { return observed.returned.load(); }, 5s));
}

TEST_F(ThreadTest, SuspendHoldsOnlyAThreadThatHasNotRun)
{
	alThread held(RecordRun, "held thread", false, B_NORMAL_PRIORITY);
	EXPECT_EQ(held.Suspend(), B_OK);
	alThread running(PollStop, "running thread", true, B_NORMAL_PRIORITY);
	EXPECT_EQ(running.Suspend(), B_BAD_THREAD_STATE);
	running.stop = true;
	running.WaitFor();
	EXPECT_EQ(observed.runs, 1) << "the running thread went on and ended on stop";
	EXPECT_LT(alThread(nullptr, "no function", false, B_NORMAL_PRIORITY).Suspend(), 0);
}

TEST_F(ThreadTest, DestructionLeavesAnEndedThreadAlone)
{
	thread_id ended;
	{
		alThread thread(RecordRun, "ended thread", true, B_NORMAL_PRIORITY);
		ended = thread.ThisThread;
		ASSERT_TRUE(kivrel_test::WaitUntil([&] { return !ThreadExists(ended); }, 5s));
	}
	// Not killed, so its exit value is still there to collect.
	status_t exitValue = 0;
	EXPECT_EQ(wait_for_thread(ended, &exitValue), B_OK);
	EXPECT_EQ(exitValue, 42);
}

TEST_F(ThreadTest, CallsOnAFailedSpawnAreRejectedHarmlessly)
{
	alThread thread(nullptr, "no function", false, B_NORMAL_PRIORITY);
	EXPECT_LT(thread.ThisThread, 0);
	EXPECT_FALSE(thread.successful);
	thread.Suspend();
	thread.Resume();
	thread.WaitFor();
	EXPECT_TRUE(thread.Sync());
}
