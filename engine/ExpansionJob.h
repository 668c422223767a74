#pragma once

// Koeffizient × det of a square matrix with the value of the literal first-row expansion, bit for
// bit, shared out over any number of workers. The minors are computed once each, keyed by the set
// of columns still in play, within a memory budget.

#include <cstddef>
#include <functional>
#include <memory>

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
	// Which way the value is being computed, for kivrel-det, benchmarks and tests: "literal",
	// "dense layers", "dense layers by column families", "dense layers by first-row minors",
	// "reachable layers" or "cached recursion"; once the job is complete, the way that gave the
	// value.
	const char* MethodName() const;

private:
	// The way chosen, its method, the stages, the progress: ExpansionJob.cpp.
	struct State;
	std::unique_ptr<State> state;
};

// Convenience for programs without a looper: runs the job on `settings.workers` std::threads.
float EvaluateExpansion(const float* matrix, int n, float koeffizient, ExpansionSettings settings);
