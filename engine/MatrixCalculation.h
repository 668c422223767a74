#pragma once

// One run of the parallel expansion: its workers, its stop request and whether it has ended.
// The looper, the workers and the grid each hold a reference, so whichever finishes last frees it,
// and an old calculation's late messages can never touch a newer one.

#include "CalculationLinks.h"

#include <OS.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class BMessage;
class MatrixControl;

class MatrixCalculation : public std::enable_shared_from_this<MatrixCalculation> {
public:
	MatrixCalculation(MatrixControl* control, std::unique_ptr<CalculationLinks> links);
	~MatrixCalculation();

	MatrixControl* Control() const { return control; }

	// Claims the process's one running calculation; false while another holds it.
	bool ClaimRunning();
	// Gives the claim back if this calculation still holds it, so that a late message of an old
	// calculation never clears the flag of a newer one.
	void ReleaseRunning();

	// Message 1: one worker per slice of the first row. Starts none once the calculation has
	// ended. Returns the number of workers started.
	int StartWorkers(uint32 cpus);
	// Message 3: true exactly once, when the last planned worker has answered; then the progress
	// window is asked to quit.
	bool CountAnswer();
	// The progress window's destructor: queued answers are ignored from now on and the workers
	// stop at their next column.
	void EndFromProgressWindow();
	// The grid's own ending (the grid closes or its matrix changes): as above, and the progress
	// window is asked to quit unless the calculation had ended already.
	void Abandon();

	bool HasEnded() const;
	bool StopRequested() const { return stop.load(std::memory_order_relaxed); }
	// Blocks until no worker reads the matrix any more; false if the time ran out first.
	bool WaitForWorkers(bigtime_t timeout = B_INFINITE_TIMEOUT);
	std::vector<thread_id> WorkerThreads() const;

	void PostProgressStep(BMessage* step) { links->PostProgressStep(step); }

	// The body of one worker thread; reached through ThreadStart.
	void RunWorker(int first, int last);

private:
	bool MarkEnded();

	MatrixControl* control;
	std::unique_ptr<CalculationLinks> links;
	std::atomic<bool> stop{false};

	// Guards ended, the thread list and the live count, so that no worker can be spawned once
	// the calculation has ended and none is missed by the stop.
	mutable std::mutex mutex;
	std::condition_variable workersGone;
	bool ended = false;
	std::vector<thread_id> threads;
	int workersAlive = 0;
};

// A worker's parameter block: its slice of the first row and its calculation. Freed by the worker.
struct WorkerBlock
{
	int first;
	int last;
	std::shared_ptr<MatrixCalculation> calculation;
};

// The body of each worker thread; data is a WorkerBlock. Returns 0.
int32 ThreadStart(void* data);
