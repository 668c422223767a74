#include "alQAWin.h"

alQAWin::alQAWin(alHandler* TH, float x1, float y1, float x2, float y2, const char* Name)
    : alNormalWindow(TH, x1, y1, x2, y2, Name), MainFrameMenu(nullptr)
{
}

alQAWin::alQAWin(alHandler* TH, float width, float height, const char* Name)
    : alNormalWindow(TH, width, height, Name), MainFrameMenu(nullptr)
{
}

alQAWin::alQAWin(alHandler* TH, const char* Name) : alNormalWindow(TH, Name), MainFrameMenu(nullptr)
{
}

alQAWin::~alQAWin() = default;
