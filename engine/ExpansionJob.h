#pragma once

// Koeffizient × det of a square matrix with the value of the literal first-row expansion, bit for
// bit, shared out over any number of workers. The minors are computed once each, keyed by the set
// of columns still in play, within a memory budget.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ExpansionMatrix;
class ExpansionMethod;

// Which way the job computes the value; every way gives the same bits.
enum class ExpansionWay {
	automatic, // by order, density and budget
	dense,     // every minor bottom-up (orders below 64 within the budget); where they do not
	           // fit, the first row's minors each so, one order less (orders below 65)
	firstRow,  // the first row's minors each by dense layers, wherever those fit
	reachable, // only the minors that the zero skipping reaches
	cached,    // top-down, keeping what fits in the budget and recomputing the rest
};

struct ExpansionSettings {
	int workers = 1;      // threads that will call Work(0..workers-1); >= 1
	bool literal = false; // the literal first-row expansion (the reference form)
	// bytes the job takes at most, its copy of the matrix included; 0 = the default
	// (DefaultMemoryBudget)
	std::size_t memoryBudget = 0;
	ExpansionWay way = ExpansionWay::automatic; // ignored when literal is set
};

// Koeffizient × det of an n × n matrix (row-major: element of row r, column c at c + r·n), with the
// value of the literal first-row expansion bit for bit. The rows must already be reordered by the
// caller. The job copies the matrix: the caller may free its array as soon as the constructor
// returns.
class ExpansionJob {
public:
	ExpansionJob(const float* matrix, int n, float koeffizient, ExpansionSettings settings);
	~ExpansionJob(); // only after every Work() call has returned
	ExpansionJob(const ExpansionJob&) = delete;
	ExpansionJob& operator=(const ExpansionJob&) = delete;

	int Workers() const; // the number of Work calls the job expects (== settings.workers)
	// Worker `index`'s share; returns when the job is complete or stopped. `progress(steps)` is
	// called on the calling thread with a number of new steps; over all workers the steps add up
	// to exactly n when the job completes, spread over the work so that a bar moves evenly.
	// Any subset of the workers finishes the job: one that never calls only costs speed.
	void Work(int index, const std::function<void(int steps)>& progress);
	void Stop(); // any thread; every running Work returns within 50 ms at any size
	bool Stopped() const;
	bool Completed() const;      // every worker's Work has returned and the job was not stopped
	float Value() const;         // valid when Completed()
	double FractionDone() const; // 0..1, any thread, for a time-left estimate

	// The budget that a setting of 0 stands for in this process: the smallest of a quarter of
	// physical memory, 1 GiB, the address-space and data limits and the control group's memory
	// limit, less what is used of each (MemoryBudget.h).
	static std::size_t DefaultMemoryBudget();
	// What the job holds of its budget itself at order n: its copy of the matrix, what it knows
	// of its zeros, and room for its own and its workers' bookkeeping. The ways have the rest.
	static std::size_t OwnBytes(int n);
	// Which way the value is being computed, for benchmarks and tests: "literal", "dense
	// layers", "dense layers by first-row minors", "reachable layers" or "cached recursion".
	const char* MethodName() const;

private:
	enum class Way { literal, dense, cover, firstRow, reachable, cached };

	int TakeSteps();
	long ClaimChunk(int index);
	bool ChunksLeft() const;
	void CountDone();
	bool AwaitChange(std::uint64_t seen) const;
	void BeginFirstWay(bool mostlyNonzero, bool firstRowPossible);
	void Begin(Way way);
	void TakeNextWay();
	void NoWayYet();

	int n;
	ExpansionSettings settings;
	std::unique_ptr<ExpansionMatrix> matrix;
	bool denseFits;
	bool firstRowFits;     // the first-row minors' layers fit where the whole matrix's do not
	bool coverFits;        // column families fit where the whole matrix's layers do not, and
	                       // cost less than the first row's minors
	std::size_t wayBudget; // what the job's own copy leaves of the budget
	Way way;
	std::unique_ptr<ExpansionMethod> method;
	std::atomic<bool> stop{false};
	std::atomic<bool> wayFailed{false}; // an allocation of the current way failed
	std::atomic<double> fraction{0};
	// Each worker takes the chunks of its own run of consecutive ones, so that more of what it
	// reads it wrote itself a stage before (a line from another processor's cache is slow);
	// one with nothing left takes from the end of the longest run left. Chunks are claimed and
	// counted without the mutex: with every worker ending a chunk every few tens of
	// microseconds, waiting for it cost several percent.
	// Each run and the count of chunks done sit on cache lines of their own: sharing one with
	// other workers' runs cost a transfer between processors at every claim.
	struct alignas(64) RunSlot {
		std::atomic<std::uint64_t> run{0};
	};
	std::unique_ptr<RunSlot[]> runs;
	alignas(64) std::atomic<long> doneChunks{0};
	// Moves whenever a stage is published, the job finishes or stops. Where the method asks for
	// it, a worker with nothing to claim watches it for a while before it sleeps: a dense stage
	// lasts about a millisecond in the middle layers, and waking a sleeping thread costs a good
	// part of that.
	alignas(64) std::atomic<std::uint64_t> generation{0};
	std::atomic<bool> watched{false}; // the last stage published asked to be watched

	// Guards the stage, the chunk counters, the progress units and the worker counts.
	mutable std::mutex mutex;
	std::condition_variable changed;
	bool stageReady = false;
	bool advancing = false;
	bool finished = false;
	long chunks = 0;
	long long stageUnits = 0;
	long long stageBase = 0;
	long long units = 0;
	long long wayBase = 0; // the units done when the current way began
	int stepsGiven = 0;
	int active = 0;
	int returned = 0;
	float value = 0;
};

// Convenience for programs without a looper: runs the job on `settings.workers` std::threads.
float EvaluateExpansion(const float* matrix, int n, float koeffizient, ExpansionSettings settings);
