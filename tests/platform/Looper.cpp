// BLooper: its own thread and queue, handlers, the lock, and Quit from either side.
#include "LooperTestSupport.h"

#include <Autolock.h>
#include <LooperRegistry.h>

#include <algorithm>
#include <string>
#include <thread>

#include <gtest/gtest.h>

using kivrel_test::WaitUntil;

TEST(Looper, MessagesArriveInOrderOnTheLoopersThreadWithTheLockHeld)
{
	auto* looper = new RecordingLooper("in order");
	thread_id thread = looper->Run();
	ASSERT_GT(thread, 0);
	EXPECT_EQ(looper->Thread(), thread);
	// A second Run is refused with an error and leaves the first loop's thread in place.
	EXPECT_EQ(looper->Run(), B_ALREADY_RUNNING);
	thread_info info{};
	ASSERT_EQ(get_thread_info(thread, &info), B_OK);
	EXPECT_STREQ(info.name, "in order");

	for (int32 i = 0; i < 50; i++) {
		BMessage message = Numbered('ORDR', i);
		ASSERT_EQ(looper->PostMessage(&message), B_OK);
	}
	// The log has to be complete before it is copied and indexed, as deliveries happen on the
	// looper's thread.
	ASSERT_TRUE(looper->log.WaitForCount(50));
	std::vector<Delivery> deliveries = looper->log.Deliveries();
	for (int32 i = 0; i < 50; i++) {
		EXPECT_EQ(deliveries[i].number, i);
		EXPECT_EQ(deliveries[i].thread, thread);
		EXPECT_TRUE(deliveries[i].locked);
	}
	// Quit is called with the lock held and deletes the looper. That is why loopers here are
	// created with new, never deleted by the test after Quit, and not touched again.
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
}

TEST(Looper, PostMessageQueuesACopyAndReturnsAtOnce)
{
	auto* looper = new RecordingLooper("copies");
	// Not running yet: the message can only wait in the queue.
	auto* message = new BMessage(Numbered('COPY', 1));
	ASSERT_EQ(looper->PostMessage(message), B_OK);
	// Changing and then deleting the original while the message is still queued shows that the
	// queue holds its own copy: the delivery must still carry 1.
	message->ReplaceInt32("n", 2);
	delete message;
	ASSERT_EQ(looper->PostMessage('BARE'), B_OK);
	EXPECT_EQ(looper->CountQueuedMessages(), 2);
	looper->Run();
	ASSERT_TRUE(looper->log.WaitForCount(2));
	EXPECT_EQ(looper->log.Deliveries()[0].number, 1);
	EXPECT_EQ(looper->log.Deliveries()[1].what, uint32('BARE'));
	looper->Lock();
	looper->Quit();
}

TEST(Looper, HandlersReceiveTheirMessagesAndPassOnAlongTheChain)
{
	auto* looper = new RecordingLooper("handlers");
	RecordingHandler end("end of chain");
	BHandler middle("middle");
	BHandler alone("alone");
	looper->AddHandler(&end);
	looper->AddHandler(&middle);
	looper->AddHandler(&alone);
	middle.SetNextHandler(&end);
	// The looper counts as its own first handler, at index 0, so three added handlers make four.
	EXPECT_EQ(looper->CountHandlers(), 4);
	EXPECT_EQ(looper->HandlerAt(0), looper);
	EXPECT_EQ(looper->IndexOf(&middle), 2);
	EXPECT_EQ(middle.Looper(), looper);

	BMessage chained = Numbered('CHAN', 1);
	BMessage dropped = Numbered('DROP', 2);
	BMessage direct = Numbered('DIRE', 3);
	// The plain middle handler does not deal with the message, so it travels on to the next
	// handler, end. The one for alone has no next handler and must vanish.
	ASSERT_EQ(looper->PostMessage(&chained, &middle), B_OK);
	ASSERT_EQ(looper->PostMessage(&dropped, &alone), B_OK);
	ASSERT_EQ(looper->PostMessage(&direct, looper), B_OK);
	BHandler stranger("not in this looper");
	// A handler that was not added to this looper is refused when posting, so nothing is queued
	// for it.
	EXPECT_EQ(looper->PostMessage(&direct, &stranger), B_BAD_HANDLER);
	looper->Run();

	ASSERT_TRUE(looper->log.WaitForCount(1));
	ASSERT_TRUE(end.log.WaitForCount(1));
	EXPECT_EQ(end.log.Deliveries()[0].what, uint32('CHAN'));
	EXPECT_TRUE(end.log.Deliveries()[0].locked);
	// The message for alone was queued before this one. Finding DIRE first in the looper's log
	// shows that the dropped message did not fall back to the looper.
	EXPECT_EQ(looper->log.Deliveries()[0].what, uint32('DIRE'));

	ASSERT_TRUE(looper->Lock());
	// The handlers live on the test's stack, so they are taken out while the looper still exists.
	// A second removal fails, and so does removing the looper from itself.
	EXPECT_TRUE(looper->RemoveHandler(&middle));
	EXPECT_FALSE(looper->RemoveHandler(&middle));
	EXPECT_FALSE(looper->RemoveHandler(looper));
	EXPECT_EQ(middle.Looper(), nullptr);
	looper->RemoveHandler(&end);
	looper->RemoveHandler(&alone);
	looper->Quit();
}

TEST(Looper, MessagesWithoutAHandlerGoToThePreferredHandler)
{
	auto* looper = new RecordingLooper("preferred");
	RecordingHandler preferred("preferred");
	looper->AddHandler(&preferred);
	looper->SetPreferredHandler(&preferred);
	// No handler is named here, so the preferred one gets it. Naming the looper explicitly, as the
	// next post does, bypasses the preference.
	looper->PostMessage('PREF');
	BMessage toLooper('LOOP');
	looper->PostMessage(&toLooper, looper);
	looper->Run();
	ASSERT_TRUE(preferred.log.WaitForCount(1));
	ASSERT_TRUE(looper->log.WaitForCount(1));
	EXPECT_EQ(preferred.log.Deliveries()[0].what, uint32('PREF'));
	EXPECT_EQ(looper->log.Deliveries()[0].what, uint32('LOOP'));
	looper->Lock();
	looper->RemoveHandler(&preferred);
	// Removing the preferred handler also clears the preference, so no pointer to a departed
	// handler remains.
	EXPECT_EQ(looper->PreferredHandler(), nullptr);
	looper->Quit();
}

TEST(Looper, AMessageForAHandlerThatLeftIsDropped)
{
	auto* looper = new RecordingLooper("left");
	auto* handler = new RecordingHandler("leaves");
	looper->AddHandler(handler);
	BMessage lost('LOST');
	looper->PostMessage(&lost, handler);
	// Deleted while its message is still queued. The loop then has to notice that the target has
	// gone, and must not hand the message to the looper instead.
	delete handler; // leaves the looper on the way
	looper->PostMessage('LAST');
	looper->Run();
	ASSERT_TRUE(looper->log.WaitForCount(1));
	// LAST was queued behind the lost message, so its place at the front of the log proves the
	// lost one was skipped.
	EXPECT_EQ(looper->log.Deliveries()[0].what, uint32('LAST'));
	EXPECT_EQ(looper->CountHandlers(), 1);
	looper->Lock();
	looper->Quit();
}

TEST(Looper, QuitRequestedMessageEndsTheLoopAndDeletesTheLooperOnItsThread)
{
	std::atomic<int> destructions{0};
	auto* looper = new RecordingLooper("quits itself", &destructions);
	thread_id thread = looper->Run();
	// Set before the request is posted, as QuitRequested reads it on the looper's thread. The
	// message posted after the refused request can only arrive if the loop goes on.
	looper->agreesToQuit = false;
	looper->PostMessage(B_QUIT_REQUESTED);
	looper->PostMessage('ALIV');
	ASSERT_TRUE(looper->log.WaitForCount(1));
	EXPECT_EQ(destructions.load(), 0) << "QuitRequested said no";

	// Made while the looper is certain to exist. Once the next quit request is posted, the looper
	// may be deleted at any moment and its pointer is no longer usable.
	BMessenger messenger(looper);
	looper->agreesToQuit = true;
	looper->PostMessage(B_QUIT_REQUESTED);
	// The counter belongs to the test, so it can be polled without touching the looper.
	ASSERT_TRUE(WaitUntil([&] { return destructions.load() == 1; }));
	// The looper is deleted on its own thread, which therefore ends a little after the counter
	// changes and needs a wait of its own.
	EXPECT_TRUE(WaitUntil([&] { return ThreadIsGone(thread); }));
	EXPECT_FALSE(messenger.IsValid());
	std::vector<std::string> names = LooperRegistry::LiveLooperNames();
	EXPECT_EQ(std::count(names.begin(), names.end(), "quits itself"), 0);
}

namespace {

// Quits the looper when it receives 'QUIT', then keeps going with the rest of the message.
class SelfQuittingLooper : public RecordingLooper {
public:
	using RecordingLooper::RecordingLooper;
	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'QUIT') {
			// On the looper's own thread Quit returns to the caller, and the looper stays alive
			// until this dispatch is over. The flag and the recording below depend on that.
			Quit();
			finishedMessage = true;
		}
		RecordingLooper::MessageReceived(message);
	}
	// Static so that the test can read it after the looper has been deleted.
	static std::atomic<bool> finishedMessage;
};
std::atomic<bool> SelfQuittingLooper::finishedMessage{false};

} // namespace

TEST(Looper, QuitOnItsOwnThreadFinishesTheCurrentMessageFirst)
{
	std::atomic<int> destructions{0};
	auto* looper = new SelfQuittingLooper("quit inside", &destructions);
	looper->PostMessage('QUIT');
	looper->PostMessage('NEVR'); // queued behind: dropped with the looper
	looper->Run();
	ASSERT_TRUE(WaitUntil([&] { return destructions.load() == 1; }));
	EXPECT_TRUE(SelfQuittingLooper::finishedMessage.load());
}

TEST(Looper, QuitFromAnotherThreadWaitsUntilTheLooperIsGone)
{
	// Quit meets three states: a loop waiting for messages, a loop blocked on the lock the caller
	// holds, and a looper without a thread.
	enum class Situation { Idle, WaitingForTheLock, NeverRun };
	for (Situation situation :
	     {Situation::Idle, Situation::WaitingForTheLock, Situation::NeverRun}) {
		std::atomic<int> destructions{0};
		auto* looper = new RecordingLooper("quit from outside", &destructions);
		// Stays -1 for the looper that never runs, which skips the thread check at the end.
		thread_id thread = -1;
		if (situation != Situation::NeverRun)
			thread = looper->Run();
		// For the looper that never runs, this nests inside the lock its creator still holds.
		ASSERT_TRUE(looper->Lock());
		if (situation == Situation::WaitingForTheLock) {
			// The loop takes this message and then waits for the lock the caller holds.
			looper->PostMessage('WAIT');
			// An empty queue shows that the loop has taken the message out; it cannot deliver it
			// while this thread has the lock.
			ASSERT_TRUE(WaitUntil([&] { return looper->CountQueuedMessages() == 0; }));
		}
		looper->Quit();
		// Checked without waiting, because Quit from another thread returns only after the looper
		// has been destroyed and its thread has ended.
		EXPECT_EQ(destructions.load(), 1) << int(situation);
		if (thread > 0) {
			EXPECT_TRUE(ThreadIsGone(thread)) << int(situation);
		}
	}
}

TEST(Looper, LockNestsForTheOwnerAndTimesOutForOthers)
{
	auto* looper = new RecordingLooper("locks");
	looper->Run();
	ASSERT_TRUE(looper->Lock());
	ASSERT_TRUE(looper->Lock());
	EXPECT_EQ(looper->LockWithTimeout(1000), B_OK);
	// Run gave up the creator's lock, so the count covers just the three locks taken here.
	EXPECT_EQ(looper->CountLocks(), 3);
	EXPECT_EQ(looper->LockingThread(), find_thread(nullptr));
	EXPECT_TRUE(looper->IsLocked());

	status_t timed = B_OK;
	status_t immediate = B_OK;
	bool lockedThere = true;
	std::thread other([&] {
		timed = looper->LockWithTimeout(2000);
		immediate = looper->LockWithTimeout(0);
		// IsLocked answers for the calling thread, so it is false here although the test's thread
		// holds the lock.
		lockedThere = looper->IsLocked();
	});
	other.join();
	EXPECT_EQ(timed, B_TIMED_OUT);
	EXPECT_EQ(immediate, B_WOULD_BLOCK);
	EXPECT_FALSE(lockedThere);

	// While the test holds the lock, the loop cannot dispatch.
	looper->PostMessage('HELD');
	looper->Unlock();
	looper->Unlock();
	// Two of three locks are released, and the one that remains still holds the message back. The
	// Unlock below lets it through.
	EXPECT_EQ(looper->log.Count(), 0u);
	looper->Unlock();
	ASSERT_TRUE(looper->log.WaitForCount(1));

	{
		BAutolock autolock(looper);
		EXPECT_TRUE(autolock.IsLocked());
		EXPECT_TRUE(looper->IsLocked());
	}
	EXPECT_FALSE(looper->IsLocked());
	looper->Lock();
	looper->Quit();
}

TEST(Looper, TheCreatorHoldsTheLockUntilRun)
{
	auto* looper = new RecordingLooper("creation lock");
	EXPECT_TRUE(looper->IsLocked());
	EXPECT_EQ(looper->CountLocks(), 1);
	// Run releases the creator's lock. Without that the new loop could not dispatch anything.
	looper->Run();
	EXPECT_FALSE(looper->IsLocked());
	looper->PostMessage('FREE');
	ASSERT_TRUE(looper->log.WaitForCount(1));
	looper->Lock();
	looper->Quit();
}

TEST(Looper, HandlersLockTheirLooper)
{
	auto* looper = new RecordingLooper("handler locks");
	looper->Run();
	BHandler handler("h");
	// A handler outside any looper has nothing to lock, so the call fails instead of waiting.
	EXPECT_FALSE(handler.LockLooper());
	// The loop is already running and the creator's lock is gone, so changing the handlers now
	// needs the lock.
	looper->Lock();
	looper->AddHandler(&handler);
	looper->Unlock();
	ASSERT_TRUE(handler.LockLooper());
	EXPECT_TRUE(looper->IsLocked());
	handler.UnlockLooper();
	EXPECT_FALSE(looper->IsLocked());
	looper->Lock();
	looper->RemoveHandler(&handler);
	looper->Quit();
}

namespace {

class DetachingLooper : public BLooper {
public:
	DetachingLooper() : BLooper("detaching") {}
	void MessageReceived(BMessage* message) override
	{
		// Inside a dispatch the current message is the one being delivered. Detaching it takes it
		// away from the looper, which then no longer deletes it, and the atomic pointer hands it
		// to the test's thread.
		if (CurrentMessage() == message)
			kept.store(DetachCurrentMessage());
	}
	std::atomic<BMessage*> kept{nullptr};
};

} // namespace

TEST(Looper, ADetachedMessageBelongsToWhoeverTookIt)
{
	auto* looper = new DetachingLooper;
	BMessage message = Numbered('KEEP', 42);
	looper->PostMessage(&message);
	looper->Run();
	ASSERT_TRUE(WaitUntil([&] { return looper->kept.load() != nullptr; }));
	BMessage* kept = looper->kept.load();
	// The lock is free only once the dispatch has ended. The message is read after Quit to show
	// that it outlives its looper, and the test must delete it.
	looper->Lock();
	looper->Quit();
	EXPECT_EQ(kept->GetInt32("n", 0), 42);
	delete kept;
}

TEST(Looper, PostingFromManyThreadsAtOnceLosesNothing)
{
	constexpr int kSenders = 8;
	constexpr int kEach = 150;
	// Room for all 1200 messages, so that no post can be refused even if the loop falls behind.
	auto* looper = new RecordingLooper("many senders", nullptr, kSenders * kEach);
	looper->Run();
	std::vector<std::thread> senders;
	for (int s = 0; s < kSenders; s++) {
		senders.emplace_back([looper, s] {
			for (int i = 0; i < kEach; i++) {
				// Packs sender and index into one number: sender 3 with index 7 gives 3007, which
				// the check below splits again by 1000. It works only while kEach stays at or
				// below 1000.
				BMessage message = Numbered('MANY', s * 1000 + i);
				EXPECT_EQ(looper->PostMessage(&message), B_OK);
			}
		});
	}
	for (std::thread& sender : senders)
		sender.join();
	ASSERT_TRUE(looper->log.WaitForCount(kSenders * kEach));
	// Every message once, and each sender's messages in the order it sent them.
	std::vector<int> lastSeen(kSenders, -1);
	for (const Delivery& delivery : looper->log.Deliveries()) {
		int sender = delivery.number / 1000;
		int index = delivery.number % 1000;
		// Each sender's index must be exactly one above its last, starting from -1. That catches
		// losses, duplicates and swaps, while messages of different senders may mix freely.
		EXPECT_EQ(index, lastSeen[sender] + 1);
		lastSeen[sender] = index;
	}
	looper->Lock();
	looper->Quit();
}

TEST(Looper, AFullQueueRefusesPostsWithoutLosingTheCallersMessage)
{
	// A capacity of 3 and no Run yet: nothing leaves the queue, so it is full after three posts.
	auto* looper = new RecordingLooper("full", nullptr, 3);
	for (int32 i = 0; i < 3; i++) {
		BMessage message = Numbered('FULL', i);
		ASSERT_EQ(looper->PostMessage(&message), B_OK);
	}
	BMessage extra = Numbered('FULL', 3);
	EXPECT_EQ(looper->PostMessage(&extra), B_WOULD_BLOCK);
	EXPECT_EQ(extra.GetInt32("n", -1), 3);
	BMessenger messenger(looper);
	// A zero timeout refuses at once, a positive one waits for room first and then reports that
	// time ran out.
	EXPECT_EQ(messenger.SendMessage(&extra, nullptr, 0), B_WOULD_BLOCK);
	EXPECT_EQ(messenger.SendMessage(&extra, nullptr, 2000), B_TIMED_OUT);

	// A sender that may wait gets in once the loop makes room.
	status_t waited = B_ERROR;
	std::thread sender([&] { waited = messenger.SendMessage(&extra); });
	ASSERT_TRUE(WaitUntil([&] { return looper->CountQueuedMessages() == 3; }));
	looper->Run();
	sender.join();
	EXPECT_EQ(waited, B_OK);
	ASSERT_TRUE(looper->log.WaitForCount(4));
	// The waiting message joined behind 0, 1 and 2, so it is the fourth delivery. The two refused
	// sends left no copies in between.
	EXPECT_EQ(looper->log.Deliveries()[3].number, 3);
	looper->Lock();
	looper->Quit();
}

TEST(Looper, ASenderWaitingForRoomIsReleasedWhenTheLooperGoes)
{
	auto* looper = new RecordingLooper("gone while full", nullptr, 1);
	looper->PostMessage('ONE');
	// The sender's thread uses this messenger and not the looper's pointer, which may already be
	// dangling when the thread gets to run.
	BMessenger messenger(looper);
	// Begins with a value other than the expected error, so a result that was never stored fails
	// the check.
	std::atomic<status_t> result{1};
	// Whether the sender is already waiting for room or comes too late, it learns the same.
	std::thread sender([&] { result = messenger.SendMessage('TWO'); });
	looper->Quit(); // never ran: just deleted
	sender.join();
	EXPECT_EQ(result.load(), B_BAD_PORT_ID);
}

namespace {

// Blocks inside its dispatch until released, so the idle query has something to see.
class BlockingLooper : public BLooper {
public:
	// The semaphore starts at 0, so a dispatch blocks in acquire_sem until the test releases it.
	BlockingLooper() : BLooper("blocking"), release(create_sem(0, "release")) {}
	~BlockingLooper() override { delete_sem(release); }
	void MessageReceived(BMessage*) override
	{
		if (modal)
			LooperRegistry::BeginModalWait();
		// Set after the modal wait has been announced, so a test that sees inside can count on the
		// registry knowing of the wait.
		inside = true;
		acquire_sem(release);
		inside = false;
		if (modal)
			LooperRegistry::EndModalWait();
	}
	sem_id release;
	std::atomic<bool> inside{false};
	// A plain bool read on the looper's thread, so it must be set before Run.
	bool modal = false;
};

} // namespace

TEST(Looper, TheIdleQuerySeesQueuedAndDispatchingLoopers)
{
	// The query covers every looper in the process, so loopers left from earlier work must settle
	// before this test can judge its own.
	ASSERT_TRUE(WaitUntil([] { return LooperRegistry::AllLoopersIdle(); }));
	auto* looper = new BlockingLooper;
	EXPECT_TRUE(LooperRegistry::AllLoopersIdle()) << "a looper that never ran cannot settle";
	looper->PostMessage('BUSY');
	// Read before Run, because the message may be dispatched at once afterwards.
	uint64 before = LooperRegistry::DispatchedMessageCount();
	looper->Run();
	ASSERT_TRUE(WaitUntil([&] { return looper->inside.load(); }));
	EXPECT_FALSE(LooperRegistry::AllLoopersIdle());
	std::vector<std::string> names = LooperRegistry::LiveLooperNames();
	EXPECT_NE(std::find(names.begin(), names.end(), "blocking"), names.end());

	release_sem(looper->release);
	EXPECT_TRUE(WaitUntil([] { return LooperRegistry::AllLoopersIdle(); }));
	EXPECT_GT(LooperRegistry::DispatchedMessageCount(), before);
	looper->Lock();
	looper->Quit();
}

namespace {

// On 'MODL' it waits modally, letting only 'UPDT' through, as an alert shown on a window would.
class ModalLooper : public RecordingLooper {
public:
	using RecordingLooper::RecordingLooper;
	// Records first, so MODL comes ahead of whatever is dispatched during its wait. The nested
	// dispatch enters this method again for UPDT, which is recorded and returns early.
	void MessageReceived(BMessage* message) override
	{
		RecordingLooper::MessageReceived(message);
		if (message->what != 'MODL')
			return;
		LooperRegistry::BeginModalWait();
		inModalWait = true;
		auto onlyUpdates = [](const BMessage* m, void*) { return m->what == 'UPDT'; };
		// Delivers one queued message that the filter accepts, from within the current dispatch.
		// Others keep their place in the queue, and the result tells whether a message was
		// delivered.
		dispatchedInside = DispatchQueuedMessage(10000000, onlyUpdates, nullptr);
		LooperRegistry::EndModalWait();
	}
	std::atomic<bool> inModalWait{false};
	std::atomic<bool> dispatchedInside{false};
};

} // namespace

TEST(Looper, AModalWaitCountsAsIdleAndDispatchesChosenMessagesAhead)
{
	auto* looper = new ModalLooper("modal");
	looper->PostMessage('MODL');
	looper->Run();
	ASSERT_TRUE(WaitUntil([&] { return looper->inModalWait.load(); }));
	EXPECT_TRUE(WaitUntil([] { return LooperRegistry::AllLoopersIdle(); }));
	// Queued ahead of UPDT but not accepted by the filter, so it has to wait until MODL is
	// finished. The order becomes MODL, UPDT, OTHR.
	looper->PostMessage('OTHR');
	looper->PostMessage('UPDT');
	ASSERT_TRUE(looper->log.WaitForCount(3));
	std::vector<Delivery> deliveries = looper->log.Deliveries();
	EXPECT_EQ(deliveries[0].what, uint32('MODL'));
	EXPECT_EQ(deliveries[1].what, uint32('UPDT'));
	EXPECT_EQ(deliveries[2].what, uint32('OTHR'));
	EXPECT_TRUE(deliveries[1].locked);
	EXPECT_TRUE(looper->dispatchedInside.load());
	looper->Lock();
	looper->Quit();
}

namespace {

// Runs its loop on whatever thread calls RunHere, which returns when the loop ends. The looper is
// left to its caller to delete.
class BorrowingLooper : public BLooper {
public:
	BorrowingLooper() : BLooper("borrowed") {}
	void MessageReceived(BMessage* message) override { log.Record(this, message); }
	void RunHere() { RunOnCallingThread(); }
	DeliveryLog log;
};

} // namespace

TEST(Looper, ALoopOnABorrowedThreadEndsOnQuitWithoutDeletingTheLooper)
{
	// The loop is ended once by a queued quit request and once by Lock and Quit from the test's
	// thread. Neither way may delete the looper.
	for (bool fromOutside : {false, true}) {
		auto* looper = new BorrowingLooper;
		looper->PostMessage('HERE');
		if (!fromOutside)
			looper->PostMessage(B_QUIT_REQUESTED);
		std::atomic<thread_id> loopThread{-1};
		std::thread borrowed([&] {
			loopThread = find_thread(nullptr);
			looper->RunHere();
		});
		ASSERT_TRUE(looper->log.WaitForCount(1));
		if (fromOutside) {
			ASSERT_TRUE(looper->Lock());
			looper->Quit();
		}
		// After the join the loop is certainly over, so the log and the looper can be used here,
		// and the looper deleted, without a lock.
		borrowed.join();
		EXPECT_EQ(looper->log.Deliveries()[0].thread, loopThread.load());
		// The borrowed thread must not stay registered to the looper once its loop has ended.
		EXPECT_EQ(LooperRegistry::LooperForThread(loopThread), nullptr);
		delete looper;
	}
}

TEST(Looper, AModalWaitCountsAsIdleUntilItIsAnsweredNotUntilItsThreadGoesOn)
{
	auto* looper = new BlockingLooper;
	looper->modal = true;
	looper->Run();
	looper->PostMessage('MODL');
	ASSERT_TRUE(WaitUntil([&] { return looper->inside.load(); }));
	EXPECT_TRUE(WaitUntil([] { return LooperRegistry::AllLoopersIdle(); }));
	// The thread still waits; whoever answered has made it busy before waking it.
	LooperRegistry::ModalWaitAnswered(looper->Thread());
	// The semaphore is still at 0, so the thread has not moved. The answer alone already makes the
	// looper count as busy, leaving no moment in which it seems idle between answer and wake-up.
	EXPECT_FALSE(LooperRegistry::AllLoopersIdle());
	release_sem(looper->release);
	// Idle again only after the woken thread has finished its dispatch.
	EXPECT_TRUE(WaitUntil([] { return LooperRegistry::AllLoopersIdle(); }));
	looper->Lock();
	looper->Quit();
}
