// A small program for the end-to-end tests: opens and closes 500 windows and boxes in a row while
// another window repaints all the time, so that the display server is woken from other threads
// while windows go away. Prints "done" and ends with status 0 when all went well.
#include <Alert.h>
#include <Application.h>
#include <OS.h>
#include <View.h>
#include <Window.h>

#include <cstdio>
#include <thread>

namespace {

constexpr int32 kRounds = 500;

// Repaints at every pulse: each repaint wakes the display server from this window's thread.
class TickerView : public BView {
public:
	TickerView(BRect frame)
	    : BView(frame, "ticker", B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_PULSE_NEEDED)
	{
	}
	void Draw(BRect) override
	{
		fTicks++;
		SetHighColor(make_color(fTicks % 256, 80, 160));
		FillRect(Bounds());
	}
	void Pulse() override { Invalidate(); }

private:
	uint32 fTicks = 0;
};

void Churn()
{
	for (int32 round = 0; round < kRounds; round++) {
		BWindow* window;
		if (round % 3 == 2) {
			window = new BAlert("Churn box", "A box that goes away at once.", "OK");
		} else {
			window = new BWindow(BRect(200 + round % 50, 200, 400, 320), "Churn window",
			                     round % 3 == 0 ? B_TITLED_WINDOW : B_MODAL_WINDOW, 0);
		}
		window->Show();
		snooze((round % 5) * 1000);
		if (window->Lock())
			window->Quit();
	}
	std::printf("done\n");
	std::fflush(stdout);
	be_app->PostMessage(B_QUIT_REQUESTED);
}

class ChurnApplication : public BApplication {
public:
	ChurnApplication() : BApplication("application/x-vnd.kivrel-churn") {}
	~ChurnApplication() override
	{
		if (fChurn.joinable())
			fChurn.join();
	}

	void ReadyToRun() override
	{
		for (int32 i = 0; i < 3; i++) {
			auto* ticker = new BWindow(BRect(50 + 320 * i, 50, 349 + 320 * i, 249), "Churn ticker",
			                           B_TITLED_WINDOW, 0);
			ticker->AddChild(new TickerView(ticker->Bounds()));
			ticker->SetPulseRate(1000);
			ticker->Show();
		}
		fChurn = std::thread(Churn);
	}

private:
	std::thread fChurn;
};

} // namespace

int main()
{
	ChurnApplication application;
	application.Run();
	return 0;
}
