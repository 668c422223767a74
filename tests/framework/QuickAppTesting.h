#pragma once

// A headless alQuickApp running on its own thread, and handlers that record what reaches them.

#include <AppDefs.h>
#include <Message.h>
#include <OS.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Watchdog.h"
#include "ZentilCodes.h"
#include "alHandler.h"
#include "alQuickApp.h"
#include "testing/TestDriver.h"

namespace quick_app_testing {

// What one handler was handed, kept apart from the handler so that it outlives a deleted one.
struct HandlerRecord {
	std::mutex lock;
	std::vector<uint32> codes;
	std::vector<thread_id> threads;
	// Runs inside the handler function for every message, after it is recorded.
	std::function<void(BMessage*)> onMessage;

	int Count(uint32 code)
	{
		std::lock_guard<std::mutex> guard(lock);
		return static_cast<int>(std::count(codes.begin(), codes.end(), code));
	}
	std::vector<uint32> Codes()
	{
		std::lock_guard<std::mutex> guard(lock);
		return codes;
	}
};

inline void RecordingFunction(BMessage* message, alHandler* handler)
{
	auto* record = reinterpret_cast<HandlerRecord*>(handler->Parent);
	std::function<void(BMessage*)> then;
	{
		std::lock_guard<std::mutex> guard(record->lock);
		record->codes.push_back(message->what);
		record->threads.push_back(find_thread(nullptr));
		then = record->onMessage;
	}
	if (then)
		then(message);
}

inline alHandler* RecordingHandler(HandlerRecord* record, const char* name)
{
	auto* handler = new alHandler(RecordingFunction, name);
	handler->Parent = reinterpret_cast<char*>(record);
	return handler;
}

class HeadlessQuickApp : public testing::Test {
protected:
	void SetUp() override
	{
		TestDriver::UseHeadlessDisplay();
		appHandler = RecordingHandler(&appRecord, "application");
		application = new alQuickApp(appHandler, "application/x-vnd.kivrel-test");
		appThread = std::thread([this] { application->Run(); });
		// Idle alone may be seen before the loop has even started.
		ASSERT_TRUE(
		    kivrel_test::WaitUntil([this] { return appRecord.Count(CONST_AppReadyToRun) == 1; }));
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
	}
	void TearDown() override
	{
		application->PostMessage(B_QUIT_REQUESTED);
		appThread.join();
		delete application;
		delete appHandler;
	}
	static void ShowAndSettle(BWindow* window)
	{
		window->Show();
		ASSERT_TRUE(TestDriver::WaitUntilIdle());
	}

	HandlerRecord appRecord;
	alHandler* appHandler = nullptr;
	alQuickApp* application = nullptr;
	std::thread appThread;
};

} // namespace quick_app_testing
