// Counting semaphores: units, waiting order, timeouts, deletion and stale ids.
#include <OS.h>

#include "Watchdog.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using kivrel_test::WaitUntil;

namespace {

// Starts from -1000 so that a call that stores nothing is noticed. Neither 0 nor -1 would do,
// because counts go below zero while threads wait.
int32 CountOf(sem_id sem)
{
	int32 count = -1000;
	EXPECT_EQ(get_sem_count(sem, &count), B_OK);
	return count;
}

// A thread that acquires some units of a semaphore and records the result.
class Acquirer {
public:
	// The thread starts inside the initialiser and waits without a timeout. It stores its id
	// before it blocks, which IsWaiting relies on.
	Acquirer(sem_id sem, int32 units)
	    : fThread([this, sem, units] {
		      fId = find_thread(nullptr);
		      fResult = acquire_sem_etc(sem, units, 0, 0);
	      })
	{
	}
	// Joins, so the semaphore must be released or deleted before an Acquirer goes out of scope;
	// otherwise the test hangs here.
	~Acquirer() { fThread.join(); }

	// An id of 0 means the thread has not run yet. Seeing the waiting state lets a test know the
	// thread is blocked without sleeping for a guessed time.
	bool IsWaiting() const
	{
		thread_info info{};
		return fId != 0 && get_thread_info(fId, &info) == B_OK && info.state == B_THREAD_WAITING;
	}
	bool Done() const { return fResult != kPending; }
	status_t Result() const { return fResult; }

private:
	// Must differ from every result an acquire can give, or Done would never turn true.
	static constexpr status_t kPending = 1;
	std::atomic<thread_id> fId{0};
	std::atomic<status_t> fResult{kPending};
	// Declared last so that both atomics are initialised before the thread starts writing to them.
	std::thread fThread;
};

} // namespace

TEST(Semaphores, UnitsAreCountedAndShortCountsWouldBlock)
{
	sem_id sem = create_sem(2, "units");
	ASSERT_GT(sem, 0);
	EXPECT_EQ(acquire_sem(sem), B_OK);
	EXPECT_EQ(acquire_sem(sem), B_OK);
	EXPECT_EQ(CountOf(sem), 0);
	EXPECT_EQ(acquire_sem_etc(sem, 1, B_RELATIVE_TIMEOUT, 0), B_WOULD_BLOCK);
	EXPECT_EQ(release_sem_etc(sem, 3, B_DO_NOT_RESCHEDULE), B_OK);
	EXPECT_EQ(CountOf(sem), 3);
	EXPECT_EQ(acquire_sem_etc(sem, 4, B_RELATIVE_TIMEOUT, 0), B_WOULD_BLOCK);
	EXPECT_EQ(CountOf(sem), 3) << "a refused acquire takes nothing";
	EXPECT_EQ(acquire_sem_etc(sem, 3, B_RELATIVE_TIMEOUT, 0), B_OK);
	EXPECT_EQ(CountOf(sem), 0);
	sem_info info{};
	EXPECT_EQ(get_sem_info(sem, &info), B_OK);
	EXPECT_STREQ(info.name, "units");
	EXPECT_EQ(info.latest_holder, find_thread(nullptr));
	EXPECT_EQ(delete_sem(sem), B_OK);
}

TEST(Semaphores, TimedAcquiresGiveUp)
{
	sem_id sem = create_sem(0, "timeouts");
	EXPECT_EQ(acquire_sem_etc(sem, 1, B_RELATIVE_TIMEOUT, 2000), B_TIMED_OUT);
	EXPECT_EQ(acquire_sem_etc(sem, 1, B_TIMEOUT, 1), B_TIMED_OUT);
	EXPECT_EQ(acquire_sem_etc(sem, 1, B_ABSOLUTE_TIMEOUT, system_time() + 2000), B_TIMED_OUT);
	// A deadline already past counts as a timeout, not as a bad argument.
	EXPECT_EQ(acquire_sem_etc(sem, 1, B_ABSOLUTE_TIMEOUT, system_time() - 1000), B_TIMED_OUT);
	EXPECT_EQ(CountOf(sem), 0) << "a timed-out waiter leaves the queue";
	release_sem(sem);
	// Succeeds only if the released unit was not handed to one of the waiters that gave up.
	EXPECT_EQ(acquire_sem_etc(sem, 1, B_RELATIVE_TIMEOUT, 1000000), B_OK);
	delete_sem(sem);
}

TEST(Semaphores, TimeoutsTooLargeForTheClockMeanWaitingForever)
{
	sem_id sem = create_sem(0, "huge timeouts");
	// Adding the clock to the first value overflows 64 bits. The second, 2^62 microseconds,
	// survives that but overflows once multiplied by 1000 for nanoseconds.
	for (bigtime_t timeout : {B_INFINITE_TIMEOUT - 1, bigtime_t(1) << 62}) {
		std::atomic<status_t> result{1};
		std::atomic<thread_id> waiter{0};
		std::thread thread([&] {
			waiter = find_thread(nullptr);
			result = acquire_sem_etc(sem, 1, B_RELATIVE_TIMEOUT, timeout);
		});
		ASSERT_TRUE(WaitUntil([&] {
			thread_info info{};
			return waiter != 0 && get_thread_info(waiter, &info) == B_OK &&
			       info.state == B_THREAD_WAITING;
		}));
		EXPECT_EQ(result.load(), 1) << "still waiting, not timed out at once";
		release_sem(sem);
		thread.join();
		EXPECT_EQ(result.load(), B_OK);
	}
	delete_sem(sem);
}

TEST(Semaphores, WaitersAreServedInArrivalOrder)
{
	sem_id sem = create_sem(0, "order");
	Acquirer wantsTwo(sem, 2);
	ASSERT_TRUE(WaitUntil([&] { return wantsTwo.IsWaiting(); }));
	// Started only once the first thread is seen waiting; otherwise the arrival order would be
	// left to chance.
	Acquirer wantsOne(sem, 1);
	ASSERT_TRUE(WaitUntil([&] { return wantsOne.IsWaiting(); }));
	// Waiting units count as negative: 0 - 2 - 1 = -3, and each release brings the count up by
	// one.
	EXPECT_EQ(CountOf(sem), -3);

	// One unit is not enough for the first waiter, and the second must not overtake it.
	release_sem(sem);
	EXPECT_EQ(CountOf(sem), -2);
	EXPECT_TRUE(wantsOne.IsWaiting());
	release_sem(sem);
	ASSERT_TRUE(WaitUntil([&] { return wantsTwo.Done(); }));
	EXPECT_EQ(wantsTwo.Result(), B_OK);
	EXPECT_FALSE(wantsOne.Done());
	release_sem(sem);
	ASSERT_TRUE(WaitUntil([&] { return wantsOne.Done(); }));
	EXPECT_EQ(wantsOne.Result(), B_OK);
	EXPECT_EQ(CountOf(sem), 0);
	delete_sem(sem);
}

TEST(Semaphores, DeletingWakesWaitersWithAnErrorAndTheIdStaysDead)
{
	sem_id sem = create_sem(0, "deleted");
	{
		// The inner block makes both threads join before the old id is tried again.
		Acquirer first(sem, 1);
		Acquirer second(sem, 1);
		ASSERT_TRUE(WaitUntil([&] { return first.IsWaiting() && second.IsWaiting(); }));
		EXPECT_EQ(delete_sem(sem), B_OK);
		ASSERT_TRUE(WaitUntil([&] { return first.Done() && second.Done(); }));
		EXPECT_EQ(first.Result(), B_BAD_SEM_ID);
		EXPECT_EQ(second.Result(), B_BAD_SEM_ID);
	}
	// A semaphore made afterwards never answers to the old id.
	sem_id newer = create_sem(1, "newer");
	EXPECT_NE(newer, sem);
	int32 count;
	EXPECT_EQ(acquire_sem(sem), B_BAD_SEM_ID);
	EXPECT_EQ(release_sem(sem), B_BAD_SEM_ID);
	EXPECT_EQ(get_sem_count(sem, &count), B_BAD_SEM_ID);
	EXPECT_EQ(delete_sem(sem), B_BAD_SEM_ID);
	EXPECT_EQ(CountOf(newer), 1);
	delete_sem(newer);
}

TEST(Semaphores, BadArgumentsAreRefused)
{
	EXPECT_EQ(create_sem(-1, "negative"), B_BAD_VALUE);
	// A missing name is accepted, unlike a negative count.
	sem_id sem = create_sem(1, nullptr);
	ASSERT_GT(sem, 0);
	EXPECT_EQ(acquire_sem_etc(sem, 0, 0, 0), B_BAD_VALUE);
	EXPECT_EQ(release_sem_etc(sem, 0, 0), B_BAD_VALUE);
	EXPECT_EQ(release_sem_etc(sem, -2, 0), B_BAD_VALUE);
	EXPECT_EQ(get_sem_count(sem, nullptr), B_BAD_VALUE);
	// None of the refused calls may have changed the count.
	EXPECT_EQ(CountOf(sem), 1);
	delete_sem(sem);
}

TEST(Semaphores, OneUnitKeepsThreadsApart)
{
	sem_id sem = create_sem(1, "mutual exclusion");
	int shared = 0; // deliberately plain: the semaphore alone must order the accesses
	std::vector<std::thread> threads;
	for (int t = 0; t < 8; t++) {
		threads.emplace_back([&] {
			for (int i = 0; i < 500; i++) {
				ASSERT_EQ(acquire_sem(sem), B_OK);
				// Not atomic, so if two threads got in together, an increment could be lost and
				// the total would fall short of 4000.
				shared++;
				release_sem(sem);
			}
		});
	}
	// All threads must be done before the plain counter is read and the semaphore deleted.
	for (std::thread& thread : threads)
		thread.join();
	EXPECT_EQ(shared, 8 * 500);
	delete_sem(sem);
}
