// A full redraw of a window holding a 100 × 100 grid of numbers in the bold font, presented:
// painted by the window's update and handed to the display server, which shows it.
#include <Application.h>
#include <View.h>
#include <Window.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <thread>

#include "server/BackendRegistry.h"
#include "server/DisplayServer.h"
#include "testing/TestDriver.h"

namespace {

class GridView : public BView {
public:
	GridView(BRect frame) : BView(frame, "grid", B_FOLLOW_ALL_SIDES, B_WILL_DRAW)
	{
		SetViewColor(200, 200, 200);
	}
	void Draw(BRect) override
	{
		SetDrawingMode(B_OP_OVER);
		SetFont(be_bold_font);
		SetHighColor(255, 50, 127);
		for (int row = 0; row < 100; row++) {
			for (int column = 0; column < 100; column++)
				DrawString("-123.4567", BPoint(10 + column * 70, 20 + row * 14));
		}
	}
};

// 0 and 1 on the headless display; 2 like 0 on the real display (DISPLAY must name one).
void FullRedraw(benchmark::State& state)
{
	if (state.range(0) == 2) {
		if (std::getenv("DISPLAY") == nullptr) {
			state.SkipWithError("no DISPLAY for the real display's run");
			return;
		}
		BackendRegistry::Select("sdl");
	} else {
		TestDriver::UseHeadlessDisplay();
	}
	auto* application = new BApplication("application/x-vnd.kivrel-bench");
	std::thread appThread([application] { application->Run(); });
	// A screen-sized window showing part of the grid, or one that shows all of it.
	BRect frame = state.range(0) != 1 ? BRect(0, 0, 1023, 767) : BRect(0, 0, 7019, 1419);
	auto* window = new BWindow(frame, "grid", B_TITLED_WINDOW, 0);
	auto* grid = new GridView(window->Bounds());
	window->AddChild(grid);
	window->Show();
	TestDriver::WaitUntilIdle();
	DisplayServer* server = DisplayServer::Get();
	for (auto _ : state) {
		window->Lock();
		grid->Invalidate();
		window->UpdateIfNeeded();
		window->Unlock();
		while (!server->IsIdle())
			std::this_thread::yield();
	}
	application->PostMessage(B_QUIT_REQUESTED);
	appThread.join();
	delete application;
}

} // namespace

BENCHMARK(FullRedraw)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
