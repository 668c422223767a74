#include "MatrixCalculator.h"

#include "MatrixCalculation.h"
#include "MatrixFunctionality.h"
#include "MessengerLinks.h"

#include <KivrelDefs.h>
#include <Message.h>
#include <OS.h>
#include <alLooper.h>

#include <memory>

namespace {

const int32 kCalculatorPriority = B_LOW_PRIORITY;

// The looper's Parent holds its own reference to the calculation, so that answers still queued
// after the grid has gone find the calculation, not the grid.
using CalculationHolder = std::shared_ptr<MatrixCalculation>;

}  // namespace

void MasterMatrixReceiver(BMessage* m, alHandler* thisone)
{
	auto* looper = reinterpret_cast<alLooper*>(thisone->Parent);
	auto* holder = reinterpret_cast<CalculationHolder*>(looper->Parent);
	if (holder == nullptr)
		return;
	MatrixCalculation& calculation = **holder;
	switch (m->what) {
		case CONST_CalcStartWorkers: {
			system_info info;
			get_system_info(&info);
			calculation.StartWorkers(info.cpu_count);
			break;
		}
		case CONST_CalcAnswer:
			calculation.CountAnswer();
			break;
		case CONST_CalcOver:
			calculation.ReleaseRunning();
			looper->Parent = nullptr;
			delete holder;
			looper->Quit();
			break;
		default:
			break;
	}
}

alLooper* StartMatrixCalculator(MatrixControl* grid, BLooper* progressWindow)
{
	auto owned = std::make_unique<MessengerLinks>();
	MessengerLinks* links = owned.get();
	std::shared_ptr<MatrixCalculation> calculation = grid->BeginCalculation(std::move(owned));
	if (!calculation)
		return nullptr;
	auto* looper = new alLooper(MasterMatrixReceiver, "Master Matrix Calculator",
		kCalculatorPriority);
	links->SetTargets(calculation.get(), looper, progressWindow);
	looper->Parent = reinterpret_cast<char*>(new CalculationHolder(calculation));
	looper->Run();
	looper->PostMessage(CONST_CalcStartWorkers);
	return looper;
}
