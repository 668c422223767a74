// A small program for the end-to-end tests of high-density screens: one window with a line of
// black text on white. It prints the screen's size in units once it has drawn, and every click
// in the view's own units.
#include <Application.h>
#include <Screen.h>
#include <View.h>
#include <Window.h>

#include <cstdio>

namespace {

class TextView : public BView {
public:
	explicit TextView(BRect frame) : BView(frame, "text", B_FOLLOW_ALL_SIDES, B_WILL_DRAW)
	{
		SetViewColor(255, 255, 255);
	}

	void Draw(BRect) override
	{
		SetHighColor(0, 0, 0);
		SetLowColor(255, 255, 255);
		DrawString("Determinant 1234567890 -4.5", BPoint(8, 30));
		if (!fReported) {
			fReported = true;
			BRect screen = BScreen().Frame();
			std::printf("drawn, screen %.0f %.0f\n", screen.Width() + 1, screen.Height() + 1);
			std::fflush(stdout);
		}
	}

	void MouseDown(BPoint where) override
	{
		std::printf("click %.0f %.0f\n", where.x, where.y);
		std::fflush(stdout);
	}

private:
	bool fReported = false;
};

class ScaledTextApplication : public BApplication {
public:
	ScaledTextApplication() : BApplication("application/x-vnd.kivrel-scaled-text") {}

	void ReadyToRun() override
	{
		auto* window = new BWindow(BRect(100, 100, 399, 179), "E2E Scaled Text", B_TITLED_WINDOW,
		                           B_WILL_ACCEPT_FIRST_CLICK | B_NOT_RESIZABLE);
		window->AddChild(new TextView(window->Bounds()));
		window->Show();
	}
};

} // namespace

int main()
{
	ScaledTextApplication application;
	application.Run();
	return 0;
}
