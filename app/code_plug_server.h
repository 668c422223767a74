#pragma once

// The application's message functions: the dispatcher of every main window and of the
// application object, the keypad dialog's key handler and the drawing of its display.
//
// Its parts: code_plug_server.cpp holds the dispatcher, its table of commands and the save of a
// window; IntegerInputKeys.cpp the keypad dialog's key handler and the drawing of its display.

#include <span>

#include "KivrelCommand.h"

class BMessage;
class KivrelWin;
class alHandler;
class alQuickView;

class code_plug_server {
public:
	// Runs the row of the command table for the message's code.
	static void CONTROL(BMessage* message, alHandler* thisone);
	// Every command of the application, the menus' first in their order.
	static std::span<const KivrelCommand> Commands();
	// Shows the save panel for the window's grid; `then`, if given, is sent once it is saved
	// (see kThenField).
	static void SaveWindow(KivrelWin* win, const BMessage* then = nullptr);
	static void InInCon(BMessage* message, alHandler* thisone);
	static void IntegerInput_userDraw(alQuickView* me);
};
