#pragma once

// The framework's application object: it hands every application message, the documents opened
// with the program and the ready-to-run event to one alHandler, remembers the path of the
// executable, finds the front window and switches among the framework's cursors.

#include <Application.h>

#include "alQuickAppCursors.h"

class BPath;
class BWindow;
class alHandler;
class alQAWin;

class alQuickApp : public BApplication {
public:
	// These three also create a main frame (explicit frame, centred size, whole screen), which
	// the owner shows and furnishes with menus.
	alQuickApp(alHandler* TH, const char* name, const char* wintitle, float x1, float y1, float x2,
	           float y2);
	alQuickApp(alHandler* TH, const char* name, const char* wintitle, float width, float height);
	alQuickApp(alHandler* TH, const char* name, const char* wintitle);
	// No main frame. Without a handler there is no executable path either.
	alQuickApp(alHandler* TH, const char* name);
	virtual ~alQuickApp();

	virtual void MessageReceived(BMessage* message) override;
	virtual void ReadyToRun() override;
	virtual void RefsReceived(BMessage* message) override;

	// The first of the application's windows that is in front, or null.
	virtual BWindow* GetActiveWindow();
	virtual void CursorArrow();
	virtual void CursorBusy();
	virtual void CursorCross();
	virtual void CursorPen();
	virtual void CursorHelp();
	// Sets the cursor last chosen again; nothing before the first choice.
	virtual void CheckCursor();

	alQAWin* AppMainFrame;
	alHandler* AnyMessageHandler;
	bool initialized;
	BPath* MyFilePosition;
	const unsigned char* current_cursor;

private:
	void TakeHandler(alHandler* TH);
	void FindExecutable();
	void HandIn(int32 what);
	void ChooseCursor(const unsigned char* data);
	bool MainFrameStillOpen() const;
};
