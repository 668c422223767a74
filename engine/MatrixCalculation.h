#pragma once

// One calculation, owned by this one object from its claim to its end. It holds the claim, the
// expansion job (a copy of the reordered matrix), the messengers it reports through and the
// threads that work on the job. Its states:
//
//   Claimed ── message 1 ──> Running ── last worker returns ──> Completed ──┐
//      │                        │                                          ├─> Ended
//      └────── Abandon ─────────┴──────────> Abandoned ────────────────────┘
//
// End is the one way out and does its work once: it stops the job, tells the main window (with
// the result when there is one), asks the progress window and the looper to quit and gives the
// claim back. The calculation only reports: neither it nor its workers touch the grid, whose
// result fields the grid sets itself from the done message on its own thread.

#include "CalculationLinks.h"

#include <OS.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class BMessage;
class CalculationClaim;
class ExpansionJob;
class ReferenceCalculation;

class MatrixCalculation : public std::enable_shared_from_this<MatrixCalculation> {
public:
	enum class State { Claimed, Running, Completed, Abandoned, Ended };

	MatrixCalculation(std::unique_ptr<CalculationClaim> claim, std::shared_ptr<ExpansionJob> job);
	~MatrixCalculation();

	// Set before message 1 is posted; the looper's start sets it again with the looper added.
	void Connect(const CalculationLinks& links);
	// The exact value worked out beside the expansion; stopped with the calculation unless the
	// calculation completes, since the result box then shows it.
	void Accompany(std::shared_ptr<ReferenceCalculation> reference);
	std::shared_ptr<ReferenceCalculation> Reference() const;
	CalculationClaim& Claim() { return *claim; }

	// Message 1, on the looper: one worker per share of the job ("matrix thread 1", …, at low
	// priority). Starts none unless the calculation is still Claimed. Returns the number started.
	int StartWorkers();
	// Message 3, on the looper: completes the calculation once every worker has returned from
	// a job that was not stopped; true exactly once.
	bool WorkerReturned();
	// The grid's ending (it goes, or its matrix changes): the calculation is abandoned and ended.
	// The grid is detached, so nothing of the calculation reaches it any more.
	void Abandon();
	// The progress window's destructor: abandoned unless completed, then ended.
	void ProgressWindowClosed();
	// The one end; any thread, any number of times.
	void End();

	// Unique in the process, never reused: the done message names its calculation by it, so a
	// late notice of an earlier calculation is never taken for a later one.
	uint64 Id() const { return id; }

	State CurrentState() const;
	bool HasEnded() const { return CurrentState() == State::Ended; }

	// Blocks until no worker is inside the job any more; false if the time ran out first.
	bool WaitForWorkers(bigtime_t timeout = B_INFINITE_TIMEOUT);

	// A progress step for the progress window; called on a worker thread.
	void PostProgressStep(BMessage* step);

	// The body of one worker thread; reached through ThreadStart.
	void RunWorker(int index, const std::shared_ptr<ExpansionJob>& job);

private:
	struct Report {
		bool completed;
		float value;
		int plannedWorkers;
		int answered;
	};

	void Send(const BMessenger& target, BMessage* message);
	static void Notify(const CalculationLinks& links, const Report& report, bool gridGone,
	                   const MatrixCalculation* calculation);

	std::unique_ptr<CalculationClaim> claim;
	const uint64 id;
	bigtime_t started;
	// Read by the workers' sends without the lock: a stopped calculation waits for no queue.
	std::atomic<bool> stopping{false};

	// Guards everything below, so that no worker is spawned after the end, none is missed by the
	// stop, and the grid is never touched after it has detached.
	mutable std::mutex mutex;
	std::condition_variable workersGone;
	State state = State::Claimed;
	bool windowClosed = false;
	bool gridDetached = false;
	std::shared_ptr<ExpansionJob> job;
	std::shared_ptr<ReferenceCalculation> reference;
	CalculationLinks links;
	// What the done message will say: the value and the workers planned and answered.
	float value = 0;
	bool hasResult = false;
	int plannedWorkers = 0;
	int answered = 0;
	int workersAlive = 0;
};

// A worker's parameter block: its share of the job and its calculation. Freed by the worker.
struct WorkerBlock {
	int index;
	std::shared_ptr<MatrixCalculation> calculation;
	std::shared_ptr<ExpansionJob> job;
};

// The body of each worker thread; data is a WorkerBlock. Returns 0.
int32 ThreadStart(void* data);
