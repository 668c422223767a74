// Measures nothing itself: shows one window and prints "presented" once its first pixels have
// been handed to the display, then quits. bench/StartupTime times it from the outside.
#include <AppDefs.h>
#include <Application.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "server/DisplayServer.h"

namespace {

constexpr uint32 kPresented = 'prsd';

class FirstWindow : public BWindow {
public:
	FirstWindow() : BWindow(BRect(100, 100, 599, 499), "First Pixels", B_TITLED_WINDOW, 0)
	{
		BView* view = new BView(Bounds(), "content", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
		view->SetViewColor(40, 120, 200);
		AddChild(view);
	}
	void DispatchMessage(BMessage* message, BHandler* target) override
	{
		BWindow::DispatchMessage(message, target);
		// The update has been handed to the server by now; the application waits for the
		// server to pass it on to the display.
		if (message->what == B_WINDOW_UPDATE_REQUESTED && !fReported) {
			fReported = true;
			be_app->PostMessage(kPresented);
		}
	}

private:
	bool fReported = false;
};

class FirstPixelsApplication : public BApplication {
public:
	FirstPixelsApplication() : BApplication("application/x-vnd.kivrel-first-pixels") {}
	void ReadyToRun() override { (new FirstWindow())->Show(); }
	void MessageReceived(BMessage* message) override
	{
		if (message->what != kPresented) {
			BApplication::MessageReceived(message);
			return;
		}
		DisplayServer* server = DisplayServer::Get();
		while (!server->IsIdle())
			std::this_thread::sleep_for(std::chrono::microseconds(100));
		std::printf("presented\n");
		std::fflush(stdout);
		PostMessage(B_QUIT_REQUESTED);
	}
};

} // namespace

int main()
{
	FirstPixelsApplication application;
	application.Run();
	return 0;
}
