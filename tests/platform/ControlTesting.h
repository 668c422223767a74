#pragma once

// A headless application with one window that records the commands its controls send, and a
// place for the screenshots of each control.

#include <Message.h>
#include <Window.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "WindowTesting.h"

namespace control_testing {

using window_testing::SameColor;

class CommandWindow : public BWindow {
public:
	explicit CommandWindow(BRect frame, const char* title = "controls")
	    : BWindow(frame, title, B_TITLED_WINDOW, B_WILL_ACCEPT_FIRST_CLICK)
	{
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what < 1000) {
			std::lock_guard<std::mutex> guard(fLock);
			fCommands.push_back(*message);
			return;
		}
		BWindow::MessageReceived(message);
	}

	std::vector<BMessage> Commands()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fCommands;
	}
	std::vector<uint32> Codes()
	{
		std::vector<uint32> codes;
		for (const BMessage& message : Commands())
			codes.push_back(message.what);
		return codes;
	}

private:
	std::mutex fLock;
	std::vector<BMessage> fCommands;
};

class ControlTest : public window_testing::HeadlessApplication {
protected:
	// A shown window, at (100, 100) on the screen, for controls added before `Show`.
	CommandWindow* MakeWindow(float width = 400, float height = 300)
	{
		return new CommandWindow(BRect(100, 100, 100 + width - 1, 100 + height - 1));
	}
	static void Screenshot(BWindow* window, const std::string& name)
	{
		std::filesystem::create_directories(KIVREL_TEST_ARTIFACTS);
		TestDriver::SaveWindowPNG(window, std::string(KIVREL_TEST_ARTIFACTS) + "/" + name + ".png");
	}
	// Runs `change` with the window locked.
	template <typename Change> static void Locked(BWindow* window, Change change)
	{
		ASSERT_TRUE(window->Lock());
		change();
		window->Unlock();
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
	}
};

} // namespace control_testing
