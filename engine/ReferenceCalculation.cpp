/*
 * Runs one exact determinant calculation on a thread of its own or the caller's, and hands the
 * outcome to those who wait, ask or want a message. Start and RunHere lead through Run to Finish,
 * which stores the outcome under the mutex, wakes the waiters and sends the messages.
 * EndWithoutThread goes straight to Finish, so waiters are released there too.
 */
#include "ReferenceCalculation.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <system_error>

ReferenceCalculation::ReferenceCalculation(const float* matrixX, int nX, float koeffizientX,
                                           ReferenceLimits limitsX)
    : matrix(matrixX, matrixX + static_cast<std::size_t>(nX) * nX), n(nX),
      koeffizient(koeffizientX), limits(limitsX)
{
}

ReferenceCalculation::~ReferenceCalculation()
{
	Stop();
	if (thread.joinable())
		thread.join();
}

std::size_t ReferenceCalculation::BudgetShare(const float* matrix, int n, std::size_t budget)
{
	std::size_t needed = ExactDeterminant::BytesNeeded(matrix, n);
	// With a budget of 400, a need of 100 gives a share of 100 but 101 gives 0, which LimitsWithin
	// turns into a limit of 100.
	return needed <= budget / 4 ? needed : 0;
}

ReferenceLimits ReferenceCalculation::LimitsWithin(std::size_t share, std::size_t budget)
{
	ReferenceLimits limits;
	limits.bytes = share != 0 ? share : std::max<std::size_t>(1, budget / 4);
	return limits;
}

bool ReferenceCalculation::Start()
{
	// If a shared_ptr owns the object, the lambda's copy keeps it alive through a detached run;
	// otherwise the destructor joins the thread.
	std::shared_ptr<ReferenceCalculation> self = weak_from_this().lock();
	try {
		std::thread started([this, self] {
			pthread_setname_np(pthread_self(), "exact value");
			// Only processor time that nothing else wants: the expansion never waits for it.
			sched_param idle{};
			pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
			Run();
		});
		if (self)
			started.detach();
		else
			thread = std::move(started);
	} catch (const std::system_error&) {
		return false;
	}
	return true;
}

void ReferenceCalculation::RunHere()
{
	Run();
}

void ReferenceCalculation::EndWithoutThread()
{
	Finish(ExactDeterminant::Without(ExactDeterminant::Outcome::NoThread,
	                                 "no thread could be started for it"));
}

void ReferenceCalculation::Run()
{
	ExactDeterminant outcome;
	try {
		outcome =
		    ExactDeterminant::Compute(matrix.data(), n, koeffizient, limits, &stop, &fraction);
	} catch (const std::bad_alloc&) {
		outcome = ExactDeterminant::Without(ExactDeterminant::Outcome::TooLarge,
		                                    "there is not enough memory for it");
	}
	Finish(std::move(outcome));
}

void ReferenceCalculation::Finish(ExactDeterminant outcome)
{
	std::vector<std::pair<BMessenger, BMessage>> told;
	{
		std::lock_guard<std::mutex> guard(mutex);
		result = std::move(outcome);
		ended = true;
		// Emptying the list under the lock that sets ended means a watcher is either in it or
		// finds ended set in NotifyWhenEnded, so none is missed or told twice. The sending needs
		// no lock.
		told.swap(watchers);
	}
	endedChanged.notify_all();
	for (auto& [target, message] : told)
		target.SendMessage(&message);
}

void ReferenceCalculation::Stop()
{
	stop = true;
}

bool ReferenceCalculation::Wait(double seconds)
{
	std::unique_lock<std::mutex> lock(mutex);
	// A negative time waits without limit; otherwise false means the time ran out first.
	if (seconds < 0) {
		endedChanged.wait(lock, [this] { return ended; });
		return true;
	}
	return endedChanged.wait_for(lock, std::chrono::duration<double>(seconds),
	                             [this] { return ended; });
}

bool ReferenceCalculation::Ended() const
{
	std::lock_guard<std::mutex> guard(mutex);
	return ended;
}

ExactDeterminant ReferenceCalculation::Result() const
{
	std::lock_guard<std::mutex> guard(mutex);
	if (!ended)
		return ExactDeterminant::Without(ExactDeterminant::Outcome::Stopped, "it was stopped");
	return result;
}

void ReferenceCalculation::NotifyWhenEnded(const BMessenger& target, const BMessage& message)
{
	{
		std::lock_guard<std::mutex> guard(mutex);
		if (!ended) {
			watchers.emplace_back(target, message);
			return;
		}
	}
	BMessage copy(message);
	target.SendMessage(&copy);
}
