/*
 * Counts each reported step in one process-wide atomic counter, then hands it to its calculation
 * if there is one.
 */
#include "ProgressRoute.h"

#include "MatrixCalculation.h"

#include <atomic>

namespace {

std::atomic<int64> stepsPosted{0};

} // namespace

void PostProgressStep(MatrixCalculation* calculation, BMessage* step)
{
	stepsPosted.fetch_add(1, std::memory_order_relaxed);
	if (calculation != nullptr)
		calculation->PostProgressStep(step);
}

int64 ProgressStepsPosted()
{
	return stepsPosted.load(std::memory_order_relaxed);
}
