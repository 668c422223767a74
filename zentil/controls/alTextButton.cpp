/*
 * Builds push buttons from a corner and a size and handles Enter and Space itself. The platform
 * button owns the message, and action_message points to the same object. ReplaceMessage therefore
 * changes both together, and the destructor frees nothing.
 */
#include "alTextButton.h"

#include <InterfaceDefs.h>

namespace {

constexpr uint32 kFlags = B_WILL_DRAW | B_NAVIGABLE;

} // namespace

alTextButton::alTextButton(BRect frame, const char* title, BMessage* action, uint32 resizingMode,
                           uint32 flags)
    : BButton(frame, "AnyButton", title, action, resizingMode, flags), action_message(action)
{
}

alTextButton::alTextButton(float x1, float y1, float width, float height, const char* title,
                           BMessage* action, uint32 side)
    : alTextButton(BRect(x1, y1, x1 + width, y1 + height), title, action, side | B_FOLLOW_TOP,
                   kFlags)
{
}

alTextButton::alTextButton(float x1, float y1, const char* title, BMessage* action, uint32 side)
    : alTextButton(x1, y1, 100, 20, title, action, side)
{
	ResizeToPreferred();
}

alTextButton::~alTextButton() {}

void alTextButton::ReplaceMessage(BMessage* action)
{
	// Handing the button its own message again must not delete it.
	if (action != Message())
		SetMessage(action);
	action_message = action;
}

void alTextButton::KeyDown(const char* bytes, int32 numBytes)
{
	// Only the first byte decides. Returning here keeps BButton from handling the same key and
	// sending the message again.
	if (bytes != nullptr && numBytes > 0 && (bytes[0] == B_ENTER || bytes[0] == B_SPACE)) {
		Invoke(action_message);
		return;
	}
	BButton::KeyDown(bytes, numBytes);
	BButton::Draw(Frame());
}
