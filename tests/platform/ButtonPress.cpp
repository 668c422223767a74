// A push button sends its message once for a click released over it, or for Enter or Space
// while it has the focus; a disabled one sends nothing and looks it.
#include <Button.h>

#include "ControlTesting.h"

using namespace control_testing;

namespace {

constexpr uint32 kPressed = 42;

class ButtonPress : public ControlTest {
protected:
	// The base class sets up first, because the window and button are made on top of what it
	// prepares. The button is attached before the window is shown, so each test starts with both
	// settled on screen.
	void SetUp() override
	{
		ControlTest::SetUp();
		window = MakeWindow();
		button = new BButton(BRect(20, 20, 119, 49), "ok", "Press me", new BMessage(kPressed));
		window->AddChild(button);
		ShowAndSettle(window);
	}
	// The button is 100 by 30 pixels, so (50, 15) in its own coordinates is its centre.
	BPoint Middle() { return TestDriver::OnScreen(button, BPoint(50, 15)); }

	CommandWindow* window = nullptr;
	BButton* button = nullptr;
};

TEST_F(ButtonPress, AClickSendsTheMessageOnceOnRelease)
{
	ASSERT_TRUE(TestDriver::MoveMouse(Middle()));
	ASSERT_TRUE(TestDriver::PressMouse(Middle()));
	// Pressing only turns the value on. The message waits for the release, which also turns the
	// value off again.
	EXPECT_TRUE(window->Codes().empty());
	EXPECT_EQ(button->Value(), B_CONTROL_ON);
	Screenshot(window, "button-pressed");
	ASSERT_TRUE(TestDriver::ReleaseMouse(Middle()));
	EXPECT_EQ(window->Codes(), std::vector<uint32>{kPressed});
	EXPECT_EQ(button->Value(), B_CONTROL_OFF);
	EXPECT_TRUE(button->IsFocus());
	Screenshot(window, "button-focused");
}

TEST_F(ButtonPress, AReleaseAwayFromTheButtonSendsNothing)
{
	// The point is in the button's coordinates and well outside its bounds, which end at (99, 29).
	BPoint away = TestDriver::OnScreen(button, BPoint(200, 100));
	ASSERT_TRUE(TestDriver::Drag(Middle(), away));
	EXPECT_TRUE(window->Codes().empty());
	EXPECT_EQ(button->Value(), B_CONTROL_OFF);
}

TEST_F(ButtonPress, EnterAndSpaceSendItWhileFocusedOtherKeysDoNot)
{
	const char enter[] = {B_ENTER, 0};
	ASSERT_TRUE(TestDriver::TypeKey(enter));
	EXPECT_TRUE(window->Codes().empty()) << "not focused yet";
	// The Enter typed before this went unanswered, so the two messages expected below come from
	// the Enter and the Space that follow; "x" adds none.
	Locked(window, [&] { button->MakeFocus(true); });
	ASSERT_TRUE(TestDriver::TypeKey(enter));
	ASSERT_TRUE(TestDriver::TypeKey(" "));
	ASSERT_TRUE(TestDriver::TypeKey("x"));
	EXPECT_EQ(window->Codes(), (std::vector<uint32>{kPressed, kPressed}));
}

TEST_F(ButtonPress, ADisabledButtonSendsNothingAndIsDrawnGreyedOut)
{
	// The button's left edge is at x = 20, so this pixel belongs to its outline. It is read before
	// the button is disabled, for comparison with the same pixel afterwards.
	rgb_color enabledOutline = TestDriver::PixelAt(window, BPoint(20, 30));
	Locked(window, [&] {
		// The button gets the focus first, so that the check below shows that disabling it takes
		// the focus away.
		button->MakeFocus(true);
		button->SetEnabled(false);
	});
	ASSERT_TRUE(TestDriver::Click(Middle()));
	const char enter[] = {B_ENTER, 0};
	ASSERT_TRUE(TestDriver::TypeKey(enter));
	EXPECT_TRUE(window->Codes().empty());
	EXPECT_FALSE(button->IsFocus());
	rgb_color disabledOutline = TestDriver::PixelAt(window, BPoint(20, 30));
	EXPECT_FALSE(SameColor(enabledOutline, disabledOutline));
	EXPECT_GT(disabledOutline.red, enabledOutline.red) << "a disabled outline is lighter";
	Screenshot(window, "button-disabled");
}

TEST_F(ButtonPress, TheMessageGoesToTheTargetThatWasSetAndIsACopy)
{
	auto* other = new CommandWindow(BRect(600, 500, 699, 599), "other");
	ShowAndSettle(other);
	Locked(window, [&] { button->SetTarget(other); });
	ASSERT_TRUE(TestDriver::Click(Middle()));
	ASSERT_TRUE(TestDriver::Click(Middle()));
	EXPECT_TRUE(window->Codes().empty());
	// Two clicks deliver two messages while the button still holds its own, which is possible only
	// if a copy is sent each time.
	EXPECT_EQ(other->Codes(), (std::vector<uint32>{kPressed, kPressed}));
	EXPECT_EQ(button->Message()->what, kPressed);
	ASSERT_TRUE(other->Lock());
	other->Quit();
}

TEST_F(ButtonPress, ThePreferredSizeFollowsTheLabelInThePlainFont)
{
	float shortWidth = 0, longWidth = 0, height = 0;
	Locked(window, [&] {
		button->SetLabel("OK");
		// Asks for the size without changing the button. The long label is measured the other way,
		// by resizing the button and reading its frame, so both calls are covered.
		button->GetPreferredSize(&shortWidth, &height);
		button->SetLabel("A considerably longer label");
		button->ResizeToPreferred();
		longWidth = button->Frame().Width();
	});
	EXPECT_GE(longWidth, be_plain_font->StringWidth("A considerably longer label"));
	EXPECT_LT(shortWidth, longWidth);
	EXPECT_GE(height, 20);
	EXPECT_LE(height, 30);
	Screenshot(window, "button-preferred");
}

} // namespace

namespace {

TEST_F(ButtonPress, TabMovesTheFocusOnPastDisabledControlsAndRoundAgain)
{
	auto* second = new BButton(BRect(20, 60, 119, 89), "second", "Second", new BMessage(2));
	auto* disabled = new BButton(BRect(20, 100, 119, 129), "off", "Off", new BMessage(3));
	Locked(window, [&] {
		// Attached between the first button and the second, so the first Tab has to step over it.
		window->AddChild(disabled);
		window->AddChild(second);
		disabled->SetEnabled(false);
		button->MakeFocus(true);
	});
	const char tab[] = {B_TAB, 0};
	ASSERT_TRUE(TestDriver::TypeKey(tab));
	EXPECT_TRUE(second->IsFocus());
	// The second button was attached last, so the focus wraps round to the first.
	ASSERT_TRUE(TestDriver::TypeKey(tab));
	EXPECT_TRUE(button->IsFocus());
	const char enter[] = {B_ENTER, 0};
	ASSERT_TRUE(TestDriver::TypeKey(enter));
	// After the full round Enter must reach the first button alone; codes 2 or 3 here would mean
	// that another button had answered.
	EXPECT_EQ(window->Codes(), std::vector<uint32>{kPressed});
}

} // namespace
