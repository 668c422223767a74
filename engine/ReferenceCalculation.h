#pragma once

// The exact value of a calculation's matrix, worked out on a thread of its own beside the
// expansion. The thread runs only on processor time that nothing else wants (SCHED_IDLE), so
// the expansion is never slowed by it; it stops at its next step when asked to.

#include "ExactDeterminant.h"

#include <Message.h>
#include <Messenger.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ReferenceCalculation : public std::enable_shared_from_this<ReferenceCalculation> {
public:
	// Copies the matrix: the caller may change or free it at once.
	ReferenceCalculation(const float* matrix, int n, float koeffizient, ReferenceLimits limits);
	// Stops the thread, and waits for it where the thread does not hold the calculation itself.
	~ReferenceCalculation();
	ReferenceCalculation(const ReferenceCalculation&) = delete;
	ReferenceCalculation& operator=(const ReferenceCalculation&) = delete;

	// The part of a calculation's memory budget that the reference of this matrix takes out of
	// it: what it needs, while that is at most a quarter of the budget; else none, and the
	// reference, held to that quarter, gives up.
	static std::size_t BudgetShare(const float* matrix, int n, std::size_t budget);
	// The limits of a reference beside an expansion with this budget.
	static ReferenceLimits LimitsWithin(std::size_t share, std::size_t budget);

	// Starts the thread; false, with nothing started, when no thread can be had. Owned by a
	// shared pointer, the calculation is held by its own thread until that ends, so whoever lets
	// go of it last never waits for a step, and no thread is left unjoined when a program ends
	// while an owner of it is still on its way out; the owners stop it when they are done.
	bool Start();
	// Computes on the calling thread instead; returns when done.
	void RunHere();
	// Where Start found no thread and nothing may wait for RunHere: ends without a value.
	void EndWithoutThread();
	// Any thread; the thread leaves at its next step.
	void Stop();
	// Blocks until it has ended (done, given up or stopped); false if the time ran out first.
	bool Wait(double seconds = -1);
	bool Ended() const;
	// The outcome once Ended(); before that, Stopped.
	ExactDeterminant Result() const;
	double FractionDone() const { return fraction.load(std::memory_order_relaxed); }

	// `message` goes to `target` once the calculation has ended, or at once if it has already.
	void NotifyWhenEnded(const BMessenger& target, const BMessage& message);

private:
	void Run();
	void Finish(ExactDeterminant outcome);

	std::vector<float> matrix;
	int n;
	float koeffizient;
	ReferenceLimits limits;
	std::atomic<bool> stop{false};
	std::atomic<double> fraction{0};
	std::thread thread;

	mutable std::mutex mutex;
	std::condition_variable endedChanged;
	bool ended = false;
	ExactDeterminant result;
	std::vector<std::pair<BMessenger, BMessage>> watchers;
};
