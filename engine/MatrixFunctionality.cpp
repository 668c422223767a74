#include "MatrixFunctionality.h"

#include "CalculationClaim.h"
#include "ExpansionChoice.h"
#include "ExpansionJob.h"
#include "MatrixCalculation.h"
#include "MatrixCalculator.h"
#include "ReferenceCalculation.h"
#include "RowsByZeros.h"
#include "ShowProgressWin.h"

#include <Application.h>
#include <KivrelDefs.h>
#include <OS.h>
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
	std::shared_ptr<MatrixCalculation> next = BeginCalculation();
	if (!next)
		return;
	int32 n = matrix_dimension;
	BString title("Progress ");
	title += zentil::StringOutOf(n);
	title += "x";
	title += zentil::StringOutOf(n);
	auto* progress = new ShowProgressWin(400, 100, title.String());
	progress->stat_bar->SetMaxValue(static_cast<float>(n));
	progress->calculation = next;
	next->Claim().ShowsProgressIn(progress);

	CalculationLinks links;
	if (win != nullptr)
		links.mainWindow = BMessenger(nullptr, win);
	links.window = win;
	if (be_app != nullptr)
		links.application = BMessenger(nullptr, be_app);
	links.progressWindow = BMessenger(nullptr, progress);
	// Connected before it shows, so that a close of the window at once still tells the main
	// window; shown before the looper starts, so that no end can ask it to quit while Show runs.
	next->Connect(links);
	progress->Show();
	StartMatrixCalculator(next, links);
}

int MatrixControl::ReorderRowsByZeros()
{
	std::vector<std::pair<int, int>> exchanges =
	    RowExchangesByZeros(float_matrix, matrix_dimension);
	for (auto [found, i] : exchanges)
		SwitchRows(found, i);
	return static_cast<int>(exchanges.size());
}

std::shared_ptr<MatrixCalculation> MatrixControl::BeginCalculation(uint32 cpus)
{
	std::unique_ptr<CalculationClaim> claim = CalculationClaim::Take(this);
	if (!claim)
		return nullptr;
	// An earlier calculation of this grid may still have stopped workers on their way out.
	AbandonCalculation();
	// The reordered rows and coefficient are what the calculation shows the value of.
	if (ReorderRowsByZeros() > 0)
		Invalidate();
	ResetResult();
	if (cpus == 0) {
		system_info info;
		get_system_info(&info);
		cpus = info.cpu_count;
	}
	ExpansionSettings settings;
	settings.workers = static_cast<int>(cpus < 1 ? 1 : cpus);
	if (settings.workers > matrix_dimension)
		settings.workers = matrix_dimension;
	settings.literal = LiteralExpansionChosen();
	// The exact value's memory comes out of the budget, so that both together stay within it.
	std::size_t budget = ExpansionJob::DefaultMemoryBudget();
	std::size_t share = ReferenceCalculation::BudgetShare(float_matrix, matrix_dimension, budget);
	settings.memoryBudget = budget - share;
	auto job =
	    std::make_shared<ExpansionJob>(float_matrix, matrix_dimension, Koeffizient, settings);
	calculation = std::make_shared<MatrixCalculation>(std::move(claim), this, std::move(job));
	auto reference =
	    std::make_shared<ReferenceCalculation>(float_matrix, matrix_dimension, Koeffizient,
	                                           ReferenceCalculation::LimitsWithin(share, budget));
	if (!reference->Start())
		reference->EndWithoutThread();
	calculation->Accompany(std::move(reference));
	return calculation;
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
