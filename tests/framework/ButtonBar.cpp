// The text button bars: where a row or a column puts the buttons it makes, how a row grows with
// a taller button, that the buttons send their messages, and that a bar refuses other views.
#include <cmath>
#include <vector>

#include "../platform/ControlTesting.h"
#include "alHButtonBar.h"
#include "alLeftButton.h"
#include "alVButtonBar.h"

using namespace control_testing;

namespace {

using ButtonBar = ControlTest;

// Labels of different lengths give buttons of different widths, so a row with a fixed step would
// fail.
const char* const kLabels[] = {"7", "Clear", "A rather longer label"};

TEST_F(ButtonBar, ARowPlacesEachButtonAfterTheWholePixelsOfThoseBefore)
{
	CommandWindow* window = MakeWindow(500, 200);
	auto* bar = new alHButtonBar(10, 10, 480);
	std::vector<alLeftButton*> buttons;
	for (uint32 i = 0; i < 3; i++)
		buttons.push_back(bar->AddButton(kLabels[i], new BMessage(50 + i)));
	window->AddChild(bar);
	ShowAndSettle(window);
	Screenshot(window, "button-bar-row");
	Locked(window, [&] {
		float expectedLeft = 1;
		for (alLeftButton* button : buttons) {
			EXPECT_EQ(button->Parent(), bar);
			EXPECT_EQ(button->Frame().left, expectedLeft);
			EXPECT_EQ(button->Frame().top, 1);
			float preferredWidth = 0, preferredHeight = 0;
			button->GetPreferredSize(&preferredWidth, &preferredHeight);
			EXPECT_EQ(button->Frame().Width(), preferredWidth);
			// The fraction of a width is dropped: a button 75.6 wide at 1 puts the next at 1 + 75
			// + 10 = 86. The running maxx is one less than that next position, as checked after
			// the loop.
			expectedLeft += std::trunc(button->Frame().Width()) + 10;
		}
		EXPECT_EQ(bar->maxx + 1, static_cast<int32>(expectedLeft));
		EXPECT_EQ(bar->Frame(), BRect(10, 10, 490, 40));
	});
	// The clicks come after Locked has returned, because the window's own thread must be free to
	// handle them.
	for (uint32 i = 0; i < 3; i++)
		ASSERT_TRUE(TestDriver::Click(TestDriver::OnScreen(buttons[i], BPoint(4, 6))));
	EXPECT_EQ(window->Codes(), (std::vector<uint32>{50, 51, 52}));
	ASSERT_TRUE(window->Lock());
	window->Quit();
}

TEST_F(ButtonBar, ARowGrowsToATallerButtonAndNeverShrinks)
{
	auto* bar = new alHButtonBar(0, 0, 300);
	// Makes the bar lower than any usual button, so that adding one has to raise it; the later
	// height of 100 exceeds the button and must stay.
	bar->ResizeTo(300, 5);
	alLeftButton* first = bar->AddButton("Tall", new BMessage(1));
	float buttonHeight = first->Frame().Height();
	ASSERT_GT(buttonHeight, 5);
	EXPECT_EQ(bar->Frame().Height(), buttonHeight);
	bar->ResizeTo(300, 100);
	bar->AddButton("Short", new BMessage(2));
	EXPECT_EQ(bar->Frame().Height(), 100);
	// The bar was never attached to a window, so the test owns it; deleting it also deletes its
	// buttons.
	delete bar;
}

TEST_F(ButtonBar, AColumnMakesItsButtonsTheBarsWidthAnd20HighEvery30Pixels)
{
	CommandWindow* window = MakeWindow(300, 200);
	auto* bar = new alVButtonBar(10, 10, 120, 150);
	std::vector<alLeftButton*> buttons;
	for (uint32 i = 0; i < 3; i++)
		buttons.push_back(bar->AddButton(kLabels[i], new BMessage(60 + i)));
	window->AddChild(bar);
	ShowAndSettle(window);
	Screenshot(window, "button-bar-column");
	Locked(window, [&] {
		// The tops are 1, 31 and 61 and the bottoms 21, 51 and 81. Three steps of 30 leave maxy at
		// 90.
		for (uint32 i = 0; i < 3; i++)
			EXPECT_EQ(buttons[i]->Frame(), BRect(1, 1 + 30 * i, 121, 21 + 30 * i));
		EXPECT_EQ(bar->maxy, 90);
		EXPECT_EQ(bar->Frame(), BRect(10, 10, 130, 160));
	});
	ASSERT_TRUE(TestDriver::Click(TestDriver::OnScreen(buttons[2], BPoint(50, 10))));
	EXPECT_EQ(window->Codes(), std::vector<uint32>{62});
	ASSERT_TRUE(window->Lock());
	window->Quit();
}

TEST_F(ButtonBar, ABarRefusesViewsHandedToIt)
{
	auto* row = new alHButtonBar(0, 0, 200);
	auto* column = new alVButtonBar(0, 0, 100, 100);
	for (BView* bar : std::vector<BView*>{row, column}) {
		auto* stranger = new BView(BRect(0, 0, 10, 10), "stranger", B_FOLLOW_NONE, 0);
		// Called through BView, so the refusal has to hold for callers that do not know the bar's
		// type.
		bar->AddChild(stranger);
		EXPECT_EQ(stranger->Parent(), nullptr);
		EXPECT_EQ(bar->CountChildren(), 0);
		// A refused view has no parent and still belongs to the caller, who must delete it.
		delete stranger;
		delete bar;
	}
}

} // namespace
