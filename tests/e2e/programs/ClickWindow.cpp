// A small program for the end-to-end tests: one window whose view turns from blue to red at the
// first click and then takes the keys, printing each step so the test can follow it.
#include <Application.h>
#include <View.h>
#include <Window.h>

#include <cstdio>

namespace {

class ClickView : public BView {
public:
	ClickView(BRect frame) : BView(frame, "click view", B_FOLLOW_ALL_SIDES, B_WILL_DRAW) {}

	void Draw(BRect) override
	{
		SetHighColor(fClicked ? make_color(220, 20, 20) : make_color(20, 20, 220));
		FillRect(Bounds());
		if (!fReported) {
			fReported = true;
			std::printf("drawn\n");
			std::fflush(stdout);
		}
	}

	void MouseDown(BPoint where) override
	{
		std::printf("click %.0f %.0f\n", where.x, where.y);
		std::fflush(stdout);
		fClicked = true;
		MakeFocus(true);
		Invalidate();
	}

	void KeyDown(const char* bytes, int32 numBytes) override
	{
		for (int32 i = 0; i < numBytes; i++)
			std::printf("key %d\n", bytes[i]);
		std::fflush(stdout);
	}

private:
	bool fClicked = false;
	bool fReported = false;
};

class ClickApplication : public BApplication {
public:
	ClickApplication() : BApplication("application/x-vnd.kivrel-click") {}

	void ReadyToRun() override
	{
		auto* window = new BWindow(BRect(100, 100, 399, 299), "E2E Click", B_TITLED_WINDOW,
			B_WILL_ACCEPT_FIRST_CLICK | B_QUIT_ON_WINDOW_CLOSE);
		window->AddChild(new ClickView(window->Bounds()));
		window->Show();
	}
};

}  // namespace

int main()
{
	ClickApplication application;
	application.Run();
	return 0;
}
