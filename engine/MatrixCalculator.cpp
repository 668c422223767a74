#include "MatrixCalculator.h"

#include "MatrixCalculation.h"

#include <KivrelDefs.h>
#include <Message.h>
#include <OS.h>
#include <alLooper.h>

#include <utility>

namespace {

const int32 kCalculatorPriority = B_LOW_PRIORITY;

// The looper holds its own reference to the calculation, so that answers still queued after the
// grid has gone find the calculation.
class CalculatorLooper : public alLooper {
public:
	explicit CalculatorLooper(std::shared_ptr<MatrixCalculation> calculationX)
	    : alLooper(MasterMatrixReceiver, "Master Matrix Calculator", kCalculatorPriority),
	      calculation(std::move(calculationX))
	{
	}

	std::shared_ptr<MatrixCalculation> calculation;
};

} // namespace

// The handler runs on its looper's thread, which names the looper with its type.
void MasterMatrixReceiver(BMessage* m, alHandler*)
{
	auto* looper = dynamic_cast<CalculatorLooper*>(BLooper::LooperForThread(find_thread(nullptr)));
	if (looper == nullptr || !looper->calculation)
		return;
	switch (m->what) {
	case CONST_CalcStartWorkers:
		looper->calculation->StartWorkers();
		break;
	case CONST_CalcAnswer:
		looper->calculation->WorkerReturned();
		break;
	case CONST_CalcOver:
		looper->calculation.reset();
		looper->Quit();
		break;
	default:
		break;
	}
}

BMessenger StartMatrixCalculator(const std::shared_ptr<MatrixCalculation>& calculation,
                                 CalculationLinks links)
{
	auto* looper = new CalculatorLooper(calculation);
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
