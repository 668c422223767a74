#include "MatrixCalculation.h"

#include "Determinante.h"
#include "MatrixFunctionality.h"
#include "ProgressRoute.h"
#include "SlicePlan.h"

#include <KivrelDefs.h>
#include <Message.h>
#include <zentil.h>

#include <chrono>

namespace {

// The calculation that owns oneisrunning; compared and swapped so that only its owner clears it.
std::atomic<MatrixCalculation*> runningOwner{nullptr};

const int32 kWorkerPriority = B_LOW_PRIORITY;

}  // namespace

MatrixCalculation::MatrixCalculation(MatrixControl* control, std::unique_ptr<CalculationLinks> links)
	: control(control), links(std::move(links))
{
}

MatrixCalculation::~MatrixCalculation()
{
	ReleaseRunning();
}

bool MatrixCalculation::ClaimRunning()
{
	MatrixCalculation* expected = nullptr;
	if (!runningOwner.compare_exchange_strong(expected, this))
		return false;
	oneisrunning = true;
	return true;
}

void MatrixCalculation::ReleaseRunning()
{
	MatrixCalculation* expected = this;
	if (runningOwner.compare_exchange_strong(expected, nullptr))
		oneisrunning = false;
}

int MatrixCalculation::StartWorkers(uint32 cpus)
{
	std::lock_guard<std::mutex> guard(mutex);
	if (ended)
		return 0;
	std::vector<ColumnSlice> slices = PlanSlices(control->matrix_dimension, cpus);
	control->SetLoadedThreads(static_cast<int>(slices.size()));
	int started = 0;
	for (size_t i = 0; i < slices.size(); i++) {
		auto* block = new WorkerBlock{slices[i].first, slices[i].last, shared_from_this()};
		BString name("matrix thread ");
		name += zentil::StringOutOf(static_cast<int>(i + 1));
		thread_id id = spawn_thread(ThreadStart, name.String(), kWorkerPriority, block);
		if (id < 0) {
			delete block;
			continue;
		}
		workersAlive++;
		if (resume_thread(id) != B_OK) {
			// A thread killed before it was let go never runs, so its block is still ours.
			kill_thread(id);
			workersAlive--;
			delete block;
			continue;
		}
		threads.push_back(id);
		started++;
	}
	return started;
}

bool MatrixCalculation::CountAnswer()
{
	{
		std::lock_guard<std::mutex> guard(mutex);
		if (ended)
			return false;
		// Holding the mutex keeps the grid alive: its destructor must end the calculation first.
		float sum;
		if (!control->CompleteResult(&sum))
			return false;
		ended = true;
	}
	ReleaseRunning();
	links->RequestProgressWindowQuit();
	return true;
}

bool MatrixCalculation::MarkEnded()
{
	std::lock_guard<std::mutex> guard(mutex);
	bool wasRunning = !ended;
	ended = true;
	stop.store(true, std::memory_order_relaxed);
	return wasRunning;
}

// The workers are stopped by the flag alone: the kernel's kill drops a thread that has been let
// go but has not yet started, which would lose its block and keep it counted as alive.
void MatrixCalculation::EndFromProgressWindow()
{
	MarkEnded();
}

void MatrixCalculation::Abandon()
{
	bool wasRunning = MarkEnded();
	ReleaseRunning();
	if (wasRunning)
		links->RequestProgressWindowQuit();
}

bool MatrixCalculation::HasEnded() const
{
	std::lock_guard<std::mutex> guard(mutex);
	return ended;
}

bool MatrixCalculation::WaitForWorkers(bigtime_t timeout)
{
	std::unique_lock<std::mutex> lock(mutex);
	auto none = [this] { return workersAlive == 0; };
	if (timeout == B_INFINITE_TIMEOUT) {
		workersGone.wait(lock, none);
		return true;
	}
	return workersGone.wait_for(lock, std::chrono::microseconds(timeout), none);
}

std::vector<thread_id> MatrixCalculation::WorkerThreads() const
{
	std::lock_guard<std::mutex> guard(mutex);
	return threads;
}

void MatrixCalculation::RunWorker(int first, int last)
{
	auto* root = new Determinante(control->matrix_dimension);
	root->Koeffizient = control->Koeffizient;
	root->Matrix = control->float_matrix;
	root->Range_start = first;
	root->Range_end = last;
	root->StopFlag = &stop;
	BMessage step(CONST_CalcProgressStep);
	root->ColumnDone = [this, &step] { ::PostProgressStep(this, &step); };
	float partial = root->CalculateDeterminante();
	// A stopped root returns a partial sum; publishing nothing keeps the result whole.
	if (!StopRequested()) {
		control->AddAnswer(partial);
		links->PostAnswer();
	}
	std::lock_guard<std::mutex> guard(mutex);
	workersAlive--;
	workersGone.notify_all();
}

int32 ThreadStart(void* data)
{
	auto* block = static_cast<WorkerBlock*>(data);
	block->calculation->RunWorker(block->first, block->last);
	delete block;
	return 0;
}
