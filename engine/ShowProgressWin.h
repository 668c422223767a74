#pragma once

// The window of a running calculation: a bar that advances one step per finished first-row
// column. However it closes, by its close box or when the last worker has answered, its
// destructor ends the calculation and tells the main window and the looper.

#include <Messenger.h>
#include <OS.h>
#include <alNormalWindow.h>

#include <memory>

class alLooper;
class BStatusBar;
class MatrixCalculation;

class ShowProgressWin : public alNormalWindow {
public:
	ShowProgressWin(float width, float height, const char* text);
	virtual ~ShowProgressWin();

	// Sets tonotify and toshutLooper, and the messengers by which the destructor reaches them
	// even after they are gone; called while both still exist.
	void Connect(alNormalWindow* win, alLooper* looper);

	alNormalWindow* tonotify;
	alLooper* toshutLooper;
	BStatusBar* stat_bar;
	// The calculation keeps its workers' ids and stops them by its flag; these stay empty.
	thread_id* threadid;
	int32 threads;

	// The calculation this window shows; set before the window is shown.
	std::shared_ptr<MatrixCalculation> calculation;

private:
	// The main window's handler, kept only when it outlives the window (the process-wide sink).
	alHandler* notifyHandler = nullptr;
	BMessenger notifyTarget;
	BMessenger looperTarget;
};

// The window's handler: message 67 advances the bar by one; everything else is ignored.
void HandleProgress(BMessage* message, alHandler* thisone);
