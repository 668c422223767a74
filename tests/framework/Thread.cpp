// alThread: owns one kernel thread that gets the alThread as its argument, starts it at once or
// on Resume, signals through Sync, stops on request, and on destruction kills only a living thread.
#include <alThread.h>

#include <OS.h>

#include "Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace {

using namespace std::chrono_literals;

struct Observed
{
	std::atomic<alThread*> argument{nullptr};
	std::atomic<int> runs{0};
	std::atomic<bool> pastTheWait{false};
	std::atomic<sem_id> gate{-1};
};

// Lives for the whole process: a killed thread goes on until its function returns, maybe after
// its test has ended.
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
	return 0;
}

bool ThreadExists(thread_id thread)
{
	thread_info info;
	return get_thread_info(thread, &info) == B_OK;
}

class ThreadTest : public testing::Test
{
protected:
	void SetUp() override
	{
		observed.argument = nullptr;
		observed.runs = 0;
		observed.pastTheWait = false;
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
	// The wait it was in ends without the gate opening.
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
