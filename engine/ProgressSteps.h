#pragma once

// A job's progress as n whole steps that follow its work, so that a bar moves evenly. The work
// is counted in fixed-point units: each stage is a share of the work its way had left when it
// began (a way that takes over from one that gave up has what that one left), and its chunks
// done count for their part of it, rounded up. The steps are the units' whole n-ths; the last one
// is held back until the value is known. Not thread-safe: the job guards it.

class ProgressSteps {
public:
	// All of the work.
	static constexpr long long kAllUnits = 1LL << 40;

	explicit ProgressSteps(int steps);
	// A way begins: the shares of its stages are parts of the work left now.
	void BeginWay();
	// A stage of `share` of its way's work in `chunks` chunks; one of no chunks is done already.
	void BeginStage(double share, long chunks);
	// `done` of the current stage's chunks are done; never less than before.
	void StageAt(long done);
	// The current stage, if any, is done.
	void EndStage();
	// The value is known: all of the work is done.
	void Finish();

	// The steps earned since the last call; over all calls exactly n once finished.
	int Take();
	// 0 … 1 of all the work; 1 only once finished.
	double Fraction() const;

private:
	int n;
	long long units = 0;     // done of kAllUnits
	long long wayBase = 0;   // done when the current way began
	long long stageBase = 0; // done when the current stage began
	long long stageUnits = 0;
	long chunks = 0; // of the current stage; 0 when none runs
	int given = 0;
	bool finished = false;
};
