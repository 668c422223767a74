#include "ExpansionJob.h"

#include "CachedRecursion.h"
#include "DenseCover.h"
#include "DenseFirstRow.h"
#include "DenseLayers.h"
#include "ExpansionChoice.h"
#include "ExpansionMatrix.h"
#include "ExpansionMethod.h"
#include "LiteralExpansion.h"
#include "MemoryBudget.h"
#include "ProgressSteps.h"
#include "ReachableLayers.h"
#include "StageScheduler.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

// The job's state: the way chosen and its method, the stages that the scheduler shares out, and
// the progress they earn.
struct ExpansionJob::State {
	using Way = ChosenWay;

	State(const float* elements, int nX, float koeffizient, ExpansionSettings settingsX);
	void Begin(Way next);
	void TakeNextWay();
	void NoWayYet();
	bool RunChunk(long chunk);
	int ChunksDone();
	int PrepareStage();
	int TakeSteps();

	int n;
	ExpansionSettings settings;
	std::unique_ptr<ExpansionMatrix> matrix;
	WayFacts facts;
	std::size_t wayBudget; // what the job's own copy leaves of the budget
	Way way = Way::cached;
	std::unique_ptr<ExpansionMethod> method;
	std::atomic<bool> wayFailed{false}; // an allocation of the current way failed
	StageScheduler stages;
	std::atomic<double> fraction{0};

	// Guards the way, the value, the progress and the worker counts.
	mutable std::mutex mutex;
	ProgressSteps progress;
	bool finished = false;
	float value = 0;
	int active = 0;
	int returned = 0;
};

ExpansionJob::State::State(const float* elements, int nX, float koeffizient,
                           ExpansionSettings settingsX)
    : n(nX < 1 ? 1 : nX), settings(settingsX), stages(std::max(settingsX.workers, 1)), progress(n)
{
	if (settings.workers < 1)
		settings.workers = 1;
	if (settings.memoryBudget == 0)
		settings.memoryBudget = DefaultMemoryBudget();
	// The budget is a ceiling for the whole job: the ways have what its own copy leaves.
	std::size_t own = OwnBytes(n);
	wayBudget = settings.memoryBudget > own ? settings.memoryBudget - own : 1;
	// An order below 1 reads nothing of the caller's array: it stands for the matrix [0].
	const float zero = 0;
	matrix = std::make_unique<ExpansionMatrix>(nX < 1 ? &zero : elements, n, koeffizient);
	std::size_t denseBytes = DenseLayers::PeakBytes(n);
	facts.n = n;
	facts.nonzeroFraction = matrix->NonzeroFraction();
	facts.denseFits = denseBytes != 0 && denseBytes <= wayBudget;
	facts.firstRowFits = DenseFirstRow::PeakBytes(n, wayBudget) != 0;
	facts.coverFits = !facts.denseFits && DenseCover::Beats(n, wayBudget);
	facts.literal = settings.literal;
	facts.setting = settings.way;
	try {
		Begin(FirstWay(facts));
	} catch (const std::bad_alloc&) {
		NoWayYet();
	}
}

void ExpansionJob::State::Begin(Way next)
{
	way = next;
	switch (way) {
	case Way::literal:
		method = std::make_unique<LiteralExpansion>(matrix->Elements(), n, matrix->Koeffizient());
		break;
	case Way::dense:
		method = std::make_unique<DenseLayers>(matrix->Elements(), n, matrix->Koeffizient(),
		                                       wayBudget, settings.workers);
		break;
	case Way::cover:
		method = std::make_unique<DenseCover>(matrix->Elements(), n, matrix->Koeffizient(),
		                                      wayBudget, settings.workers);
		break;
	case Way::firstRow:
		method = std::make_unique<DenseFirstRow>(matrix->Elements(), n, matrix->Koeffizient(),
		                                         wayBudget, settings.workers);
		break;
	case Way::reachable:
		// Where the recursion would come next, it takes on from the layers found so far.
		method = std::make_unique<ReachableLayers>(*matrix, wayBudget, ReachableSetLimit(facts),
		                                           NextWay(Way::reachable, facts) == Way::cached);
		break;
	case Way::cached:
		method = std::make_unique<CachedRecursion>(*matrix, wayBudget);
		break;
	}
}

// The current way gave up for want of memory: the next one that can do the job.
void ExpansionJob::State::TakeNextWay()
{
	method.reset();
	bool failed = wayFailed.exchange(false);
	try {
		Way next = NextWay(way, facts);
		// Even the recursion failed to allocate: it tries again keeping nothing.
		if (way == Way::cached && failed)
			wayBudget = 1;
		Begin(next);
	} catch (const std::bad_alloc&) {
		NoWayYet();
	}
}

// Not even a way's own state could be had: the recursion that keeps nothing is made when a
// worker next prepares a stage, and tried again until it can be, or the job is stopped.
void ExpansionJob::State::NoWayYet()
{
	method.reset();
	way = Way::cached;
	wayBudget = 1;
}

// False when the job was stopped: the chunk may be unfinished and is not counted.
bool ExpansionJob::State::RunChunk(long chunk)
{
	try {
		if (!wayFailed.load())
			method->RunChunk(chunk, stages.Stopping());
	} catch (const std::bad_alloc&) {
		// The stage goes on to its end; then the job takes another way.
		wayFailed.store(true);
	}
	return !stages.Stopped();
}

// The steps that the chunks done so far have earned. The bar moves whenever the mutex is free;
// the stage's end brings it level. The count is read under the mutex: a count taken before might
// belong to a stage that has ended since, and the next one's progress begun.
int ExpansionJob::State::ChunksDone()
{
	std::unique_lock<std::mutex> lock(mutex, std::try_to_lock);
	if (!lock.owns_lock())
		return 0;
	progress.StageAt(stages.DoneChunks());
	return TakeSteps();
}

// One worker at a time, while no chunk runs: the next stage of the current way, the next way
// where this one gave up, or the value. Returns the steps earned.
int ExpansionJob::State::PrepareStage()
{
	{
		std::lock_guard<std::mutex> guard(mutex);
		progress.EndStage();
		if (!method) {
			try {
				Begin(way);
			} catch (const std::bad_alloc&) {
				stages.Retry();
				return TakeSteps();
			}
		}
	}
	ExpansionStage stage;
	bool more = false;
	try {
		if (!wayFailed.load())
			more = method->NextStage(&stage, stages.Stopping());
	} catch (const std::bad_alloc&) {
		wayFailed.store(true);
	}
	std::lock_guard<std::mutex> guard(mutex);
	if (stages.Stopped())
		return 0;
	if (wayFailed.load() || (!more && method->GaveUp())) {
		TakeNextWay();
		progress.BeginWay();
		stages.Again();
		return 0;
	}
	if (!more) {
		value = method->Value();
		finished = true;
		progress.Finish();
		stages.Finish();
		return TakeSteps();
	}
	progress.BeginStage(stage.share, stage.chunks);
	stages.Publish(stage.chunks, stage.watched);
	return TakeSteps();
}

// Called with the mutex held.
int ExpansionJob::State::TakeSteps()
{
	int steps = progress.Take();
	fraction.store(progress.Fraction(), std::memory_order_relaxed);
	return steps;
}

ExpansionJob::ExpansionJob(const float* elements, int n, float koeffizient,
                           ExpansionSettings settings)
    : state(std::make_unique<State>(elements, n, koeffizient, settings))
{
}

ExpansionJob::~ExpansionJob() = default;

void ExpansionJob::Work(int index, const std::function<void(int steps)>& progress)
{
	using Kind = StageScheduler::Task::Kind;
	State& job = *state;
	{
		std::lock_guard<std::mutex> guard(job.mutex);
		job.active++;
	}
	for (;;) {
		StageScheduler::Task task = job.stages.Next(index);
		if (task.kind == Kind::end)
			break;
		int steps = 0;
		if (task.kind == Kind::prepare) {
			steps = job.PrepareStage();
		} else if (job.RunChunk(task.chunk)) {
			// The stage's last chunk goes straight on to the next stage, which counts it.
			if (job.stages.Done(task) < task.chunks)
				steps = job.ChunksDone();
		}
		if (steps > 0 && progress)
			progress(steps);
	}
	std::lock_guard<std::mutex> guard(job.mutex);
	job.active--;
	job.returned++;
	// A stopped job gives its memory back as soon as no worker is inside it.
	if (job.stages.Stopped() && job.active == 0)
		job.method.reset();
}

std::size_t ExpansionJob::DefaultMemoryBudget()
{
	return MemoryBudgetFrom(ReadMemoryFacts());
}

std::size_t ExpansionJob::OwnBytes(int n)
{
	// The job and its ways' objects, the workers' scratch sets and the allocator's own share of
	// each block: some tens of kilobytes measured at n = 30 on 15 workers.
	const std::size_t kBookkeeping = 128 << 10;
	return ExpansionMatrix::Bytes(n < 1 ? 1 : n) + kBookkeeping;
}

int ExpansionJob::Workers() const
{
	return state->settings.workers;
}

const char* ExpansionJob::MethodName() const
{
	std::lock_guard<std::mutex> guard(state->mutex);
	return WayName(state->way);
}

void ExpansionJob::Stop()
{
	state->stages.Stop();
}

bool ExpansionJob::Stopped() const
{
	return state->stages.Stopped();
}

bool ExpansionJob::Completed() const
{
	std::lock_guard<std::mutex> guard(state->mutex);
	return state->finished && !state->stages.Stopped() &&
	       state->returned >= state->settings.workers;
}

float ExpansionJob::Value() const
{
	std::lock_guard<std::mutex> guard(state->mutex);
	return state->value;
}

double ExpansionJob::FractionDone() const
{
	return state->fraction.load(std::memory_order_relaxed);
}

float EvaluateExpansion(const float* matrix, int n, float koeffizient, ExpansionSettings settings)
{
	ExpansionJob job(matrix, n, koeffizient, settings);
	std::vector<std::thread> threads;
	for (int i = 1; i < job.Workers(); i++)
		threads.emplace_back([&job, i] { job.Work(i, nullptr); });
	job.Work(0, nullptr);
	for (std::thread& thread : threads)
		thread.join();
	return job.Value();
}
