#include "MatrixCalculation.h"

#include "CalculationClaim.h"
#include "ExpansionJob.h"
#include "MatrixFunctionality.h"
#include "ReferenceCalculation.h"

#include <AppDefs.h>
#include <KivrelDefs.h>
#include <Message.h>
#include <zentil.h>

#include <chrono>

namespace {

const int32 kWorkerPriority = B_LOW_PRIORITY;
// Short enough that a stopped worker is never held long by a window that does not read its queue.
const bigtime_t kRoomWait = 50 * 1000;
// A target whose queue stays full this many rounds of kRoomWait has stopped reading it.
const int kEndAttempts = 20;

status_t SendOnce(const BMessenger& target, BMessage* message)
{
	status_t status = B_TIMED_OUT;
	for (int attempt = 0; attempt < kEndAttempts; attempt++) {
		status = target.SendMessage(message, nullptr, kRoomWait);
		if (status != B_TIMED_OUT && status != B_WOULD_BLOCK)
			return status;
	}
	return status;
}

} // namespace

MatrixCalculation::MatrixCalculation(std::unique_ptr<CalculationClaim> claimX, MatrixControl* gridX,
                                     std::shared_ptr<ExpansionJob> jobX)
    : claim(std::move(claimX)), started(system_time()), grid(gridX), job(std::move(jobX))
{
}

MatrixCalculation::~MatrixCalculation()
{
	End();
	// Its exact value holds itself while its thread runs: nothing is left to want it now.
	if (reference)
		reference->Stop();
}

void MatrixCalculation::Connect(const CalculationLinks& linksX)
{
	std::lock_guard<std::mutex> guard(mutex);
	links = linksX;
}

void MatrixCalculation::Accompany(std::shared_ptr<ReferenceCalculation> referenceX)
{
	std::lock_guard<std::mutex> guard(mutex);
	reference = std::move(referenceX);
	// A calculation that ended without a result has nothing for it to judge.
	bool ended = state == State::Abandoned || (state == State::Ended && !hasResult);
	if (ended && reference)
		reference->Stop();
}

std::shared_ptr<ReferenceCalculation> MatrixCalculation::Reference() const
{
	std::lock_guard<std::mutex> guard(mutex);
	return reference;
}

int MatrixCalculation::StartWorkers()
{
	std::lock_guard<std::mutex> guard(mutex);
	if (state != State::Claimed || !job)
		return 0;
	state = State::Running;
	int started = 0;
	for (int i = 0; i < job->Workers(); i++) {
		auto* block = new WorkerBlock{i, shared_from_this(), job};
		BString name("matrix thread ");
		name += zentil::StringOutOf(i + 1);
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
	if (grid != nullptr) {
		std::lock_guard<std::mutex> result(MatrixControl::ResultLock);
		grid->loaded_threads = job->Workers();
	}
	return started;
}

bool MatrixCalculation::WorkerReturned()
{
	{
		std::lock_guard<std::mutex> guard(mutex);
		if (state != State::Running || !job)
			return false;
		bool complete = job->Completed();
		if (complete) {
			value = job->Value();
			hasResult = true;
		}
		if (grid != nullptr) {
			std::lock_guard<std::mutex> result(MatrixControl::ResultLock);
			grid->answers = complete ? grid->loaded_threads : grid->answers + 1;
			if (complete)
				grid->MatrixResult = value;
		}
		if (!complete)
			return false;
		state = State::Completed;
	}
	End();
	return true;
}

void MatrixCalculation::Abandon()
{
	{
		std::lock_guard<std::mutex> guard(mutex);
		grid = nullptr;
		gridDetached = true;
		if (state == State::Claimed || state == State::Running)
			state = State::Abandoned;
		// Its box is shown only while the grid holds the calculation: nothing reads it now.
		if (reference)
			reference->Stop();
	}
	End();
}

void MatrixCalculation::ProgressWindowClosed()
{
	{
		std::lock_guard<std::mutex> guard(mutex);
		windowClosed = true;
		if (state == State::Claimed || state == State::Running)
			state = State::Abandoned;
	}
	End();
}

void MatrixCalculation::End()
{
	bool completed;
	float result;
	bool gridGone;
	bool windowGone;
	CalculationLinks ending;
	std::shared_ptr<ExpansionJob> dropped;
	{
		std::lock_guard<std::mutex> guard(mutex);
		if (state == State::Ended)
			return;
		completed = state == State::Completed;
		state = State::Ended;
		if (!completed) {
			stopping = true;
			if (job)
				job->Stop();
			if (reference)
				reference->Stop();
		}
		result = value;
		gridGone = gridDetached;
		windowGone = windowClosed;
		ending = links;
		// The workers hold their own references: the job's memory goes when the last one returns.
		dropped = std::move(job);
	}
	Notify(ending, completed, result, gridGone, this);
	if (!windowGone) {
		BMessage quit(B_QUIT_REQUESTED);
		SendOnce(ending.progressWindow, &quit);
	}
	BMessage over(CONST_CalcOver);
	SendOnce(ending.looper, &over);
	claim->Release();
}

// The notice names its main window and carries the result itself, so that its reader needs
// neither a shared handler's Parent nor the grid. A main window that is going may take its
// notice with it; the application then hears a notice of its own and sets the cursor back.
void MatrixCalculation::Notify(const CalculationLinks& to, bool completed, float result,
                               bool gridGone, const MatrixCalculation* calculation)
{
	BMessage done(CONST_EXECDone);
	done.AddPointer("window", to.window);
	// Only an identity, for finding the calculation's exact value through the grid.
	done.AddPointer("calculation", calculation);
	done.AddBool("complete", completed);
	if (completed)
		done.AddFloat("result", result);
	bool delivered = to.mainWindow.IsValid() && SendOnce(to.mainWindow, &done) == B_OK;
	if (!delivered || gridGone) {
		BMessage cursor(CONST_EXECDone);
		SendOnce(to.application, &cursor);
	}
}

MatrixCalculation::State MatrixCalculation::CurrentState() const
{
	std::lock_guard<std::mutex> guard(mutex);
	return state;
}

bool MatrixCalculation::Result(float* result) const
{
	std::lock_guard<std::mutex> guard(mutex);
	if (!hasResult)
		return false;
	*result = value;
	return true;
}

bool MatrixCalculation::HoldsGrid() const
{
	std::lock_guard<std::mutex> guard(mutex);
	return grid != nullptr;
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

int MatrixCalculation::WorkersRunning() const
{
	std::lock_guard<std::mutex> guard(mutex);
	return workersAlive;
}

std::vector<thread_id> MatrixCalculation::WorkerThreads() const
{
	std::lock_guard<std::mutex> guard(mutex);
	return threads;
}

void MatrixCalculation::Send(const BMessenger& target, BMessage* message)
{
	for (;;) {
		status_t status = target.SendMessage(message, nullptr, kRoomWait);
		if (status != B_TIMED_OUT && status != B_WOULD_BLOCK)
			return;
		if (stopping)
			return;
	}
}

void MatrixCalculation::PostProgressStep(BMessage* step)
{
	Send(links.progressWindow, step);
}

// links is set before message 1 and never changed, so the workers read it without the lock.
void MatrixCalculation::RunWorker(int index, const std::shared_ptr<ExpansionJob>& work)
{
	work->Work(index, [this, &work](int steps) {
		for (int i = 0; i < steps && !stopping; i++) {
			BMessage step(CONST_CalcProgressStep);
			step.AddDouble("fraction", work->FractionDone());
			step.AddInt64("elapsed", system_time() - started);
			PostProgressStep(&step);
		}
	});
	if (!stopping) {
		BMessage answer(CONST_CalcAnswer);
		Send(links.looper, &answer);
	}
	std::lock_guard<std::mutex> guard(mutex);
	workersAlive--;
	workersGone.notify_all();
}

int32 ThreadStart(void* data)
{
	auto* block = static_cast<WorkerBlock*>(data);
	block->calculation->RunWorker(block->index, block->job);
	delete block;
	return 0;
}
