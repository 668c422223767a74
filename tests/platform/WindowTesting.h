#pragma once

// A headless application running on its own thread, as the tests of windows and views need it,
// and small views that record what reaches them.

#include <AppDefs.h>
#include <Application.h>
#include <Message.h>
#include <OS.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Watchdog.h"
#include "testing/TestDriver.h"

namespace window_testing {

// A file in the test artefacts folder, which is made when it is missing.
inline std::string ArtifactPath(const char* name)
{
	std::filesystem::create_directories(KIVREL_TEST_ARTIFACTS);
	return std::string(KIVREL_TEST_ARTIFACTS) + "/" + name;
}

class HeadlessApplication : public testing::Test {
protected:
	void SetUp() override
	{
		TestDriver::UseHeadlessDisplay();
		application = new BApplication("application/x-vnd.kivrel-test");
		appThread = std::thread([this] { application->Run(); });
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
	}
	void TearDown() override
	{
		application->PostMessage(B_QUIT_REQUESTED);
		appThread.join();
		delete application;
	}
	// Shows a window and waits until it has painted itself.
	static void ShowAndSettle(BWindow* window)
	{
		window->Show();
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
	}

	BApplication* application = nullptr;
	std::thread appThread;
};

// A view that fills itself with one colour and records the calls it gets.
class RecordingView : public BView {
public:
	RecordingView(BRect frame, const char* name, rgb_color fill,
	              uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW)
	    : BView(frame, name, resizingMode, flags), fFill(fill)
	{
	}

	void Draw(BRect) override
	{
		std::lock_guard<std::mutex> guard(lock);
		draws++;
		drawThread = find_thread(nullptr);
		SetHighColor(fFill);
		FillRect(Bounds());
	}
	void MouseDown(BPoint where) override { Record(downs, where); }
	void MouseUp(BPoint where) override { Record(ups, where); }
	void MouseMoved(BPoint where, uint32 transit, const BMessage*) override
	{
		std::lock_guard<std::mutex> guard(lock);
		transits.push_back(transit);
		(void)where;
	}
	void KeyDown(const char* bytes, int32 numBytes) override
	{
		std::lock_guard<std::mutex> guard(lock);
		keys.append(bytes, numBytes);
	}
	void Pulse() override
	{
		std::lock_guard<std::mutex> guard(lock);
		pulseTimes.push_back(system_time());
	}
	void FrameResized(float width, float height) override
	{
		std::lock_guard<std::mutex> guard(lock);
		resizes.push_back(BPoint(width, height));
	}
	void MessageReceived(BMessage* message) override
	{
		if (message->WasDropped()) {
			std::lock_guard<std::mutex> guard(lock);
			drops.push_back(*message);
			return;
		}
		BView::MessageReceived(message);
	}

	int32 Draws()
	{
		std::lock_guard<std::mutex> guard(lock);
		return draws;
	}
	std::vector<BPoint> Downs()
	{
		std::lock_guard<std::mutex> guard(lock);
		return downs;
	}

	std::mutex lock;
	int32 draws = 0;
	thread_id drawThread = -1;
	std::vector<BPoint> downs, ups, resizes;
	std::vector<uint32> transits;
	std::string keys;
	std::vector<bigtime_t> pulseTimes;
	std::vector<BMessage> drops;

private:
	void Record(std::vector<BPoint>& list, BPoint where)
	{
		std::lock_guard<std::mutex> guard(lock);
		list.push_back(where);
	}

	rgb_color fFill;
};

inline bool SameColor(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

} // namespace window_testing
