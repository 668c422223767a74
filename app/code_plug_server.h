#pragma once

// The application's message functions: the dispatcher of every main window and of the
// application object, the keypad dialog's key handler and the drawing of its display.

class BMessage;
class alHandler;
class alQuickView;

class code_plug_server
{
public:
	static void CONTROL(BMessage* message, alHandler* thisone);
	static void InInCon(BMessage* message, alHandler* thisone);
	static void IntegerInput_userDraw(alQuickView* me);
};
