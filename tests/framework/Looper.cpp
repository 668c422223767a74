// alLooper: a looper that hands each message it receives to its own handler, on its own thread,
// in the order posted, with the handler's Parent set to the looper; priorities stay in 1..120.
#include <alLooper.h>

#include <Message.h>
#include <OS.h>

#include "Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What one call of the handler function saw, copied during the call so that the test can compare
// it later from its own thread.
struct Delivery {
	uint32 what;
	thread_id thread;
	alLooper* looper;
	char* looperParent;
};

// The looper's thread writes here while the test's thread reads: the lock guards the vector, and
// the other members are atomic.
struct Log {
	std::mutex lock;
	std::vector<Delivery> deliveries;
	std::atomic<int> inside{0};
	std::atomic<int> overlaps{0};
	std::atomic<bool> firstMayReturn{false};
};

// The handler takes a plain function pointer, which can't carry a capture, so the function finds
// its log here. It must stay set as long as a looper may deliver.
Log* theLog = nullptr;

void Receive(BMessage* message, alHandler* handler)
{
	// The increment yields the old value: 0 for a lone call, 1 or more if another call has not yet
	// left.
	if (theLog->inside++ > 0)
		theLog->overlaps++;
	alLooper* looper = reinterpret_cast<alLooper*>(handler->Parent);
	// The first call lasts until every message is posted, so later ones queue behind it.
	if (message->what == 0)
		kivrel_test::WaitUntil([] { return theLog->firstMayReturn.load(); }, 5s);
	{
		std::lock_guard<std::mutex> guard(theLog->lock);
		theLog->deliveries.push_back({message->what, find_thread(nullptr), looper, looper->Parent});
	}
	theLog->inside--;
}

size_t DeliveryCount()
{
	std::lock_guard<std::mutex> guard(theLog->lock);
	return theLog->deliveries.size();
}

// Quit needs the lock and deletes the looper, so there is no Unlock and the pointer is dead
// afterwards.
void QuitLooper(alLooper* looper)
{
	if (looper->Lock())
		looper->Quit();
}

// Each test gets a fresh log. A test has to quit its looper before it ends, or a late delivery
// would meet a null log.
class LooperTest : public testing::Test {
protected:
	void SetUp() override { theLog = &fLog; }
	void TearDown() override { theLog = nullptr; }
	Log fLog;
};

} // namespace

TEST_F(LooperTest, DeliversPostedMessagesToItsFunctionInOrderOnItsOwnThread)
{
	char owner[] = "matrix control";
	alLooper* looper = new alLooper(Receive, "Master Matrix Calculator", B_LOW_PRIORITY);
	ASSERT_NE(looper->myHandler, nullptr);
	EXPECT_EQ(looper->myHandler->Parent, reinterpret_cast<char*>(looper));
	EXPECT_EQ(looper->myHandler->MessageReceived, Receive);
	EXPECT_EQ(looper->Parent, nullptr);
	// Set before Run, so the looper's thread sees it from the first delivery on.
	looper->Parent = owner;
	looper->Run();

	const uint32 count = 50;
	for (uint32 what = 0; what < count; what++)
		ASSERT_EQ(looper->PostMessage(what), B_OK);
	// Message 0 has kept the looper busy until now, so the other 49 had to queue and their order
	// is really tested.
	fLog.firstMayReturn = true;
	ASSERT_TRUE(kivrel_test::WaitUntil([] { return DeliveryCount() == count; }, 5s));

	// With all 50 deliveries counted nothing more is appended, so the log can be read below
	// without its lock.
	thread_id looperThread = looper->Thread();
	EXPECT_NE(looperThread, find_thread(nullptr));
	thread_info info;
	ASSERT_EQ(get_thread_info(looperThread, &info), B_OK);
	EXPECT_STREQ(info.name, "Master Matrix Calculator");
	EXPECT_EQ(fLog.overlaps, 0);
	for (uint32 i = 0; i < count; i++) {
		const Delivery& delivery = fLog.deliveries[i];
		EXPECT_EQ(delivery.what, i);
		EXPECT_EQ(delivery.thread, looperThread);
		EXPECT_EQ(delivery.looper, looper);
		EXPECT_EQ(delivery.looperParent, owner);
	}

	// Copied now, because the handler that holds it is gone after the quit.
	sem_id handlerSemaphore = looper->myHandler->HandlerSemaphore;
	QuitLooper(looper);
	// The looper deleted its handler, and with it the handler's semaphore.
	sem_info semaphore;
	EXPECT_EQ(get_sem_info(handlerSemaphore, &semaphore), B_BAD_SEM_ID);
}

TEST_F(LooperTest, SetPriorityKeepsTheValueWithinOneTo120)
{
	alLooper* looper = new alLooper(Receive, "priorities", B_NORMAL_PRIORITY);
	fLog.firstMayReturn = true;
	looper->Run();
	struct Case {
		int32 asked;
		int32 applied;
	};
	// Both limits are tried from each side: 121 becomes 120 and 0 becomes 1, while 120, 15 and 1
	// pass unchanged.
	const Case cases[] = {
	    {500, 120}, {121, 120}, {120, 120}, {15, 15}, {1, 1}, {0, 1}, {-3, 1},
	};
	for (const Case& c : cases) {
		looper->SetPriority(c.asked);
		thread_info info;
		ASSERT_EQ(get_thread_info(looper->Thread(), &info), B_OK);
		EXPECT_EQ(info.priority, c.applied) << "asked for " << c.asked;
	}
	QuitLooper(looper);
}
