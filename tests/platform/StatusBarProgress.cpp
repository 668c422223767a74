// A status bar counts its updates up to its maximum, fills in proportion and keeps its labels.
#include <StatusBar.h>

#include "ControlTesting.h"

using namespace control_testing;

namespace {

// Checks a BStatusBar by its numbers and by the pixels it draws. The fixture shows one bar in a
// window; the tests update it under the window's lock, then compare its value and texts, and
// FilledAt samples the drawn bar for its colour.
class StatusBarProgress : public ControlTest {
protected:
	void SetUp() override
	{
		ControlTest::SetUp();
		window = MakeWindow(400, 100);
		bar = new BStatusBar(BRect(20, 30, 380, 60), "Name", "0%", "100%");
		window->AddChild(bar);
		ShowAndSettle(window);
	}
	// Whether the bar's inside is filled at a fraction of its width.
	bool FilledAt(float fraction)
	{
		// The inset leaves out the border, so fractions 0 and 1 fall on the inside's own edges and
		// not on the frame.
		BRect inside = bar->BarFrame().InsetByCopy(1, 1);
		BPoint point(inside.left + fraction * inside.Width(), (inside.top + inside.bottom) / 2);
		return SameColor(TestDriver::PixelAt(window, bar->ConvertToParent(point)), bar->BarColor());
	}

	CommandWindow* window = nullptr;
	BStatusBar* bar = nullptr;
};

TEST_F(StatusBarProgress, NUpdatesOfOneFillABarOfMaximumNAndKeepTheLabels)
{
	const int32 n = 7;
	Locked(window, [&] { bar->SetMaxValue(n); });
	for (int32 i = 0; i < n; i++) {
		Locked(window, [&] { bar->Update(1, "", ""); });
		if (i == 2)
			Screenshot(window, "status-bar-partly");
	}
	EXPECT_FLOAT_EQ(bar->CurrentValue(), n);
	EXPECT_FLOAT_EQ(bar->MaxValue(), n);
	EXPECT_STREQ(bar->Label(), "0%");
	EXPECT_STREQ(bar->TrailingLabel(), "100%");
	EXPECT_STREQ(bar->Text(), "");
	EXPECT_TRUE(FilledAt(0.0f));
	EXPECT_TRUE(FilledAt(1.0f));
	Screenshot(window, "status-bar-full");
}

TEST_F(StatusBarProgress, TheFillFollowsTheValueWhichStaysWithinTheRange)
{
	// Each delta adds to the value the step before left: 0 - 5 is held at 0, then 50, then 80, and
	// 1080 is held at 100, the maximum when none is set.
	struct Step {
		float delta;
		float value;
		bool filledAtQuarter, filledAtThreeQuarters;
	};
	const Step steps[] = {
	    {-5, 0, false, false},
	    {50, 50, true, false},
	    {30, 80, true, true},
	    {1000, 100, true, true},
	};
	for (const Step& step : steps) {
		SCOPED_TRACE(step.delta);
		Locked(window, [&] { bar->Update(step.delta, "working", "of all"); });
		EXPECT_FLOAT_EQ(bar->CurrentValue(), step.value);
		EXPECT_EQ(FilledAt(0.25f), step.filledAtQuarter);
		EXPECT_EQ(FilledAt(0.75f), step.filledAtThreeQuarters);
	}
	EXPECT_STREQ(bar->Text(), "working");
	EXPECT_STREQ(bar->TrailingText(), "of all");
	// A null text leaves the earlier one in place, unlike an empty string, which is a text of its
	// own.
	Locked(window, [&] { bar->Update(0, nullptr, ""); });
	EXPECT_STREQ(bar->Text(), "working");
	Screenshot(window, "status-bar-texts");
}

} // namespace
