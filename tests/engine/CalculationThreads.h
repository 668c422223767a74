#pragma once

// Stand-ins for the calculation's looper and progress window: each is one thread that runs what
// is posted to it in order, as the real ones handle messages 3, 2 and 67 and the window's close.

#include <CalculationLinks.h>
#include <KivrelDefs.h>
#include <MatrixCalculation.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine_test {

class SerialThread {
public:
	SerialThread() : thread([this] { Loop(); }) {}
	~SerialThread()
	{
		Post({});
		thread.join();
	}

	// An empty task ends the loop.
	void Post(std::function<void()> task)
	{
		std::lock_guard<std::mutex> guard(mutex);
		tasks.push_back(std::move(task));
		wake.notify_one();
	}

private:
	void Loop()
	{
		for (;;) {
			std::function<void()> task;
			{
				std::unique_lock<std::mutex> lock(mutex);
				wake.wait(lock, [this] { return !tasks.empty(); });
				task = std::move(tasks.front());
				tasks.pop_front();
			}
			if (!task)
				return;
			task();
		}
	}

	std::mutex mutex;
	std::condition_variable wake;
	std::deque<std::function<void()>> tasks;
	std::thread thread;
};

// Everything one calculation posted, counted for the test to read.
struct Observed
{
	std::atomic<int> progressSteps{0};
	std::atomic<int> answersPosted{0};
	std::atomic<int> completions{0};
	std::atomic<int> quitRequests{0};
	std::atomic<int> windowsClosed{0};
	std::atomic<int> loopersQuit{0};
};

// The looper counts answers; the window, asked to quit, ends the calculation as its destructor
// does and tells the looper that the calculation is over.
class TestLinks : public CalculationLinks {
public:
	TestLinks(SerialThread& looper, SerialThread& window, Observed& observed)
		: looper(looper), window(window), observed(observed)
	{
	}

	void Bind(const std::shared_ptr<MatrixCalculation>& bound) { calculation = bound; }

	void PostProgressStep(BMessage*) override { observed.progressSteps++; }

	void PostAnswer() override
	{
		observed.answersPosted++;
		std::shared_ptr<MatrixCalculation> target = calculation.lock();
		looper.Post([target, this] {
			if (target && target->CountAnswer())
				observed.completions++;
		});
	}

	void RequestProgressWindowQuit() override
	{
		observed.quitRequests++;
		std::weak_ptr<MatrixCalculation> target = calculation;
		window.Post([target, this] { CloseWindow(target.lock()); });
	}

	void CloseWindow(std::shared_ptr<MatrixCalculation> target)
	{
		if (!target)
			return;
		target->EndFromProgressWindow();
		observed.windowsClosed++;
		looper.Post([target, this] {
			target->ReleaseRunning();
			observed.loopersQuit++;
		});
	}

private:
	SerialThread& looper;
	SerialThread& window;
	Observed& observed;
	std::weak_ptr<MatrixCalculation> calculation;
};

}  // namespace engine_test
