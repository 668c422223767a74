// A small program for the end-to-end tests: one window whose view turns from blue to red at the
// first click and then takes the keys ("r" moves and resizes the window), printing each step so
// the test can follow it.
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
		if (numBytes == 1 && bytes[0] == 'r') {
			Window()->MoveTo(150, 120);
			Window()->ResizeTo(349, 249);
		}
	}

private:
	bool fClicked = false;
	bool fReported = false;
};

// Reports every frame change, to show that each is told once.
class FrameWindow : public BWindow {
public:
	FrameWindow()
	    : BWindow(BRect(100, 100, 399, 299), "E2E Click", B_TITLED_WINDOW,
	              B_WILL_ACCEPT_FIRST_CLICK)
	{
	}
	void FrameMoved(BPoint where) override
	{
		std::printf("moved %.0f %.0f\n", where.x, where.y);
		std::fflush(stdout);
	}
	void FrameResized(float width, float height) override
	{
		std::printf("resized %.0f %.0f\n", width, height);
		std::fflush(stdout);
	}
	void Minimize(bool minimize) override
	{
		std::printf("minimize %d\n", minimize ? 1 : 0);
		std::fflush(stdout);
		BWindow::Minimize(minimize);
	}
	void WindowActivated(bool active) override
	{
		std::printf("activated %d\n", active ? 1 : 0);
		std::fflush(stdout);
	}
};

class ClickApplication : public BApplication {
public:
	ClickApplication() : BApplication("application/x-vnd.kivrel-click") {}

	void ReadyToRun() override
	{
		auto* window = new FrameWindow();
		window->AddChild(new ClickView(window->Bounds()));
		window->Show();
	}
};

} // namespace

int main()
{
	ClickApplication application;
	application.Run();
	return 0;
}
