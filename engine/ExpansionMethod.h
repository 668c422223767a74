#pragma once

// One way of computing the expansion, cut into stages of independent chunks. The job runs the
// chunks of a stage on whichever workers call it and moves to the next stage when all are done.

#include <atomic>

struct ExpansionStage {
	long chunks = 0;
	double share = 0; // this stage's part of all the work, for the progress bar
	// Workers with nothing left to claim watch for the next stage for a while instead of
	// sleeping: worth it where stages of work for every worker follow each other closely, a
	// loss where they are small, as the cores would only take each other's data.
	bool watched = false;
};

class ExpansionMethod {
public:
	virtual ~ExpansionMethod() = default;
	// Prepares the next stage on one worker while the others wait; false when the value is
	// ready. Heeds stop: a stopped preparation may return anything.
	virtual bool NextStage(ExpansionStage* stage, const std::atomic<bool>& stop) = 0;
	// One chunk of the current stage; chunks of a stage run concurrently. Returns early on stop.
	virtual void RunChunk(long chunk, const std::atomic<bool>& stop) = 0;
	virtual float Value() const = 0;
	// True when the method stopped short for want of memory: the job then takes another way.
	virtual bool GaveUp() const { return false; }
};
