/*
 * Passes either a given size or just a position to the shared text button, following the left
 * edge.
 */
#include "alLeftButton.h"

alLeftButton::alLeftButton(float x1, float y1, float width, float height, const char* title,
                           BMessage* action)
    : alTextButton(x1, y1, width, height, title, action, B_FOLLOW_LEFT)
{
}

alLeftButton::alLeftButton(float x1, float y1, const char* title, BMessage* action)
    : alTextButton(x1, y1, title, action, B_FOLLOW_LEFT)
{
}
