// alHandler: a plain function behind a one-unit semaphore. Protected, it never runs twice at once;
// open, it calls straight through for the opening thread and may be re-entered there, while other
// threads still wait; without its semaphore, protected hand-ins are dropped.
#include <alHandler.h>

#include <OS.h>

#include "Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The handler never looks into a message, so distinct addresses stand for distinct messages.
struct TokenMessages {
	int storage[64] = {};
	BMessage* operator[](int i) { return reinterpret_cast<BMessage*>(&storage[i]); }
};

// What the test functions see; reached through the handler's Parent.
struct Probe {
	std::atomic<int> calls{0};
	std::atomic<int> inside{0};
	std::atomic<int> mostInsideAtOnce{0};
	std::atomic<bool> holdFirstCall{false};
	std::atomic<bool> firstCallEntered{false};
	std::atomic<bool> releaseFirstCall{false};
	std::atomic<int> reentries{0};
	std::mutex lock;
	std::vector<BMessage*> seen;
};

Probe& ProbeOf(alHandler* handler)
{
	return *reinterpret_cast<Probe*>(handler->Parent);
}

void Record(BMessage* message, alHandler* handler)
{
	Probe& probe = ProbeOf(handler);
	int now = ++probe.inside;
	int most = probe.mostInsideAtOnce;
	while (now > most && !probe.mostInsideAtOnce.compare_exchange_weak(most, now)) {
	}
	if (probe.holdFirstCall.exchange(false)) {
		probe.firstCallEntered = true;
		kivrel_test::WaitUntil([&] { return probe.releaseFirstCall.load(); }, 5s);
	}
	{
		std::lock_guard<std::mutex> guard(probe.lock);
		probe.seen.push_back(message);
	}
	probe.calls++;
	probe.inside--;
}

// Hands the same message in once more from inside the call, on the same thread.
void HandInAgain(BMessage* message, alHandler* handler)
{
	Probe& probe = ProbeOf(handler);
	probe.calls++;
	if (probe.reentries++ == 0)
		handler->HandInMessage(message);
}

void Nothing(BMessage*, alHandler*) {}

int32 SemaphoreCount(sem_id semaphore)
{
	int32 count = -100;
	get_sem_count(semaphore, &count);
	return count;
}

// Runs a hand-in on its own thread so that a hand-in that wrongly blocks fails the test instead
// of hanging it: deleting the semaphore sets a blocked hand-in free. With openFirst that thread
// opens the handler around its hand-in.
bool HandInReturnsWithoutBlocking(alHandler& handler, BMessage* message, bool openFirst = false)
{
	std::atomic<bool> returned{false};
	std::thread caller([&] {
		if (openFirst)
			handler.Open();
		handler.HandInMessage(message);
		if (openFirst)
			handler.Protect();
		returned = true;
	});
	bool done = kivrel_test::WaitUntil([&] { return returned.load(); }, 5s);
	if (!done)
		delete_sem(handler.HandlerSemaphore);
	caller.join();
	return done;
}

} // namespace

TEST(Handler, ConstructorsGiveNameFunctionAndAProtectedSemaphore)
{
	alHandler plain;
	alHandler named("One good fellow");
	alHandler withFunction(Nothing, "ToolTipHandler");
	struct Case {
		alHandler* handler;
		const char* name;
		void (*function)(BMessage*, alHandler*);
	};
	const Case cases[] = {
	    {&plain, "alHandler class", nullptr},
	    {&named, "One good fellow", nullptr},
	    {&withFunction, "ToolTipHandler", Nothing},
	};
	for (const Case& c : cases) {
		EXPECT_STREQ(c.handler->HandlerName, c.name);
		EXPECT_EQ(c.handler->MessageReceived, c.function) << c.name;
		EXPECT_TRUE(c.handler->isprotected) << c.name;
		EXPECT_TRUE(c.handler->initialized) << c.name;
		EXPECT_EQ(c.handler->Parent, nullptr) << c.name;
		sem_info info;
		ASSERT_EQ(get_sem_info(c.handler->HandlerSemaphore, &info), B_OK) << c.name;
		EXPECT_STREQ(info.name, "Any Handler");
		EXPECT_EQ(info.count, 1) << c.name;
	}
}

TEST(Handler, DestructionDeletesTheSemaphore)
{
	sem_id semaphore;
	{
		alHandler handler;
		semaphore = handler.HandlerSemaphore;
		ASSERT_GE(semaphore, 0);
	}
	sem_info info;
	EXPECT_EQ(get_sem_info(semaphore, &info), B_BAD_SEM_ID);
}

TEST(Handler, ProtectedHandlerSharedByTwoThreadsNeverRunsTwiceAtOnce)
{
	Probe probe;
	alHandler handler(Record, "shared");
	handler.Parent = reinterpret_cast<char*>(&probe);
	probe.holdFirstCall = true;

	TokenMessages messages;
	BMessage* first = messages[1];
	BMessage* second = messages[2];
	std::thread windowA([&] { handler.HandInMessage(first); });
	ASSERT_TRUE(kivrel_test::WaitUntil([&] { return probe.firstCallEntered.load(); }, 5s));
	std::thread windowB([&] { handler.HandInMessage(second); });
	// The second hand-in must queue on the semaphore while the first call runs.
	bool secondWaits = kivrel_test::WaitUntil(
	    [&] { return SemaphoreCount(handler.HandlerSemaphore) < 0 || probe.calls > 0; }, 5s);
	EXPECT_EQ(probe.calls, 0);
	probe.releaseFirstCall = true;
	windowA.join();
	windowB.join();
	EXPECT_TRUE(secondWaits);
	EXPECT_EQ(probe.mostInsideAtOnce, 1);
	EXPECT_EQ(probe.seen, (std::vector<BMessage*>{first, second}));
	EXPECT_EQ(SemaphoreCount(handler.HandlerSemaphore), 1);

	// Many hand-ins from two threads at once: all delivered, never overlapping.
	const int perThread = 300;
	auto handInMany = [&](BMessage* message) {
		for (int i = 0; i < perThread; i++)
			handler.HandInMessage(message);
	};
	std::thread a(handInMany, messages[10]), b(handInMany, messages[20]);
	a.join();
	b.join();
	EXPECT_EQ(probe.calls, 2 + 2 * perThread);
	EXPECT_EQ(probe.mostInsideAtOnce, 1);
}

TEST(Handler, OpenHandlerCallsStraightThroughAndMayBeReentered)
{
	Probe probe;
	alHandler handler(HandInAgain, "open");
	handler.Parent = reinterpret_cast<char*>(&probe);
	TokenMessages messages;
	BMessage* message = messages[7];

	handler.Open();
	EXPECT_FALSE(handler.isprotected);
	handler.Protect();
	EXPECT_TRUE(handler.isprotected);

	// Holding the semaphore here shows that open hand-ins never touch it.
	ASSERT_EQ(acquire_sem(handler.HandlerSemaphore), B_OK);
	EXPECT_TRUE(HandInReturnsWithoutBlocking(handler, message, true));
	EXPECT_EQ(probe.calls, 2);
	EXPECT_EQ(SemaphoreCount(handler.HandlerSemaphore), 0);
	release_sem(handler.HandlerSemaphore);

	// Protected again, the same hand-in waits for the semaphore the test holds.
	EXPECT_TRUE(handler.isprotected);
	probe.reentries = 1;
	ASSERT_EQ(acquire_sem(handler.HandlerSemaphore), B_OK);
	std::atomic<bool> returned{false};
	std::thread caller([&] {
		handler.HandInMessage(message);
		returned = true;
	});
	ASSERT_TRUE(
	    kivrel_test::WaitUntil([&] { return SemaphoreCount(handler.HandlerSemaphore) < 0; }, 5s));
	EXPECT_EQ(probe.calls, 2);
	release_sem(handler.HandlerSemaphore);
	caller.join();
	EXPECT_TRUE(returned);
	EXPECT_EQ(probe.calls, 3);
}

// A window closing on one thread opens the shared handler for that thread only: a message of
// another window, on another thread, still waits for the call in progress.
TEST(Handler, AnOpeningLetsOnlyTheOpeningThreadThrough)
{
	Probe probe;
	alHandler handler(Record, "shared");
	handler.Parent = reinterpret_cast<char*>(&probe);
	TokenMessages messages;
	// The test's thread stands for the closing window: its own call holds the semaphore.
	ASSERT_EQ(acquire_sem(handler.HandlerSemaphore), B_OK);
	handler.Open();
	std::thread otherWindow([&] { handler.HandInMessage(messages[2]); });
	bool otherWaits = kivrel_test::WaitUntil(
	    [&] { return SemaphoreCount(handler.HandlerSemaphore) < 0 || probe.calls > 0; }, 5s);
	EXPECT_TRUE(otherWaits);
	EXPECT_EQ(probe.calls, 0) << "another thread went past the semaphore";
	handler.HandInMessage(messages[1]);
	EXPECT_EQ(probe.calls, 1) << "the opening thread calls straight through";

	// Openings pair up: the inner Protect leaves the outer opening in force.
	handler.Open();
	handler.Protect();
	EXPECT_FALSE(handler.isprotected);
	handler.HandInMessage(messages[3]);
	EXPECT_EQ(probe.calls, 2);
	// Another thread's Protect does not end this thread's opening.
	std::thread([&] { handler.Protect(); }).join();
	EXPECT_FALSE(handler.isprotected);

	handler.Protect();
	EXPECT_TRUE(handler.isprotected);
	release_sem(handler.HandlerSemaphore);
	otherWindow.join();
	EXPECT_EQ(probe.calls, 3);
	EXPECT_EQ(probe.mostInsideAtOnce, 1);
	EXPECT_EQ(SemaphoreCount(handler.HandlerSemaphore), 1);
}

TEST(Handler, WithoutItsSemaphoreProtectedHandInsAreDropped)
{
	Probe probe;
	alHandler handler(Record, "broken");
	handler.Parent = reinterpret_cast<char*>(&probe);
	TokenMessages messages;
	BMessage* message = messages[3];
	ASSERT_EQ(delete_sem(handler.HandlerSemaphore), B_OK);

	EXPECT_TRUE(HandInReturnsWithoutBlocking(handler, message));
	EXPECT_EQ(probe.calls, 0);

	handler.Open();
	handler.HandInMessage(message);
	EXPECT_EQ(probe.calls, 1);
}

TEST(Handler, EveryHandInClearsInitializedAndAHandlerWithoutFunctionDropsTheMessage)
{
	alHandler handler("no function yet");
	TokenMessages messages;
	EXPECT_TRUE(handler.initialized);
	handler.HandInMessage(messages[1]);
	EXPECT_FALSE(handler.initialized);
	EXPECT_EQ(SemaphoreCount(handler.HandlerSemaphore), 1);
}
