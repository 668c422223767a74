// BInvoker: a message and a target that Invoke sends a copy to; controls and menu items are
// invokers, so anything that targets an invoker works on both.
#include <Button.h>
#include <Invoker.h>
#include <MenuItem.h>

#include <gtest/gtest.h>

#include "LooperTestSupport.h"

namespace {

// Sends messages through invokers to a looper and to a handler inside it, each with a log of its
// own, so a test can tell which of them was reached. Invoke returns before the message is handled
// on the looper's thread, so a test waits for a count in the log before it reads the deliveries.
// The fixture builds this pair anew for each test.
class InvokerTest : public testing::Test {
protected:
	void SetUp() override
	{
		looper = new RecordingLooper("invoker target");
		// A handler has to belong to a looper before messages can be targeted at it.
		looper->AddHandler(&handler);
		looper->Run();
	}
	void TearDown() override
	{
		// Removing a handler and quitting both need the looper locked. The handler is a member of
		// the fixture, so it is taken out first; Quit then deletes the looper, which is why no
		// delete follows.
		looper->Lock();
		looper->RemoveHandler(&handler);
		looper->Quit();
	}

	RecordingLooper* looper = nullptr;
	RecordingHandler handler{"handler"};
};

TEST_F(InvokerTest, SendsACopyOfItsMessageOrOfTheOneGivenToTheTarget)
{
	// The invoker owns the message it is given and deletes it.
	BInvoker invoker(new BMessage(Numbered('OWN ', 1)), nullptr, looper);
	EXPECT_EQ(invoker.Command(), uint32('OWN '));
	EXPECT_TRUE(invoker.IsTargetLocal());
	BLooper* targetLooper = nullptr;
	invoker.Target(&targetLooper);
	EXPECT_EQ(targetLooper, looper);
	EXPECT_EQ(invoker.Messenger(), BMessenger(nullptr, looper));

	ASSERT_EQ(invoker.Invoke(), B_OK);
	BMessage other = Numbered('OTHR', 2);
	ASSERT_EQ(invoker.Invoke(&other), B_OK);
	ASSERT_TRUE(looper->log.WaitForCount(2));
	EXPECT_EQ(looper->log.Deliveries()[0].number, 1);
	EXPECT_EQ(looper->log.Deliveries()[1].what, uint32('OTHR'));
	EXPECT_EQ(invoker.Message()->GetInt32("n", -1), 1) << "a copy went, the message stays";

	// Retargeted at a handler of the looper, through the messenger overload too.
	ASSERT_EQ(invoker.SetTarget(&handler), B_OK);
	EXPECT_EQ(invoker.Target(&targetLooper), &handler);
	EXPECT_EQ(targetLooper, looper);
	ASSERT_EQ(invoker.Invoke(), B_OK);
	ASSERT_TRUE(handler.log.WaitForCount(1));
	ASSERT_EQ(invoker.SetTarget(BMessenger(nullptr, looper)), B_OK);
	ASSERT_EQ(invoker.Invoke(), B_OK);
	// The third delivery joins the two from before, and the handler's count staying at 1 shows
	// that the target really moved back.
	ASSERT_TRUE(looper->log.WaitForCount(3));
	EXPECT_EQ(handler.log.Count(), 1u);
}

TEST_F(InvokerTest, WithoutAMessageOrATargetItSendsNothingAndSaysSo)
{
	struct Case {
		const char* what;
		BMessage* message;
		bool targeted;
		status_t result;
	};
	// Each row is used once, so each new message passes to exactly one invoker, which frees it.
	const Case cases[] = {
	    {"no message", nullptr, true, B_BAD_VALUE},
	    {"no target and no default", new BMessage('LOST'), false, B_BAD_VALUE},
	    {"both", new BMessage('SENT'), true, B_OK},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		BInvoker invoker(c.message, nullptr, c.targeted ? looper : nullptr);
		EXPECT_EQ(invoker.Invoke(), c.result);
	}
	ASSERT_TRUE(looper->log.WaitForCount(1));
	// Had one of the refused calls sent something, it would stand first in the log.
	EXPECT_EQ(looper->log.Deliveries()[0].what, uint32('SENT'));
}

TEST_F(InvokerTest, ABadTargetLeavesTheOldOneAndANullTargetClearsIt)
{
	BInvoker invoker(new BMessage('KEPT'), nullptr, looper);
	BHandler stray("not in a looper");
	// A handler without a looper has no thread to receive on, so the call fails and the old target
	// stays.
	EXPECT_NE(invoker.SetTarget(&stray), B_OK);
	EXPECT_EQ(invoker.Messenger(), BMessenger(nullptr, looper));
	ASSERT_EQ(invoker.SetTarget(nullptr, nullptr), B_OK);
	EXPECT_FALSE(invoker.Messenger().IsValid());
	EXPECT_EQ(invoker.Target(), nullptr);
	EXPECT_EQ(invoker.Invoke(), B_BAD_VALUE);

	// Handing the invoker its own message again keeps it.
	BMessage* own = invoker.Message();
	// Setting a message normally deletes the old one. Here both are the same, and deleting it
	// would leave the invoker with a dangling pointer.
	ASSERT_EQ(invoker.SetMessage(own), B_OK);
	EXPECT_EQ(invoker.Message(), own);
	EXPECT_EQ(invoker.Command(), uint32('KEPT'));
	ASSERT_EQ(invoker.SetMessage(nullptr), B_OK);
	// Without a message the command reads as 0.
	EXPECT_EQ(invoker.Command(), 0u);
}

TEST_F(InvokerTest, ControlsAndMenuItemsAreInvokers)
{
	BButton button(BRect(0, 0, 80, 20), "button", "Go", new BMessage(Numbered('BTTN', 1)));
	BMenuItem item("Item", new BMessage(Numbered('ITEM', 2)));
	// Both are reached through the base type, as code that knows only invokers would do it.
	BInvoker* invokers[] = {&button, &item};
	for (BInvoker* invoker : invokers) {
		// Outside a window there is nowhere to send to until a target is set.
		EXPECT_EQ(invoker->Invoke(), B_BAD_VALUE);
		ASSERT_EQ(invoker->SetTarget(nullptr, looper), B_OK);
		EXPECT_EQ(invoker->Invoke(), B_OK);
	}
	ASSERT_TRUE(looper->log.WaitForCount(2));
	// One looper takes its messages in order, so the log follows the order of the array.
	EXPECT_EQ(looper->log.Deliveries()[0].what, uint32('BTTN'));
	EXPECT_EQ(looper->log.Deliveries()[1].what, uint32('ITEM'));
}

} // namespace
