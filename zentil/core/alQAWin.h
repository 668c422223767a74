#pragma once

// A framework window with a menu bar and the operations that build its menus. The bar exists
// from construction on and is shown only after ShowMenu().

#include "alNormalWindow.h"

class BMenuBar;

class alQAWin : public alNormalWindow
{
public:
	alQAWin(alHandler* TH, float x1, float y1, float x2, float y2, const char* Name);
	alQAWin(alHandler* TH, float width, float height, const char* Name);
	alQAWin(alHandler* TH, const char* Name);
	virtual ~alQAWin();

	BMenuBar* MainFrameMenu;
};
