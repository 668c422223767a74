/*
 * Sends the message itself for the keys that alLeftButtonKeys accepts and leaves the others to the
 * platform button.
 */
#include "alDynButton.h"

#include "alLeftButtonKeys.h"

alDynButton::alDynButton(float x1, float y1, float x2, float height, const char* title,
                         BMessage* action)
    : BButton(BRect(x1, y1, x2, y1 + height), "AnyButton", title, action,
              B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE),
      action_message(action)
{
}

alDynButton::~alDynButton() {}

void alDynButton::ReplaceMessage(BMessage* action)
{
	alLeftButtonKeys::ReplaceMessage(this, &action_message, action);
}

void alDynButton::KeyDown(const char* bytes, int32 numBytes)
{
	if (alLeftButtonKeys::Sends(bytes, numBytes)) {
		Invoke(action_message);
		// Leaving here keeps the key from BButton, whose own handling of Enter and Space could
		// send the message again.
		return;
	}
	BButton::KeyDown(bytes, numBytes);
	BButton::Draw(Frame());
}
