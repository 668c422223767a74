/*
 * Turns stages of uneven work into n even steps. BeginStage and StageAt only ever raise the units
 * done, and Take hands out the difference between the steps they are worth and those already
 * given.
 */
#include "ProgressSteps.h"

#include <algorithm>
#include <cmath>

ProgressSteps::ProgressSteps(int steps) : n(std::max(steps, 1)) {}

void ProgressSteps::BeginWay()
{
	wayBase = units;
}

void ProgressSteps::BeginStage(double share, long chunksX)
{
	EndStage();
	stageBase = units;
	long long left = kAllUnits - wayBase;
	stageUnits = std::clamp(static_cast<long long>(std::llround(share * static_cast<double>(left))),
	                        0LL, kAllUnits - units);
	chunks = chunksX;
	if (chunks <= 0)
		EndStage();
}

void ProgressSteps::StageAt(long done)
{
	if (chunks <= 0)
		return;
	done = std::clamp(done, 0L, chunks);
	// The product is formed in 128 bits because stageUnits can reach 2^40.
	long long doneUnits =
	    static_cast<long long>((static_cast<__int128>(stageUnits) * done + chunks - 1) / chunks);
	units = std::max(units, stageBase + doneUnits);
}

void ProgressSteps::EndStage()
{
	units = std::max(units, stageBase + stageUnits);
	stageBase = units;
	stageUnits = 0;
	chunks = 0;
}

void ProgressSteps::Finish()
{
	EndStage();
	finished = true;
}

int ProgressSteps::Take()
{
	int target = n;
	// With n = 10, half the units give 5 steps; all of them give 9 until Finish.
	if (!finished)
		target = std::min(static_cast<int>(static_cast<__int128>(units) * n / kAllUnits), n - 1);
	int steps = std::max(0, target - given);
	given += steps;
	return steps;
}

double ProgressSteps::Fraction() const
{
	if (finished)
		return 1;
	// Every stage done is not yet the value.
	return std::min(static_cast<double>(units) / kAllUnits, std::nextafter(1.0, 0.0));
}
