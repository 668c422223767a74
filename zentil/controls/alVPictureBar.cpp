/*
 * Fixes the direction of the shared picture bar to downward.
 */
#include "alVPictureBar.h"

alVPictureBar::alVPictureBar(float xi, float yi, alNormalWindow* anywin)
    : alPictureBar(xi, yi, anywin, Direction::Down)
{
}
