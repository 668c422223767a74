/*
 * A platform button that keeps a second pointer to its message, so that a key press can invoke it
 * directly. The pointer must stay equal to the button's own message, so a replacement goes through
 * ReplaceMessage and not through SetMessage alone.
 */
#include "alRightButton.h"

#include "alLeftButtonKeys.h"

alRightButton::alRightButton(float x1, float y1, float width, float height, const char* title,
                             BMessage* action)
    : BButton(BRect(x1, y1, x1 + width, y1 + height), "AnyButton", title, action,
              B_FOLLOW_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE),
      action_message(action)
{
}

alRightButton::alRightButton(float x1, float y1, const char* title, BMessage* action)
    : BButton(BRect(x1, y1, x1 + 100, y1 + 20), "AnyButton", title, action,
              B_FOLLOW_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE),
      action_message(action)
{
	// Resizing keeps the left top corner, so a longer label moves the right edge and not x1.
	ResizeToPreferred();
}

alRightButton::~alRightButton() {}

void alRightButton::ReplaceMessage(BMessage* action)
{
	alLeftButtonKeys::ReplaceMessage(this, &action_message, action);
}

void alRightButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (alLeftButtonKeys::Sends(bytes, numBytes)) {
		// Returning afterwards keeps the base class from handling the same key and sending a
		// second time.
		Invoke(action_message);
		return;
	}
	BButton::KeyDown(bytes, numBytes);
	BButton::Draw(Frame());
}
