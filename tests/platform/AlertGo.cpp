// An alert blocks its caller until a button is chosen by a click, by Enter or by a shortcut,
// returns that button's index and disposes of itself; a window whose thread waits in Go() keeps
// repainting; the text wraps and a long one makes the alert taller.
#include <Alert.h>
#include <Button.h>

#include <atomic>
#include <future>

#include "ControlTesting.h"

using namespace control_testing;

namespace {

using AlertGo = ControlTest;

// Runs Go() on a thread of its own and waits until the alert is on screen.
class PendingAlert {
public:
	// Go() blocks, so it runs on its own thread through std::async, and the launch::async policy
	// rules out a deferred call that would not start until get(). The result of the wait is
	// dropped: if no window with this title turns up in time, `window` stays null, which callers
	// can check.
	PendingAlert(BAlert* alert, const char* title)
	    : fResult(std::async(std::launch::async, [alert] { return alert->Go(); }))
	{
		// Found as soon as it exists; answerable once it is shown, and then it is active.
		kivrel_test::WaitUntil([&] {
			// Stored on every poll, so `window` holds the outcome of the last lookup even when
			// that window never became active.
			window = TestDriver::FindWindow(title);
			return window != nullptr && window->IsActive();
		});
		TestDriver::WaitUntilIdle();
	}
	int32 Result()
	{
		// Gives up after ten seconds so that an unanswered alert fails the comparison in the test.
		// The -100 cannot be mistaken for a button index or for the -1 of an alert closed without
		// an answer. A future gives its value once, so call this a single time after the alert was
		// answered.
		if (fResult.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
			return -100;
		return fResult.get();
	}
	BWindow* window = nullptr;

private:
	// A future made by std::async waits for its task when destroyed, so a PendingAlert does not go
	// out of scope before Go() has returned: answer or close the alert first.
	std::future<int32> fResult;
};

// Returns a screen position halfway across the button and 8 pixels below its top edge. The button
// must exist, because its bounds are read without a null check.
BPoint ButtonCentre(BAlert* alert, int32 index)
{
	BButton* button = alert->ButtonAt(index);
	return TestDriver::OnScreen(button, BPoint(button->Bounds().Width() / 2, 8));
}

struct Answer {
	const char* how;
	int32 clicked;   // the button clicked, or -1
	const char* key; // the key typed, if none is clicked
	int32 expected;
};

TEST_F(AlertGo, ReturnsTheIndexOfTheButtonChosen)
{
	// Each key is a one-character string; the trailing zero ends it for TypeKey().
	const char enter[] = {B_ENTER, 0};
	const char escape[] = {B_ESCAPE, 0};
	const Answer answers[] = {
	    {"click on the first", 0, nullptr, 0},        {"click on the last", 2, nullptr, 2},
	    {"Enter, bound to the last", -1, enter, 2},   {"Escape, bound to the first", -1, escape, 0},
	    {"a letter bound to the middle", -1, "n", 1},
	};
	// Every pass needs a new alert, since an answered one disposes of itself.
	for (const Answer& answer : answers) {
		SCOPED_TRACE(answer.how);
		auto* alert = new BAlert("Question", "Save the changes?", "Cancel", "No", "Yes",
		                         B_WIDTH_AS_USUAL, B_OFFSET_SPACING, B_WARNING_ALERT);
		alert->SetShortcut(2, B_ENTER);
		alert->SetShortcut(0, B_ESCAPE);
		alert->SetShortcut(1, 'n');
		// Rows that type a key have `clicked` at -1, which is no valid index, so button 0 stands
		// in and the target goes unused.
		BPoint target = ButtonCentre(alert, answer.clicked < 0 ? 0 : answer.clicked);
		PendingAlert pending(alert, "Question");
		ASSERT_NE(pending.window, nullptr);
		if (answer.clicked >= 0)
			ASSERT_TRUE(TestDriver::Click(target));
		else
			ASSERT_TRUE(TestDriver::TypeKey(answer.key));
		EXPECT_EQ(pending.Result(), answer.expected);
		// The next pass looks its alert up by the same title, so the old window must be gone or
		// the lookup could find it instead.
		ASSERT_TRUE(
		    kivrel_test::WaitUntil([] { return TestDriver::FindWindow("Question") == nullptr; }));
	}
}

TEST_F(AlertGo, EnterWithoutAShortcutChoosesTheDefaultLastButtonAndOtherKeysNothing)
{
	// "Stop" has index 0 and "Go" index 1. No shortcut is set, so "x" must leave the alert open
	// and Enter must return 1.
	auto* alert = new BAlert("Plain", "Go on?", "Stop", "Go");
	PendingAlert pending(alert, "Plain");
	ASSERT_TRUE(TestDriver::TypeKey("x"));
	EXPECT_NE(TestDriver::FindWindow("Plain"), nullptr);
	const char enter[] = {B_ENTER, 0};
	ASSERT_TRUE(TestDriver::TypeKey(enter));
	EXPECT_EQ(pending.Result(), 1);
}

class PaintCounter : public BView {
public:
	PaintCounter(BRect frame) : BView(frame, "counter", B_FOLLOW_NONE, B_WILL_DRAW) {}
	void Draw(BRect) override { draws++; }
	// Atomic because the window's thread counts in Draw() while the test's thread reads.
	std::atomic<int32> draws{0};
};

// A window that asks a question when told to, on its own thread.
class AskingWindow : public CommandWindow {
public:
	AskingWindow() : CommandWindow(BRect(10, 10, 209, 109), "asking") {}
	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'ask?') {
			auto* alert = new BAlert("Blocking", "Wait here.", "OK");
			// Called inside the message handler, so the window's thread handles no further message
			// of its own until the alert is answered, and `answer` changes only after that.
			answer = alert->Go();
			return;
		}
		CommandWindow::MessageReceived(message);
	}
	// Starts at -2, which is neither a button index nor the -1 of a closed alert, so it shows that
	// Go() has not returned yet.
	std::atomic<int32> answer{-2};
};

TEST_F(AlertGo, AWindowWaitingInGoStillRepaints)
{
	auto* window = new AskingWindow;
	auto* counter = new PaintCounter(BRect(0, 0, 99, 99));
	window->AddChild(counter);
	ShowAndSettle(window);
	window->PostMessage('ask?');
	ASSERT_TRUE(kivrel_test::WaitUntil([] {
		BWindow* alert = TestDriver::FindWindow("Blocking");
		return alert != nullptr && alert->IsActive();
	}));
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
	// Taken once everything is idle, so that drawing caused by showing the window or the alert is
	// not counted as the repaint under test.
	int32 before = counter->draws;
	// From another thread, while the window's own thread is blocked in Go().
	std::thread([counter] {
		// The join below waits for this lock, so the test also depends on the window's looper
		// being lockable while its thread sits in Go(). If locking failed, nothing would be
		// invalidated and the wait for a new draw would time out.
		if (counter->LockLooper()) {
			counter->Invalidate();
			counter->UnlockLooper();
		}
	}).join();
	ASSERT_TRUE(kivrel_test::WaitUntil([&] { return counter->draws > before; }));
	EXPECT_EQ(window->answer, -2) << "still waiting for the answer";
	const char enter[] = {B_ENTER, 0};
	ASSERT_TRUE(TestDriver::TypeKey(enter));
	ASSERT_TRUE(kivrel_test::WaitUntil([&] { return window->answer == 0; }));
	// Quit() must be called with the window locked and destroys it, so no Unlock() follows.
	ASSERT_TRUE(window->Lock());
	window->Quit();
}

TEST_F(AlertGo, ButtonsStandInIndexOrderAndTheOffsetSpacingSetsTheFirstApart)
{
	auto* even = new BAlert("even", "Text", "One", "Two", "Three", B_WIDTH_AS_USUAL, B_EVEN_SPACING,
	                        B_IDEA_ALERT);
	auto* offset = new BAlert("offset", "Text", "One", "Two", "Three", B_WIDTH_AS_USUAL,
	                          B_OFFSET_SPACING, B_IDEA_ALERT);
	// The free space between button `left` and its right neighbour; three buttons give the gaps 0
	// and 1.
	auto gap = [](BAlert* alert, int32 left) {
		return alert->ButtonAt(left + 1)->Frame().left - alert->ButtonAt(left)->Frame().right;
	};
	for (BAlert* alert : {even, offset}) {
		for (int32 i = 0; i < 2; i++)
			EXPECT_LT(alert->ButtonAt(i)->Frame().right, alert->ButtonAt(i + 1)->Frame().left);
		EXPECT_GE(alert->ButtonAt(0)->Frame().Width(), 74);
		EXPECT_LT(alert->ButtonAt(2)->Frame().right, alert->Bounds().right);
	}
	EXPECT_FLOAT_EQ(gap(even, 0), gap(even, 1));
	EXPECT_GT(gap(offset, 0), gap(offset, 1));
	// These alerts never went through Go(), so they have not disposed of themselves and the test
	// deletes them.
	delete even;
	delete offset;
}

TEST_F(AlertGo, TheButtonEnterAnswersIsTheOneDrawnAsDefault)
{
	auto* alert =
	    new BAlert("question", "Sure?", "Yes", "No", nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	EXPECT_TRUE(alert->ButtonAt(1)->IsDefault());
	// Without a shortcut the last button, index 1, is the default. Binding Enter to button 0 must
	// move the mark there and take it off button 1.
	alert->SetShortcut(0, B_ENTER);
	EXPECT_TRUE(alert->ButtonAt(0)->IsDefault());
	EXPECT_FALSE(alert->ButtonAt(1)->IsDefault());
	delete alert;
}

TEST_F(AlertGo, TheButtonWidthModes)
{
	auto* usual = new BAlert("u", "", "A", "Much longer label", nullptr, B_WIDTH_AS_USUAL);
	auto* widest = new BAlert("w", "", "A", "Much longer label", nullptr, B_WIDTH_FROM_WIDEST);
	auto* label = new BAlert("l", "", "A", "Much longer label", nullptr, B_WIDTH_FROM_LABEL);
	// Measured on the `usual` alert and compared with the `widest` one below, so the long label
	// has to get the same width in both modes. The short "A" is 75 wide in the usual mode, as wide
	// as its neighbour in the widest mode, and under 75 when its own label decides.
	float longWidth = usual->ButtonAt(1)->Frame().Width();
	EXPECT_FLOAT_EQ(usual->ButtonAt(0)->Frame().Width(), 75);
	EXPECT_FLOAT_EQ(widest->ButtonAt(0)->Frame().Width(), longWidth);
	EXPECT_LT(label->ButtonAt(0)->Frame().Width(), 75);
	for (BAlert* alert : {usual, widest, label})
		delete alert;
}

TEST_F(AlertGo, ALongTextWrapsToTheWidthAndMakesTheAlertTaller)
{
	std::string longText;
	for (int i = 0; i < 40; i++)
		longText += "Every word of this text stays visible. ";
	longText += "Averyveryveryveryveryveryveryveryveryveryveryveryverylongwordwithoutspaces";
	auto* shortAlert = new BAlert("short", "One line.", "OK");
	auto* longAlert = new BAlert("long", longText.c_str(), "OK", nullptr, nullptr, B_WIDTH_AS_USUAL,
	                             B_STOP_ALERT);
	EXPECT_GT(longAlert->Bounds().Height(), shortAlert->Bounds().Height() + 200);
	EXPECT_FLOAT_EQ(longAlert->Bounds().Width(), shortAlert->Bounds().Width());
	// Only this one is deleted here; the long alert goes on to Go() and disposes of itself.
	delete shortAlert;

	PendingAlert pending(longAlert, "long");
	Screenshot(pending.window, "alert-long-text");
	// The last line (the end of the long word) is drawn above the button.
	BButton* button = longAlert->ButtonAt(0);
	bool inkAboveButton = false;
	// Searches the 16 rows from 20 to 5 pixels above the button and stops after the first column
	// with a dark pixel. Starting at x = 62 keeps it right of the square that the icon test
	// samples, which ends at x = 57.
	for (float x = 62; x < 200 && !inkAboveButton; x++) {
		for (float y = button->Frame().top - 20; y < button->Frame().top - 4; y++)
			inkAboveButton |= TestDriver::PixelAt(longAlert, BPoint(x, y)).red < 100;
	}
	EXPECT_TRUE(inkAboveButton);
	ASSERT_TRUE(TestDriver::Click(ButtonCentre(longAlert, 0)));
	EXPECT_EQ(pending.Result(), 0);
}

// A shown alert takes a new text: it grows to a longer one with its button kept under it, and
// back, keeping its width and its top.
TEST_F(AlertGo, ANewTextWhileShownRelaysTheAlertOut)
{
	auto* alert = new BAlert("changing", "One line.", "OK");
	PendingAlert pending(alert, "changing");
	BRect before = pending.window->Frame();
	float buttonBefore = alert->ButtonAt(0)->Frame().top;
	std::string longText;
	for (int i = 0; i < 20; i++)
		longText += "Every word of this text stays visible. ";
	// The alert's own thread is running by now, so the text is changed under its lock, and the
	// frames are read only after the new layout has settled. A failed ASSERT in here leaves the
	// lambda, not the test.
	auto setText = [&](const std::string& text) {
		ASSERT_TRUE(alert->Lock());
		alert->SetText(text.c_str());
		alert->Unlock();
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
	};
	setText("One line.\n" + longText);
	EXPECT_GT(pending.window->Frame().Height(), before.Height() + 100);
	EXPECT_FLOAT_EQ(pending.window->Frame().Width(), before.Width());
	EXPECT_FLOAT_EQ(pending.window->Frame().top, before.top);
	EXPECT_GT(alert->ButtonAt(0)->Frame().top, buttonBefore + 100);
	EXPECT_LT(alert->ButtonAt(0)->Frame().bottom, alert->Bounds().bottom);
	Screenshot(pending.window, "alert-new-text");
	// Two short lines must still fit the height the alert had with one, so height and button
	// position are expected to return exactly to their first values.
	setText("One line.\nAnd another.");
	EXPECT_FLOAT_EQ(pending.window->Frame().Height(), before.Height());
	EXPECT_FLOAT_EQ(alert->ButtonAt(0)->Frame().top, buttonBefore);
	ASSERT_TRUE(TestDriver::Click(ButtonCentre(alert, 0)));
	EXPECT_EQ(pending.Result(), 0);
}

TEST_F(AlertGo, EachTypeHasItsOwnIcon)
{
	const alert_type types[] = {B_INFO_ALERT, B_IDEA_ALERT, B_WARNING_ALERT, B_STOP_ALERT};
	const char* names[] = {"info", "idea", "warning", "stop"};
	// The mean colour of the icon's square.
	auto iconColour = [](BWindow* window) {
		int32 sums[3] = {};
		// Covers 32 by 32 pixels, hence the division by 1024. The largest possible sum, 255 * 1024
		// = 261120, fits an int32 easily.
		for (float y = 12; y < 44; y++) {
			for (float x = 26; x < 58; x++) {
				rgb_color pixel = TestDriver::PixelAt(window, BPoint(x, y));
				sums[0] += pixel.red;
				sums[1] += pixel.green;
				sums[2] += pixel.blue;
			}
		}
		return make_color(sums[0] / 1024, sums[1] / 1024, sums[2] / 1024);
	};
	std::vector<rgb_color> centres;
	for (int i = 0; i < 4; i++) {
		auto* alert = new BAlert(names[i], "The icon tells what kind of message this is.", "OK",
		                         nullptr, nullptr, B_WIDTH_AS_USUAL, types[i]);
		PendingAlert pending(alert, names[i]);
		Screenshot(pending.window, std::string("alert-") + names[i]);
		// Sampled before Enter is typed, because the answered alert is no longer there to read
		// from.
		centres.push_back(iconColour(alert));
		const char enter[] = {B_ENTER, 0};
		ASSERT_TRUE(TestDriver::TypeKey(enter));
		EXPECT_EQ(pending.Result(), 0);
	}
	// Starting j at i + 1 compares each of the six pairs once and never a colour with itself.
	for (int i = 0; i < 4; i++) {
		for (int j = i + 1; j < 4; j++)
			EXPECT_FALSE(SameColor(centres[i], centres[j])) << names[i] << " " << names[j];
	}
}

} // namespace

namespace {

TEST_F(AlertGo, AnAlertClosedWithoutAnAnswerStillLetsItsCallerGoOn)
{
	auto* alert = new BAlert("Closed", "The application is quitting.", "OK");
	PendingAlert pending(alert, "Closed");
	ASSERT_NE(pending.window, nullptr);
	pending.window->PostMessage(B_QUIT_REQUESTED);
	// Closing the alert must release the thread waiting in Go() with -1, whereas -100 would mean
	// that it was still blocked.
	EXPECT_EQ(pending.Result(), -1);
}

} // namespace
