/*
 * Builds the base button's rectangle from two edges and a height, following both sides of the
 * parent.
 */
#include "alDynButton.h"

alDynButton::alDynButton(float x1, float y1, float x2, float height, const char* title,
                         BMessage* action)
    : alTextButton(BRect(x1, y1, x2, y1 + height), title, action,
                   B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE)
{
}
