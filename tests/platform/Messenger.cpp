// BMessenger: targets a looper and handler by id, so that a target that has gone is reported
// and never touched.
#include "LooperTestSupport.h"

#include <gtest/gtest.h>

using kivrel_test::WaitUntil;

TEST(Messenger, DeliversToTheLooperOrOneOfItsHandlers)
{
	// The looper is on the heap because Quit() deletes it. The handler is on the stack, so it has
	// to be removed from the looper before the test ends.
	auto* looper = new RecordingLooper("messenger target");
	RecordingHandler handler("handler");
	looper->AddHandler(&handler);
	looper->Run();

	BMessenger toLooper(nullptr, looper);
	BMessenger toHandler(&handler);
	EXPECT_TRUE(toLooper.IsValid());
	EXPECT_TRUE(toHandler.IsValid());
	EXPECT_NE(toLooper, toHandler);
	EXPECT_EQ(toHandler, BMessenger(&handler, looper));

	BMessage message = Numbered('SEND', 7);
	ASSERT_EQ(toLooper.SendMessage(&message), B_OK);
	ASSERT_EQ(toHandler.SendMessage('HAND'), B_OK);
	ASSERT_TRUE(looper->log.WaitForCount(1));
	ASSERT_TRUE(handler.log.WaitForCount(1));
	EXPECT_EQ(looper->log.Deliveries()[0].number, 7);
	EXPECT_EQ(handler.log.Deliveries()[0].what, uint32('HAND'));
	EXPECT_TRUE(handler.log.Deliveries()[0].locked);

	BLooper* targetLooper = nullptr;
	EXPECT_EQ(toHandler.Target(&targetLooper), &handler);
	EXPECT_EQ(targetLooper, looper);
	// A messenger made for a looper alone names no handler: Target returns null and still fills in
	// the looper.
	EXPECT_EQ(toLooper.Target(&targetLooper), nullptr) << "the preferred handler";
	EXPECT_EQ(targetLooper, looper);

	// Takes the looper's lock through the messenger. RemoveHandler and Quit below need that lock,
	// and Quit ends it together with the looper, so no Unlock follows.
	ASSERT_TRUE(toHandler.LockTarget());
	EXPECT_TRUE(looper->IsLocked());
	looper->RemoveHandler(&handler);
	// The handler object still exists, but without a looper it can no longer be reached.
	EXPECT_FALSE(toHandler.IsValid());
	EXPECT_EQ(toHandler.SendMessage('GONE'), B_BAD_HANDLER);
	looper->Quit();
}

TEST(Messenger, ATargetThatQuitIsReportedAndNeverTouched)
{
	std::atomic<int> destructions{0};
	auto* looper = new RecordingLooper("quits", &destructions);
	looper->Run();
	BMessenger messenger(looper);
	looper->PostMessage(B_QUIT_REQUESTED);
	// The looper is deleted on its own thread, so the test waits for the counter instead of
	// looking at the pointer, which may already dangle.
	ASSERT_TRUE(WaitUntil([&] { return destructions.load() == 1; }));

	// A new looper may well live where the old one did; the old messenger must not reach it.
	auto* successor = new RecordingLooper("successor");
	successor->Run();
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(messenger.SendMessage('LATE'), B_BAD_PORT_ID);
	BMessage message('LATE');
	EXPECT_EQ(messenger.SendMessage(&message, nullptr, 1000), B_BAD_PORT_ID);
	EXPECT_FALSE(messenger.LockTarget());
	// Starts out non-null, so that the null written by Target shows.
	BLooper* target = successor;
	EXPECT_EQ(messenger.Target(&target), nullptr);
	EXPECT_EQ(target, nullptr);

	successor->PostMessage('MINE');
	ASSERT_TRUE(successor->log.WaitForCount(1));
	EXPECT_EQ(successor->log.Deliveries()[0].what, uint32('MINE'));
	successor->Lock();
	successor->Quit();
}

TEST(Messenger, BadTargetsAreRefused)
{
	auto* looper = new RecordingLooper("one");
	auto* other = new RecordingLooper("other");
	BHandler loose("belongs nowhere");
	BHandler member("member");
	looper->AddHandler(&member);
	struct Case {
		const BHandler* handler;
		const BLooper* looper;
		status_t expected;
	};
	// In order: nothing named, a handler without a looper, a handler paired with a looper that is
	// not its own, and a matching pair.
	const Case cases[] = {
	    {nullptr, nullptr, B_BAD_VALUE},
	    {&loose, nullptr, B_BAD_HANDLER},
	    {&member, other, B_MISMATCHED_VALUES},
	    {&member, looper, B_OK},
	};
	for (const Case& c : cases) {
		// Starts at a value that none of the cases expects, so a constructor that left it unset
		// would be noticed.
		status_t result = 1;
		BMessenger messenger(c.handler, c.looper, &result);
		EXPECT_EQ(result, c.expected);
		EXPECT_EQ(messenger.IsValid(), c.expected == B_OK);
	}
	BMessenger unset;
	EXPECT_FALSE(unset.IsValid());
	EXPECT_EQ(unset.SendMessage('NONE'), B_BAD_PORT_ID);
	looper->RemoveHandler(&member);
	looper->Quit();
	other->Quit();
}
