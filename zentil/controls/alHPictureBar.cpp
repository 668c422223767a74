/*
 * Fixes the shared picture bar's direction to a row.
 */
#include "alHPictureBar.h"

alHPictureBar::alHPictureBar(float xi, float yi, alNormalWindow* anywin)
    : alPictureBar(xi, yi, anywin, Direction::Across)
{
}
