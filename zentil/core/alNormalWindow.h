#pragma once

// The framework's window: it hands every message to an alHandler, reports its own end to that
// handler with CONST_MainFrameQuits, places itself by constructor, and has a second frame mode
// in which a move keeps the right and bottom edges and a resize keeps the window near its centre.

#include <Window.h>

class alHandler;
class BView;

class alNormalWindow : public BWindow {
public:
	// An explicit frame in screen coordinates.
	alNormalWindow(alHandler* TH, float x1, float y1, float x2, float y2, const char* Name);
	// Centred on the screen.
	alNormalWindow(alHandler* TH, float width, float height, const char* Name);
	// The whole screen.
	alNormalWindow(alHandler* TH, const char* Name);
	virtual ~alNormalWindow();

	virtual void MessageReceived(BMessage* message) override;
	virtual void DispatchMessage(BMessage* message, BHandler* target) override;
	virtual void FrameMoved(BPoint origin) override;
	virtual void FrameResized(float width, float height) override;

	// Closes and destroys the window from any thread.
	virtual void CloseWin();
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void MouseDown(BPoint p);
	virtual void OpenHandler();
	virtual void ProtectHandler();
	virtual void FixFrame();
	virtual void FreeFrame();
	virtual void Pulse();
	// Removes an attached view and deletes it; a view that is not attached is left alone.
	virtual void Delete(BView* any);
	virtual void Modus1();
	virtual void Modus2();
	// With true, the destructor deletes the handler; false takes that back.
	virtual void DeleteMyHandler(bool yesno);

	alHandler* AnyMessageHandler;
	bool killhandler;
	int op_modus;
	float orx, ory;
	float oldw, oldh;
	bool skipanyfurther;

private:
	void InitFields(alHandler* TH, float width, float height);
	void RememberCorner();
	// True when this notification is the echo of the window's own move or resize.
	bool SkipNotification();
	void HandIn(int32 what);
};
