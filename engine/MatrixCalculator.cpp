#include "MatrixCalculator.h"

#include "MatrixCalculation.h"

#include <KivrelDefs.h>
#include <Message.h>
#include <OS.h>
#include <alLooper.h>

namespace {

const int32 kCalculatorPriority = B_LOW_PRIORITY;

// The looper's Parent holds its own reference to the calculation, so that answers still queued
// after the grid has gone find the calculation.
using CalculationHolder = std::shared_ptr<MatrixCalculation>;

} // namespace

void MasterMatrixReceiver(BMessage* m, alHandler* thisone)
{
	auto* looper = reinterpret_cast<alLooper*>(thisone->Parent);
	auto* holder = reinterpret_cast<CalculationHolder*>(looper->Parent);
	if (holder == nullptr)
		return;
	switch (m->what) {
	case CONST_CalcStartWorkers:
		(*holder)->StartWorkers();
		break;
	case CONST_CalcAnswer:
		(*holder)->WorkerReturned();
		break;
	case CONST_CalcOver:
		looper->Parent = nullptr;
		delete holder;
		looper->Quit();
		break;
	default:
		break;
	}
}

BMessenger StartMatrixCalculator(const std::shared_ptr<MatrixCalculation>& calculation,
                                 CalculationLinks links)
{
	auto* looper =
	    new alLooper(MasterMatrixReceiver, "Master Matrix Calculator", kCalculatorPriority);
	looper->Parent = reinterpret_cast<char*>(new CalculationHolder(calculation));
	BMessenger calculator(nullptr, looper);
	links.looper = calculator;
	calculation->Connect(links);
	looper->Run();
	// From here on the looper may end at any moment and is reached through its messenger only.
	calculator.SendMessage(CONST_CalcStartWorkers);
	// A calculation that ended before it was connected could not tell this looper to quit; a
	// second message 2 finds nothing left to do.
	if (calculation->HasEnded())
		calculator.SendMessage(CONST_CalcOver);
	return calculator;
}
