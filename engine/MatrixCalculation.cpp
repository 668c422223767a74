#include "MatrixCalculation.h"

#include "CalculationClaim.h"
#include "ExpansionJob.h"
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

uint64 NextCalculationId()
{
	static std::atomic<uint64> last{0};
	return ++last;
}

} // namespace

MatrixCalculation::MatrixCalculation(std::unique_ptr<CalculationClaim> claimX,
                                     std::shared_ptr<ExpansionJob> jobX)
    : claim(std::move(claimX)), id(NextCalculationId()), started(system_time()),
      job(std::move(jobX))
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
		started++;
	}
	plannedWorkers = job->Workers();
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
		answered = complete ? plannedWorkers : answered + 1;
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
	Report report;
	bool gridGone;
	bool windowGone;
	CalculationLinks ending;
	std::shared_ptr<ExpansionJob> dropped;
	{
		std::lock_guard<std::mutex> guard(mutex);
		if (state == State::Ended)
			return;
		bool completed = state == State::Completed;
		state = State::Ended;
		if (!completed) {
			stopping = true;
			if (job)
				job->Stop();
			if (reference)
				reference->Stop();
		}
		report = {completed, value, plannedWorkers, answered};
		gridGone = gridDetached;
		windowGone = windowClosed;
		ending = links;
		// The workers hold their own references: the job's memory goes when the last one returns.
		dropped = std::move(job);
	}
	Notify(ending, report, gridGone, this);
	if (!windowGone) {
		BMessage quit(B_QUIT_REQUESTED);
		SendOnce(ending.progressWindow, &quit);
	}
	BMessage over(CONST_CalcOver);
	SendOnce(ending.looper, &over);
	claim->Release();
}

// The notice is the one carrier of the value: it goes to its main window, names its calculation
// and says how far it came, and the grid sets its own result fields from it. A main window that is
// going may take its notice with it; the application then hears a notice of its own and sets the
// cursor back.
void MatrixCalculation::Notify(const CalculationLinks& to, const Report& report, bool gridGone,
                               const MatrixCalculation* calculation)
{
	BMessage done(CONST_EXECDone);
	done.AddUInt64("calculation", calculation->Id());
	done.AddBool("complete", report.completed);
	if (report.completed)
		done.AddFloat("result", report.value);
	done.AddInt32("loaded_threads", report.plannedWorkers);
	done.AddInt32("answers", report.answered);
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
