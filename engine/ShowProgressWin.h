#pragma once

// The window of a running calculation: a bar of n steps in all that moves as the work gets done,
// and after two seconds the time left in a line of its own below the bar. However it closes, by its
// close box or because the calculation has ended, its destructor tells the calculation, which ends
// once. The window keeps no address of a main window or looper: the calculation reaches them
// through messengers.

#include <OS.h>
#include <String.h>
#include <alNormalWindow.h>

#include <memory>

class BStatusBar;
class MatrixCalculation;
class TimeLeftView;

class ShowProgressWin : public alNormalWindow {
public:
	ShowProgressWin(float width, float height, const char* text);
	virtual ~ShowProgressWin();

	BStatusBar* stat_bar;
	// Below the bar: the estimate of the time left, apart from the bar's "100%".
	TimeLeftView* timeLeft;

	// The calculation this window shows; set before the window is shown.
	std::shared_ptr<MatrixCalculation> calculation;
};

// The window's handler: message 67 advances the bar by one (the labels stay as they are) and
// shows the time left that its fields give; everything else is ignored.
void HandleProgress(BMessage* message, alHandler* thisone);

// The trailing text for a calculation elapsed microseconds in and fraction done: empty for the
// first two seconds and while nothing is known, then an estimate such as "about 12 s left".
BString TimeLeftText(bigtime_t elapsed, double fraction);
