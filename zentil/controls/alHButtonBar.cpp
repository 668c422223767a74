/*
 * Puts each new button at the row's end and moves that end on: a first button 60 wide starts at 1
 * and sets maxx to 70, so the next starts at 71.
 */
#include "alHButtonBar.h"

#include "alLeftButton.h"

alHButtonBar::alHButtonBar(float x1, float y1, float width)
    : BView(BRect(x1, y1, x1 + width, y1 + 30), "alHButtonBar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
            B_FRAME_EVENTS),
      maxx(0)
{
}

alHButtonBar::~alHButtonBar() {}

alLeftButton* alHButtonBar::AddButton(const char* title, BMessage* message)
{
	auto* button = new alLeftButton(static_cast<float>(maxx + 1), 1, title, message);
	maxx += static_cast<int32>(button->Frame().Width()) + 10;
	if (button->Frame().Height() > Frame().Height())
		ResizeTo(Frame().Width(), button->Frame().Height());
	// The base version is named because the bar's own AddChild does nothing.
	BView::AddChild(button);
	return button;
}

void alHButtonBar::AddChild(BView*, BView*) {}
