#include "MatrixFunctionality.h"

#include "MatrixCalculation.h"
#include "MatrixCalculator.h"
#include "ShowProgressWin.h"

#include <KivrelDefs.h>
#include <StatusBar.h>
#include <alLooper.h>
#include <zentil.h>

#include <utility>
#include <vector>

std::mutex MatrixControl::ResultLock;

MatrixControl::~MatrixControl()
{
	AbandonCalculation();
	delete[] float_matrix;
	delete edit;
}

void MatrixControl::SwitchRows(int source, int target)
{
	AbandonCalculation();
	int32 n = matrix_dimension;
	for (int32 c = 0; c < n; c++)
		std::swap(float_matrix[c + source * n], float_matrix[c + target * n]);
	Koeffizient = -Koeffizient;
	ReloadBuffer();
}

void MatrixControl::SwitchColumns(int source, int target)
{
	AbandonCalculation();
	int32 n = matrix_dimension;
	for (int32 r = 0; r < n; r++)
		std::swap(float_matrix[source + r * n], float_matrix[target + r * n]);
	Koeffizient = -Koeffizient;
	ReloadBuffer();
}

void MatrixControl::Run(alNormalWindow* win)
{
	if (oneisrunning)
		return;
	int32 n = matrix_dimension;
	BString title("Progress ");
	title += zentil::StringOutOf(n);
	title += "x";
	title += zentil::StringOutOf(n);
	auto* progress = new ShowProgressWin(400, 100, title.String());
	progress->stat_bar->SetMaxValue(static_cast<float>(n));
	alLooper* looper = StartMatrixCalculator(this, progress);
	if (looper == nullptr) {
		// Never shown and not connected, so its end tells nobody anything.
		if (progress->Lock())
			progress->Quit();
		return;
	}
	progress->Connect(win, looper);
	progress->calculation = calculation;
	theone = progress;
	progress->Show();
}

int MatrixControl::ReorderRowsByZeros()
{
	int32 n = matrix_dimension;
	std::vector<int> counted_zeros(n, 0);
	for (int32 r = 0; r < n; r++)
		for (int32 c = 0; c < n; c++)
			if (GetAtPosition(c, r) == 0)
				counted_zeros[r]++;

	int exchanges = 0;
	for (int32 i = 0; i < n; i++) {
		int found = -1;
		int most = 0;
		for (int32 r = i; r < n; r++) {
			if (counted_zeros[r] > most) {
				most = counted_zeros[r];
				found = r;
			}
		}
		if (found > i) {
			SwitchRows(found, i);
			std::swap(counted_zeros[found], counted_zeros[i]);
			exchanges++;
		}
	}
	return exchanges;
}

std::shared_ptr<MatrixCalculation> MatrixControl::BeginCalculation(
	std::unique_ptr<CalculationLinks> links)
{
	auto next = std::make_shared<MatrixCalculation>(this, std::move(links));
	if (!next->ClaimRunning())
		return nullptr;
	// An earlier calculation of this grid may still have stopped workers on their way out.
	AbandonCalculation();
	ReorderRowsByZeros();
	MasterMatrix = this;
	ResetResult();
	calculation = next;
	return next;
}

void MatrixControl::AbandonCalculation()
{
	std::shared_ptr<MatrixCalculation> running = std::move(calculation);
	calculation = nullptr;
	if (!running)
		return;
	running->Abandon();
	running->WaitForWorkers();
}

void MatrixControl::AddAnswer(float partial)
{
	std::lock_guard<std::mutex> guard(ResultLock);
	MatrixResult = MatrixResult + partial;
	answers++;
}

void MatrixControl::SetLoadedThreads(int count)
{
	std::lock_guard<std::mutex> guard(ResultLock);
	loaded_threads = count;
}

bool MatrixControl::CompleteResult(float* result) const
{
	std::lock_guard<std::mutex> guard(ResultLock);
	// With no worker planned, nothing was calculated: a window closed before the workers started.
	if (loaded_threads == 0 || answers != loaded_threads)
		return false;
	*result = MatrixResult;
	return true;
}

void MatrixControl::ResetResult()
{
	std::lock_guard<std::mutex> guard(ResultLock);
	loaded_threads = 0;
	answers = 0;
	MatrixResult = 0;
}
