#pragma once

// The keypad dialog in which the user enters the new dimension of a main window's matrix. It is
// modal to the application and has a sink of its own, so its keys never reach the dispatcher.

#include "alQAWin.h"

class BString;
class KivrelWin;
class alHButtonBar;
class alQuickView;

class IntegerInput : public alQAWin
{
public:
	explicit IntegerInput(KivrelWin* target);
	virtual ~IntegerInput();

	virtual void MouseDown(BPoint p) override;

	// Drops a leading "0" unless it stands alone.
	void CheckBuf();

	KivrelWin* ziel;
	BString* buf;
	alHButtonBar* alpha;
	alHButtonBar* alpha1;
	alHButtonBar* alpha2;
	alHButtonBar* alpha3;
	alQuickView* showview;
};
