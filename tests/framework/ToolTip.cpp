// Tool tips: when a tip is shown and where, that it stays put and goes with the pointer's exit,
// what activating a new text and deactivating do to a tip on screen, and a tip closed by a
// click that its control removes later without touching the closed window.
#include <Control.h>
#include <String.h>

#include <functional>
#include <string>
#include <vector>

#include "QuickAppTesting.h"
#include "ZentilCodes.h"
#include "alControl.h"
#include "alNormalWindow.h"
#include "alQuickView.h"
#include "alToolTip.h"

using namespace quick_app_testing;

namespace {

constexpr const char* kTipTitle = "ToolTip Information";

class TipControl : public alControl {
public:
	TipControl()
	    : alControl(50, 50, 249, 149, "tipped", nullptr, nullptr, B_FOLLOW_LEFT | B_FOLLOW_TOP,
	                B_WILL_DRAW)
	{
	}
};

class ToolTip : public HeadlessQuickApp {
protected:
	void SetUp() override
	{
		HeadlessQuickApp::SetUp();
		windowHandler = RecordingHandler(&record, "tipped window");
		window = new alNormalWindow(windowHandler, 100, 100, 499, 399, "tipped");
		control = new TipControl;
		window->AddChild(control);
		ShowAndSettle(window);
	}
	void TearDown() override
	{
		if (window->Lock())
			window->Quit();
		delete windowHandler;
		HeadlessQuickApp::TearDown();
	}
	// Runs `change` on the control with its window locked.
	template <typename Change> void WithControl(Change change)
	{
		ASSERT_TRUE(window->Lock());
		change();
		window->Unlock();
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
	}
	BPoint Inside(float x, float y) { return TestDriver::OnScreen(control, BPoint(x, y)); }
	BPoint Outside() { return TestDriver::OnScreen(window, BPoint(10, 10)); }
	// Enters the control and moves once inside it.
	void Enter(float x = 40, float y = 30)
	{
		ASSERT_TRUE(TestDriver::MoveMouse(Outside()));
		ASSERT_TRUE(TestDriver::MoveMouse(Inside(x - 1, y)));
		ASSERT_TRUE(TestDriver::MoveMouse(Inside(x, y)));
	}
	void Leave() { ASSERT_TRUE(TestDriver::MoveMouse(Outside())); }
	static BWindow* TipWindow() { return TestDriver::FindWindow(kTipTitle); }
	static BRect FrameOf(BWindow* tip)
	{
		tip->Lock();
		BRect frame = tip->Frame();
		tip->Unlock();
		return frame;
	}

	HandlerRecord record;
	alHandler* windowHandler = nullptr;
	alNormalWindow* window = nullptr;
	TipControl* control = nullptr;
};

TEST_F(ToolTip, NoTipWithoutAttachingOrWhileTheWindowIsInactive)
{
	WithControl([&] { control->ActivateToolTip("Not attached"); });
	Enter();
	EXPECT_EQ(TipWindow(), nullptr);
	Leave();

	WithControl([&] { control->MakeAttached(); });
	auto* other = new alNormalWindow(nullptr, 600, 500, 799, 599, "other");
	ShowAndSettle(other);
	ASSERT_FALSE(window->IsActive());
	Enter();
	EXPECT_EQ(TipWindow(), nullptr);
	Leave();
	other->Lock();
	other->Quit();
}

// The text is drawn in black on the tip's colour, and no glyph reaches the view's edges.
void ExpectTheTextFits(BWindow* tip)
{
	BRect bounds;
	ASSERT_TRUE(tip->Lock());
	bounds = tip->Bounds();
	tip->Unlock();
	auto ink = [&](float x, float y) { return TestDriver::PixelAt(tip, BPoint(x, y)).red < 100; };
	EXPECT_TRUE(TestDriver::PixelAt(tip, BPoint(1, 1)).red == 200);
	int32 inkPixels = 0;
	for (float x = 0; x <= bounds.right; x++) {
		EXPECT_FALSE(ink(x, 0)) << x;
		EXPECT_FALSE(ink(x, bounds.bottom)) << x;
		for (float y = 1; y < bounds.bottom; y++)
			inkPixels += ink(x, y) ? 1 : 0;
	}
	EXPECT_GT(inkPixels, 50);
}

TEST_F(ToolTip, TheTipShowsBesideThePointerStaysAndGoesWhenThePointerLeaves)
{
	for (int style : {CONST_TTPopStyle, CONST_TTZoomStyle, CONST_TTNotShow}) {
		SCOPED_TRACE(style);
		WithControl([&] {
			control->SetToolTipStyle(style);
			control->ActivateToolTip("Compute the determinant");
			control->MakeAttached();
		});
		Enter(40, 30);
		BWindow* tip = TipWindow();
		ASSERT_NE(tip, nullptr);
		BPoint pointer = Inside(40, 30);
		BRect frame = FrameOf(tip);
		EXPECT_EQ(frame.LeftTop(), pointer + BPoint(20, 20));
		EXPECT_EQ(tip->Look(), B_BORDERED_WINDOW_LOOK);
		EXPECT_EQ(tip->Feel(), B_FLOATING_SUBSET_WINDOW_FEEL);
		EXPECT_TRUE(window->IsActive());
		if (style == CONST_TTPopStyle) {
			TestDriver::SaveScreenPNG(std::string(KIVREL_TEST_ARTIFACTS) + "/tool-tip.png");
			ExpectTheTextFits(tip);
		}

		// Up and left, away from the tip, which lies below and right of the pointer.
		ASSERT_TRUE(TestDriver::MoveMouse(Inside(10, 8)));
		EXPECT_EQ(TipWindow(), tip);
		EXPECT_EQ(FrameOf(tip), frame);
		Leave();
		EXPECT_EQ(TipWindow(), nullptr);
		WithControl([&] {
			EXPECT_EQ(control->floater, nullptr);
			EXPECT_TRUE(control->showagain);
		});
	}
}

TEST_F(ToolTip, OnAScrolledControlTheTipStillStandsBesideThePointer)
{
	WithControl([&] {
		control->ActivateToolTip("Scrolled");
		control->MakeAttached();
	});
	for (BPoint origin : {BPoint(0, 0), BPoint(-25, -10)}) {
		SCOPED_TRACE(origin.x);
		WithControl([&] { control->SetOrigin(origin); });
		Enter(40, 30);
		BWindow* tip = TipWindow();
		ASSERT_NE(tip, nullptr);
		// The control stands at (50, 50) in a window at (100, 100).
		EXPECT_EQ(Inside(40, 30), BPoint(190, 180));
		EXPECT_EQ(FrameOf(tip).LeftTop(), BPoint(210, 200));
		Leave();
	}
}

TEST_F(ToolTip, ATipGoesWhenItsWindowLosesTheFocus)
{
	WithControl([&] {
		control->ActivateToolTip("Behind a box");
		control->MakeAttached();
	});
	Enter();
	ASSERT_NE(TipWindow(), nullptr);
	// A modal box opening over the control takes the focus while the pointer is still inside.
	auto* box = new alNormalWindow(nullptr, 120, 120, 219, 169, "box");
	box->SetFeel(B_MODAL_APP_WINDOW_FEEL);
	ShowAndSettle(box);
	ASSERT_FALSE(window->IsActive());
	EXPECT_EQ(TipWindow(), nullptr);
	Leave();
	WithControl([&] {
		EXPECT_EQ(control->floater, nullptr);
		EXPECT_TRUE(control->showagain);
	});
	box->Lock();
	box->Quit();
	ASSERT_TRUE(kivrel_test::WaitUntil([&] { return window->IsActive(); }));
	Enter();
	EXPECT_NE(TipWindow(), nullptr);
}

TEST_F(ToolTip, ANewTextRemovesTheShownTipAndShowsAtTheNextEntry)
{
	WithControl([&] {
		control->ActivateToolTip("Old text");
		control->MakeAttached();
	});
	Enter();
	ASSERT_NE(TipWindow(), nullptr);
	WithControl([&] { control->ActivateToolTip("New text"); });
	EXPECT_EQ(TipWindow(), nullptr);
	Leave();
	Enter();
	ASSERT_NE(TipWindow(), nullptr);
	WithControl([&] {
		ASSERT_NE(control->floater, nullptr);
		EXPECT_EQ(*control->floater->tipx, BString("New text"));
	});
}

TEST_F(ToolTip, DeactivatingRemovesTheTipUntilTheNextActivation)
{
	WithControl([&] {
		control->ActivateToolTip("Going");
		control->MakeAttached();
	});
	Enter();
	ASSERT_NE(TipWindow(), nullptr);
	WithControl([&] { control->DeactivateToolTip(); });
	EXPECT_EQ(TipWindow(), nullptr);
	Leave();
	Enter();
	EXPECT_EQ(TipWindow(), nullptr);
	Leave();
	WithControl([&] { control->ActivateToolTip("Back"); });
	Enter();
	EXPECT_NE(TipWindow(), nullptr);
}

// A press on the tip's view, as the display server delivers it to the tip's window.
void ClickOnTip(BWindow* tip)
{
	BMessage press(B_MOUSE_DOWN);
	press.AddPoint("where", BPoint(3, 3));
	press.AddInt32("buttons", B_PRIMARY_MOUSE_BUTTON);
	tip->PostMessage(&press);
}

TEST_F(ToolTip, ATipClosedByAClickIsRemovedLaterWithoutTouchingItsWindow)
{
	WithControl([&] {
		control->ActivateToolTip("Click me away");
		control->MakeAttached();
	});
	struct Removal {
		const char* how;
		std::function<void()> remove;
	};
	const Removal removals[] = {
	    {"the pointer leaves", [this] { Leave(); }},
	    {"a new text",
	     [this] {
		     WithControl([&] { control->ActivateToolTip("Click me away"); });
		     Leave();
	     }},
	    {"deactivation",
	     [this] {
		     WithControl([&] {
			     control->DeactivateToolTip();
			     control->ActivateToolTip("Click me away");
		     });
		     Leave();
	     }},
	    {"the control's end",
	     [this] {
		     WithControl([&] {
			     window->RemoveChild(control);
			     delete control;
			     control = new TipControl;
			     window->AddChild(control);
			     control->ActivateToolTip("Click me away");
			     control->MakeAttached();
		     });
		     Leave();
	     }},
	};
	for (const Removal& removal : removals) {
		SCOPED_TRACE(removal.how);
		Enter();
		BWindow* tip = TipWindow();
		ASSERT_NE(tip, nullptr);
		ClickOnTip(tip);
		ASSERT_TRUE(kivrel_test::WaitUntil([] { return TipWindow() == nullptr; }));
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
		// The click also took the focus to the tip's window, so the control's window may have given
		// the tip up already; either way the removals below must not touch the closed window.
		removal.remove();
		WithControl([&] { EXPECT_EQ(control->floater, nullptr); });
		// And the next entry shows a new tip.
		Enter();
		EXPECT_NE(TipWindow(), nullptr);
		Leave();
		EXPECT_EQ(TipWindow(), nullptr);
	}
}

} // namespace
