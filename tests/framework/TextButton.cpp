// The three text buttons: their frames and how they follow a resized window, Enter and Space
// sending the message exactly once, other keys reaching the platform button, and a replaced
// message taking over for clicks and keys alike.
#include <memory>
#include <string>
#include <vector>

#include "../platform/ControlTesting.h"
#include "alDynButton.h"
#include "alLeftButton.h"
#include "alRightButton.h"

using namespace control_testing;

namespace {

using TextButton = ControlTest;

constexpr uint32 kFirst = 71;
constexpr uint32 kSecond = 72;

// Zero-terminated one-key strings for TypeKey. As named arrays they have distinct addresses, so a
// loop can tell them apart by pointer.
const char kEnter[] = {B_ENTER, 0};
const char kSpace[] = {B_SPACE, 0};

// Holds a factory instead of a button, since a window deletes its children when it quits; each
// pass of a loop calls make for a new one.
struct Made {
	const char* kind;
	std::function<BButton*()> make;
};

// One of each kind, all sending kFirst.
std::vector<Made> EachKind()
{
	// The dynamic button takes its right edge where the other two take a width, so 110 there and
	// 20 + 90 here all give the frame from (20, 20) to (110, 44), and one click point serves each
	// kind.
	return {
	    {"left", [] { return new alLeftButton(20, 20, 90, 24, "Left", new BMessage(kFirst)); }},
	    {"right", [] { return new alRightButton(20, 20, 90, 24, "Right", new BMessage(kFirst)); }},
	    {"dynamic", [] { return new alDynButton(20, 20, 110, 24, "Dyn", new BMessage(kFirst)); }},
	};
}

void Focus(BButton* button)
{
	// The button must already be in a window, because the lock is taken through Window(). The wait
	// at the end lets the focus change settle before a key is typed.
	ASSERT_TRUE(button->Window()->Lock());
	button->MakeFocus(true);
	button->Window()->Unlock();
	ASSERT_TRUE(TestDriver::WaitUntilIdle());
}

TEST_F(TextButton, EachFormTakesItsFrameAndFollowsTheWindowItsWay)
{
	CommandWindow* window = MakeWindow(400, 200);
	auto* left = new alLeftButton(10, 10, 80, 24, "Left", new BMessage(kFirst));
	auto* shortLeft = new alLeftButton(10, 50, "Seven", new BMessage(kFirst));
	auto* right = new alRightButton(300, 10, 80, 24, "Right", new BMessage(kFirst));
	auto* shortRight = new alRightButton(300, 50, "OK", new BMessage(kFirst));
	auto* dyn = new alDynButton(10, 100, 389, 24, "Stretching", new BMessage(kFirst));
	for (BButton* button : std::vector<BButton*>{left, shortLeft, right, shortRight, dyn})
		window->AddChild(button);
	ShowAndSettle(window);
	float preferredWidth = 0, preferredHeight = 0;
	Locked(window, [&] {
		EXPECT_EQ(left->Frame(), BRect(10, 10, 90, 34));
		EXPECT_EQ(right->Frame(), BRect(300, 10, 380, 34));
		EXPECT_EQ(dyn->Frame(), BRect(10, 100, 389, 124));
		// The short form is given no size, so the expected frame is built from the preferred one:
		// 10 plus its width, 50 plus its height.
		shortLeft->GetPreferredSize(&preferredWidth, &preferredHeight);
		EXPECT_EQ(shortLeft->Frame(), BRect(10, 50, 10 + preferredWidth, 50 + preferredHeight));
		EXPECT_EQ(shortRight->Frame().LeftTop(), BPoint(300, 50));
		for (BButton* button : std::vector<BButton*>{left, shortLeft, right, shortRight, dyn}) {
			EXPECT_STREQ(button->Name(), "AnyButton");
			EXPECT_TRUE(button->Flags() & B_NAVIGABLE);
		}
		EXPECT_TRUE(dyn->Flags() & B_FRAME_EVENTS);
		window->ResizeBy(50, 0);
	});
	Screenshot(window, "text-buttons");
	// With the window 50 wider, the right buttons move, 300 to 350 and 380 to 430, while the
	// dynamic one keeps its left edge at 10 and its right edge goes from 389 to 439.
	Locked(window, [&] {
		EXPECT_EQ(left->Frame(), BRect(10, 10, 90, 34));
		EXPECT_EQ(right->Frame(), BRect(350, 10, 430, 34));
		EXPECT_EQ(shortRight->Frame().left, 350);
		EXPECT_EQ(dyn->Frame(), BRect(10, 100, 439, 124));
	});
	// Quit needs the lock held and gives it up with the window, which is why no Unlock follows.
	ASSERT_TRUE(window->Lock());
	window->Quit();
}

TEST_F(TextButton, EnterOrSpaceOnTheFocusedButtonSendsItsMessageOnce)
{
	for (const Made& made : EachKind()) {
		for (const char* key : {kEnter, kSpace}) {
			SCOPED_TRACE(std::string(made.kind) + (key == kEnter ? " Enter" : " Space"));
			CommandWindow* window = MakeWindow();
			BButton* button = made.make();
			window->AddChild(button);
			ShowAndSettle(window);
			Focus(button);
			ASSERT_TRUE(TestDriver::TypeKey(key));
			// Comparing the whole list also catches a key that sends its message twice.
			EXPECT_EQ(window->Codes(), std::vector<uint32>{kFirst});
			ASSERT_TRUE(window->Lock());
			window->Quit();
		}
	}
}

TEST_F(TextButton, OtherKeysReachThePlatformButtonAndSendNothing)
{
	CommandWindow* window = MakeWindow();
	auto* first = new alLeftButton(20, 20, 90, 24, "First", new BMessage(kFirst));
	auto* second = new alLeftButton(20, 60, 90, 24, "Second", new BMessage(kSecond));
	window->AddChild(first);
	window->AddChild(second);
	ShowAndSettle(window);
	Focus(first);
	// If this key sent a message, kFirst would stand in the list compared at the end.
	ASSERT_TRUE(TestDriver::TypeKey("x"));
	// Tab is the platform's own key handling: it moves the focus on.
	const char tab[] = {B_TAB, 0};
	ASSERT_TRUE(TestDriver::TypeKey(tab));
	Locked(window, [&] { EXPECT_TRUE(second->IsFocus()); });
	ASSERT_TRUE(TestDriver::TypeKey(kEnter));
	EXPECT_EQ(window->Codes(), std::vector<uint32>{kSecond});
	ASSERT_TRUE(window->Lock());
	window->Quit();
}

TEST_F(TextButton, AReplacedMessageIsSentByClickAndKeyAndTheOldOneNeverAgain)
{
	for (const Made& made : EachKind()) {
		SCOPED_TRACE(made.kind);
		CommandWindow* window = MakeWindow();
		BButton* button = made.make();
		window->AddChild(button);
		ShowAndSettle(window);
		Locked(window, [&] {
			auto* replacing = new BMessage(kSecond);
			if (auto* left = dynamic_cast<alLeftButton*>(button)) {
				left->ReplaceMessage(replacing);
				// Hands in the message already in use, which must survive being replaced by
				// itself.
				left->ReplaceMessage(left->action_message);
				EXPECT_EQ(left->action_message, left->Message());
			} else if (auto* right = dynamic_cast<alRightButton*>(button)) {
				right->ReplaceMessage(replacing);
			} else {
				static_cast<alDynButton*>(button)->ReplaceMessage(replacing);
			}
			EXPECT_EQ(button->Message(), replacing);
		});
		ASSERT_TRUE(TestDriver::Click(TestDriver::OnScreen(button, BPoint(20, 10))));
		Focus(button);
		ASSERT_TRUE(TestDriver::TypeKey(kEnter));
		// One entry from the click and one from Enter; a path still holding the old message would
		// leave kFirst here.
		EXPECT_EQ(window->Codes(), (std::vector<uint32>{kSecond, kSecond}));
		ASSERT_TRUE(window->Lock());
		window->Quit();
	}
}

} // namespace
