// BLocker nests for its owner and keeps other threads out; BAutolock ties it to a scope.
#include <Autolock.h>
#include <Locker.h>
#include <OS.h>

#include "Watchdog.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using kivrel_test::WaitUntil;

namespace {

// Needs a thread of its own, because a try on the owner's thread would simply nest. A lock that
// was obtained is given back at once, and the join makes the plain result variable readable
// afterwards.
status_t TryFromAnotherThread(BLocker& locker, bigtime_t timeout)
{
	status_t result = B_ERROR;
	std::thread other([&] {
		result = locker.LockWithTimeout(timeout);
		if (result == B_OK)
			locker.Unlock();
	});
	other.join();
	return result;
}

} // namespace

TEST(Locker, NestsForTheOwnerAndKeepsOthersOutUntilTheLastUnlock)
{
	BLocker locker("nesting");
	EXPECT_EQ(locker.LockingThread(), -1);
	EXPECT_FALSE(locker.IsLocked());
	for (int i = 0; i < 3; i++)
		ASSERT_TRUE(locker.Lock());
	EXPECT_EQ(locker.CountLocks(), 3);
	EXPECT_TRUE(locker.IsLocked());
	EXPECT_EQ(locker.LockingThread(), find_thread(nullptr));

	bool lockedElsewhere = true;
	std::thread([&] { lockedElsewhere = locker.IsLocked(); }).join();
	EXPECT_FALSE(lockedElsewhere) << "IsLocked answers for the calling thread";
	// A wait that runs out and a try that may not wait at all report different errors: a positive
	// timeout gives B_TIMED_OUT, zero gives B_WOULD_BLOCK.
	EXPECT_EQ(TryFromAnotherThread(locker, 2000), B_TIMED_OUT);
	EXPECT_EQ(TryFromAnotherThread(locker, 0), B_WOULD_BLOCK);

	locker.Unlock();
	locker.Unlock();
	// Two of the three nested locks are released, so one still keeps other threads out.
	EXPECT_EQ(TryFromAnotherThread(locker, 1000), B_TIMED_OUT);
	locker.Unlock();
	EXPECT_FALSE(locker.IsLocked());
	EXPECT_EQ(TryFromAnotherThread(locker, 1000000), B_OK);
}

TEST(Locker, UnlockByAThreadThatDoesNotHoldItIsIgnored)
{
	BLocker locker;
	ASSERT_TRUE(locker.Lock());
	std::thread([&] { locker.Unlock(); }).join();
	EXPECT_TRUE(locker.IsLocked());
	EXPECT_EQ(locker.CountLocks(), 1);
	locker.Unlock();
	locker.Unlock(); // one too many: nothing happens
	EXPECT_EQ(locker.CountLocks(), 0);
}

TEST(Locker, AWaiterGetsTheLockWhenTheOwnerLetsGo)
{
	BLocker locker;
	ASSERT_TRUE(locker.Lock());
	std::atomic<bool> got{false};
	std::thread waiter([&] {
		got = locker.Lock();
		locker.Unlock();
	});
	// The owner's request and the waiter's add up to 2, so from here on the waiter has asked for
	// the lock and the check of got means something.
	ASSERT_TRUE(WaitUntil([&] { return locker.CountLockRequests() == 2; }));
	EXPECT_FALSE(got.load());
	locker.Unlock();
	waiter.join();
	EXPECT_TRUE(got.load());
}

TEST(Locker, KeepsManyThreadsApart)
{
	BLocker locker;
	int shared = 0; // plain on purpose: only the locker orders these accesses
	std::vector<std::thread> threads;
	for (int t = 0; t < 8; t++) {
		threads.emplace_back([&] {
			for (int i = 0; i < 500; i++) {
				// Taken and released on each pass, so the threads can interleave between
				// increments. A lost update would leave the total below 4000.
				BAutolock lock(locker);
				ASSERT_TRUE(lock.IsLocked());
				shared++;
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	EXPECT_EQ(shared, 8 * 500);
}

TEST(Locker, AutolockHoldsForItsScopeOrUntilUnlocked)
{
	BLocker locker;
	{
		BAutolock lock(&locker);
		EXPECT_TRUE(lock.IsLocked());
		EXPECT_TRUE(locker.IsLocked());
		{
			BAutolock nested(locker);
			EXPECT_EQ(locker.CountLocks(), 2);
		}
		EXPECT_EQ(locker.CountLocks(), 1);
		// Gives the lock up before the scope ends; the count must still be 0 once the destructor
		// has run as well.
		lock.Unlock();
		EXPECT_FALSE(lock.IsLocked());
		EXPECT_FALSE(locker.IsLocked());
	}
	EXPECT_EQ(locker.CountLocks(), 0);
	// The cast settles which pointer type is meant, since BAutolock accepts a looper too. With no
	// locker it reports itself as not locked.
	BAutolock none(static_cast<BLocker*>(nullptr));
	EXPECT_FALSE(none.IsLocked());
}
