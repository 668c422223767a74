/*
 * Shows a running calculation's progress: a step message moves the bar and replaces the estimate
 * below it. HandleProgress finds the window from the thread it runs on and passes the message's
 * elapsed time and fraction to TimeLeftText. The window shares ownership of the calculation until
 * its destructor has reported the closing.
 */
#include "ShowProgressWin.h"

#include "MatrixCalculation.h"
#include "TimeLeftView.h"

#include <KivrelDefs.h>
#include <Message.h>
#include <StatusBar.h>
#include <String.h>
#include <alHandler.h>
#include <zentil.h>

#include <cmath>

namespace {

const bigtime_t kTimeLeftAfter = 2 * 1000 * 1000;

} // namespace

ShowProgressWin::ShowProgressWin(float width, float height, const char* text)
    : alNormalWindow(nullptr, width, height, text),
      stat_bar(new BStatusBar(BRect(20, 30, 380, 60), "Name", "0%", "100%")),
      timeLeft(new TimeLeftView(BRect(20, 68, 380, 88)))
{
	AnyMessageHandler = new alHandler(HandleProgress, "progress");
	DeleteMyHandler(true);
	AddChild(stat_bar);
	timeLeft->SetViewColor(stat_bar->ViewColor());
	AddChild(timeLeft);
}

ShowProgressWin::~ShowProgressWin()
{
	if (calculation)
		calculation->ProgressWindowClosed();
	// Detached before deletion, since a window deletes the children it still has; HandleProgress
	// checks for the null pointers.
	RemoveChild(stat_bar);
	delete stat_bar;
	stat_bar = nullptr;
	RemoveChild(timeLeft);
	delete timeLeft;
	timeLeft = nullptr;
	calculation.reset();
}

// The handler reaches its own window through the thread it runs on, whichever window `theone`
// names by then.
void HandleProgress(BMessage* message, alHandler*)
{
	if (message->what != CONST_CalcProgressStep)
		return;
	auto* window = dynamic_cast<ShowProgressWin*>(BLooper::LooperForThread(find_thread(nullptr)));
	if (window == nullptr || window->stat_bar == nullptr || window->timeLeft == nullptr)
		return;
	// Fields missing from the message leave zeros, for which TimeLeftText returns an empty text.
	double fraction = 0;
	int64 elapsed = 0;
	message->FindDouble("fraction", &fraction);
	message->FindInt64("elapsed", &elapsed);
	window->stat_bar->Update(1, "", "");
	window->timeLeft->SetText(TimeLeftText(elapsed, fraction).String());
}

BString TimeLeftText(bigtime_t elapsed, double fraction)
{
	BString text;
	// The negated test turns NaN away as well as zero, which would otherwise divide below.
	if (elapsed < kTimeLeftAfter || !(fraction > 0) || fraction >= 1)
		return text;
	// Assumes the rest goes at the pace so far: 10 s at 0.25 done gives 10 * 0.75 / 0.25 = 30 s.
	double seconds = static_cast<double>(elapsed) / 1e6 * (1 - fraction) / fraction;
	text = "about ";
	if (seconds < 90) {
		// Rounded up, so the least shown is 1 s; minutes and hours round to the nearest, 90 s
		// giving 2 min.
		text += zentil::StringOutOf(static_cast<int>(std::ceil(seconds)));
		text += " s left";
	} else if (seconds < 3600) {
		text += zentil::StringOutOf(static_cast<int>(std::lround(seconds / 60)));
		text += " min left";
	} else {
		text += zentil::StringOutOf(static_cast<int>(std::lround(seconds / 3600)));
		text += " h left";
	}
	return text;
}
