#pragma once

// Stages of independent chunks, one stage after the other, shared out over a fixed number of
// workers. A worker asks for its next task: a chunk of the current stage, the preparing of the
// next stage (one worker at a time, while no chunk runs), or the end. It knows nothing of what
// the chunks compute.
//
// Each worker takes the chunks of its own run of consecutive ones, so that more of what it reads
// it wrote itself a stage before (a line from another processor's cache is slow); one with
// nothing left takes from the end of the longest run left. Chunks are claimed and counted without
// a lock: with every worker ending a chunk every few tens of microseconds, waiting for one cost
// several percent. The worker that counts a stage's last chunk prepares the next one at once.
//
// A worker with nothing to claim watches for the next stage, where the stage asks for it, only as
// long as the others keep finishing chunks, and for 2 ms at most, giving its processor to any
// thread waiting for it every few microseconds; then it sleeps until a stage is published. So a
// worker that lost its processor in the middle of its chunk does not have the others spin beside
// it, taking processors that it may be waiting for.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class StageScheduler {
public:
	explicit StageScheduler(int workers);
	StageScheduler(const StageScheduler&) = delete;
	StageScheduler& operator=(const StageScheduler&) = delete;

	struct Task {
		enum class Kind { chunk, prepare, end };
		Kind kind = Kind::end;
		long chunk = -1; // a chunk: which one of its stage
		long chunks = 0; // a chunk: how many its stage has
	};

	// Worker `index`'s next task (0 <= index < workers). A `prepare` ends with Publish, Again,
	// Retry or Finish. With nothing to do the worker waits until a stage is published, the work
	// is finished or stopped.
	Task Next(int index);
	// Counts a chunk that ran; returns how many of its stage are done. The worker that counts the
	// last one is the one whose next task prepares the next stage.
	long Done(const Task& chunk);
	// How many chunks of the current stage are done; all of them from its last chunk's count until
	// the next stage is published.
	long DoneChunks() const { return doneChunks.load(); }

	// The stage prepared has `chunks` chunks (none: prepare again). With `watched` a worker with
	// nothing to claim watches for the next stage for a while before it sleeps.
	void Publish(long chunks, bool watched);
	// Nothing to publish yet: the preparing worker prepares again.
	void Again();
	// Nothing can be prepared now: the preparing worker tries again after a rest.
	void Retry();
	// The work is done: every worker's next task is the end.
	void Finish();
	// Any thread: every worker ends as soon as its chunk or preparation heeds `Stopping()`.
	void Stop();
	bool Stopped() const { return stop.load(); }
	const std::atomic<bool>& Stopping() const { return stop; }

private:
	long Claim(int index);
	// Waits until the generation differs from `seen`.
	void Await(std::uint32_t seen);
	bool Watch(std::uint32_t seen);
	void Sleep(std::uint32_t seen, std::chrono::milliseconds limit);
	// Wakes sleeping workers, as many as `wanted` at most.
	void Wake(long wanted);

	const int workers;
	struct alignas(64) RunSlot {
		std::atomic<std::uint64_t> run{0}; // the next chunk and the end, in one word
	};
	std::unique_ptr<RunSlot[]> runs;
	alignas(64) std::atomic<long> doneChunks{0};
	std::atomic<long> chunks{0}; // of the current stage
	std::atomic<bool> watched{false};
	// Moves whenever a stage is published, the work is finished or stopped.
	alignas(64) std::atomic<std::uint32_t> generation{0};
	std::atomic<bool> prepareDue{true}; // a worker may take the preparing of the next stage
	std::atomic<bool> finished{false};
	std::atomic<bool> stop{false};
	std::atomic<bool> rest{false}; // the preparing worker rests before it tries again

	// Sleepers wait on the condition with the mutex; a publisher takes the mutex only when the
	// count says that somebody sleeps.
	std::atomic<int> sleepers{0};
	std::mutex mutex;
	std::condition_variable changed;
};
