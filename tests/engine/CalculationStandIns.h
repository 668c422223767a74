#pragma once

// A calculation on the real looper "Master Matrix Calculator", with loopers standing in for its
// progress window (counts message 67; asked to quit, it closes as the window's destructor does)
// and its main window (keeps every CONST_EXECDone notice).

#include <AppDefs.h>
#include <KivrelDefs.h>
#include <Looper.h>
#include <MatrixCalculation.h>
#include <MatrixCalculator.h>
#include <MatrixFunctionality.h>
#include <Message.h>
#include <Messenger.h>
#include <alLooper.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine_test {

struct Notice {
	const void* window;
	bool complete;
	float result;
};

struct Seen {
	std::atomic<int> steps{0};
	std::atomic<int> closes{0};
	std::atomic<int> notices{0};
	std::atomic<int> applicationNotices{0};
	std::mutex lock;
	std::vector<Notice> kept;
	BMessage lastDone;

	Notice Last()
	{
		std::lock_guard<std::mutex> guard(lock);
		return kept.empty() ? Notice{nullptr, false, 0} : kept.back();
	}
	// The last notice itself, as a main window hands it to its grid.
	BMessage LastDone()
	{
		std::lock_guard<std::mutex> guard(lock);
		return lastDone;
	}
};

// A grid without a window hears its calculation's end here, as its window would hand it over;
// then says whether the grid holds a complete result, and which.
inline bool TellGrid(MatrixControl& grid, Seen& seen, float* result)
{
	BMessage done = seen.LastDone();
	grid.CalculationEnded(&done);
	return grid.CompleteResult(result);
}

class ProgressStandIn : public BLooper {
public:
	// With a hold, the first step is kept that long before the next is read: with a small queue
	// the workers then find it full, as a window busy drawing leaves it.
	ProgressStandIn(Seen& seen, std::shared_ptr<MatrixCalculation> shown,
	                int32 capacity = B_LOOPER_PORT_DEFAULT_CAPACITY,
	                std::chrono::milliseconds hold = std::chrono::milliseconds(0))
	    : BLooper("progress stand-in", B_NORMAL_PRIORITY, capacity), seen(seen),
	      calculation(std::move(shown)), hold(hold)
	{
	}
	~ProgressStandIn() override
	{
		if (calculation)
			calculation->ProgressWindowClosed();
		seen.closes++;
	}
	void MessageReceived(BMessage* message) override
	{
		if (message->what == CONST_CalcProgressStep) {
			if (seen.steps++ == 0 && hold.count() > 0)
				std::this_thread::sleep_for(hold);
		} else
			BLooper::MessageReceived(message);
	}

private:
	Seen& seen;
	std::shared_ptr<MatrixCalculation> calculation;
	std::chrono::milliseconds hold;
};

// Stands in for the main window, or with application set, for the application.
class NoticeStandIn : public BLooper {
public:
	NoticeStandIn(Seen& seen, bool application = false)
	    : BLooper(application ? "application stand-in" : "main stand-in"), seen(seen),
	      application(application)
	{
	}
	void MessageReceived(BMessage* message) override
	{
		if (message->what != CONST_EXECDone)
			return BLooper::MessageReceived(message);
		if (application) {
			seen.applicationNotices++;
			return;
		}
		// The stand-in that read the notice is the window it went to.
		Notice notice{this, false, 0};
		message->FindBool("complete", &notice.complete);
		message->FindFloat("result", &notice.result);
		{
			std::lock_guard<std::mutex> guard(seen.lock);
			seen.kept.push_back(notice);
			seen.lastDone = *message;
		}
		seen.notices++;
	}

private:
	Seen& seen;
	bool application;
};

struct Started {
	std::shared_ptr<MatrixCalculation> calculation;
	BMessenger calculator;
	BMessenger progress;
};

// Run's order: begun on the grid, the looper started and connected, then the window shown.
inline Started Start(MatrixControl& grid, Seen& seen, NoticeStandIn& main,
                     NoticeStandIn* application = nullptr, uint32 cpus = 0,
                     int32 progressCapacity = B_LOOPER_PORT_DEFAULT_CAPACITY,
                     std::chrono::milliseconds progressHold = std::chrono::milliseconds(0))
{
	std::shared_ptr<MatrixCalculation> calculation = grid.BeginCalculation(cpus);
	if (!calculation)
		return {};
	auto* progress = new ProgressStandIn(seen, calculation, progressCapacity, progressHold);
	CalculationLinks links;
	links.mainWindow = BMessenger(nullptr, &main);
	if (application != nullptr)
		links.application = BMessenger(nullptr, application);
	links.progressWindow = BMessenger(nullptr, progress);
	BMessenger window(nullptr, progress);
	BMessenger calculator = StartMatrixCalculator(calculation, links);
	Started started{calculation, calculator, window};
	progress->Run();
	return started;
}

// A notice stand-in that is running, and quits with its owner.
struct RunningLooper {
	template <typename... Args>
	explicit RunningLooper(Args&&... args) : looper(new NoticeStandIn(std::forward<Args>(args)...))
	{
		looper->Run();
	}
	~RunningLooper()
	{
		if (looper->Lock())
			looper->Quit();
	}
	NoticeStandIn* operator->() { return looper; }
	NoticeStandIn& operator*() { return *looper; }
	NoticeStandIn* looper;
};

} // namespace engine_test
