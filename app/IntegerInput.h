#pragma once

// The keypad dialog in which the user enters the new dimension of a main window's matrix. It is
// modal to the application and has a sink of its own, so its keys never reach the dispatcher.
// It has no close box: "OK" gives the matrix the new size, Escape leaves the matrix as it was;
// it also goes when its main window goes.

#include <Messenger.h>

#include "alQAWin.h"

class BString;
class KivrelWin;
class alHButtonBar;
class alQuickView;

class IntegerInput : public alQAWin {
public:
	// The codes of the keys that are no digit 1 … 9 (whose codes are the digits).
	static constexpr int kKeyZero = 10;
	static constexpr int kKeyBack = 11;
	static constexpr int kKeyOK = 12;

	explicit IntegerInput(KivrelWin* target);
	virtual ~IntegerInput();

	virtual void MouseDown(BPoint p) override;
	// The digits, Backspace and Enter typed on the keyboard act as the keys of the same labels;
	// Escape leaves the dialog.
	virtual void DispatchMessage(BMessage* message, BHandler* target) override;

	// The code of the key that a typed character stands for, or 0.
	static int CodeForTypedKey(const char* bytes, int32 numBytes);
	// Quits the open keypad if it belongs to this main window, which is going.
	static void CloseFor(const KivrelWin* target);

	// Drops a leading "0" unless it stands alone.
	void CheckBuf();

	// Compared only: the window may be gone. Messages go through zielMessenger.
	KivrelWin* ziel;
	BMessenger zielMessenger;
	// The main window's mode switch as it stood before the dialog opened, for a way out that
	// keeps the matrix, and with it the grid's mode.
	int32 modeSwitchBefore = 0;
	BString* buf;
	alHButtonBar* alpha;
	alHButtonBar* alpha1;
	alHButtonBar* alpha2;
	alHButtonBar* alpha3;
	alQuickView* showview;
};
