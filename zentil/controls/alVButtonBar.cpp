/*
 * Stacks text buttons downwards, with maxy as the running position for the next one.
 */
#include "alVButtonBar.h"

#include "alLeftButton.h"

alVButtonBar::alVButtonBar(float x1, float y1, float width, float height)
    : BView(BRect(x1, y1, x1 + width, y1 + height), "alVButtonBar",
            B_FOLLOW_LEFT | B_FOLLOW_TOP_BOTTOM, B_FRAME_EVENTS | B_NAVIGABLE),
      maxy(0)
{
}

alVButtonBar::~alVButtonBar() {}

alLeftButton* alVButtonBar::AddButton(const char* title, BMessage* message)
{
	auto* button = new alLeftButton(1, static_cast<float>(maxy + 1), title, message);
	button->ResizeTo(Frame().Width(), 20);
	// Tops fall at 1, 31 and 61, as each button adds 20 + 10.
	maxy += static_cast<int32>(button->Frame().Height()) + 10;
	// Names the base version because this class's own AddChild does nothing.
	BView::AddChild(button);
	return button;
}

void alVButtonBar::AddChild(BView*, BView*) {}
