/*
 * Keeps a square matrix as one flat row-by-row array, changes it in undoable steps and runs the
 * calculation of its value. Edits sit inside a Change, which hands the states before and after to
 * the history; Undo and Redo write a state back without one, so they add no step. Code here that
 * writes the matrix first calls AbandonCalculation, which waits for the workers. BeginCalculation
 * claims, reorders and builds the jobs, Run adds the progress window and the looper, and
 * CalculationEnded later takes the result from the done message.
 */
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
#include <Message.h>
#include <OS.h>
#include <StatusBar.h>
#include <alLooper.h>
#include <zentil.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

uint64 MatrixControl::NewIdentity()
{
	// Atomic, so that grids made on different threads still get different numbers. The first one
	// is 1; 0 names no grid.
	static std::atomic<uint64> last{0};
	return ++last;
}

MatrixControl::~MatrixControl()
{
	AbandonCalculation();
	delete[] float_matrix;
	delete edit;
}

MatrixControl::Change::Change(MatrixControl* grid) : grid(grid)
{
	// Only the outermost Change takes the snapshot. A reordering with three exchanges goes from
	// depth 1 to 2 and back three times, yet records a single step.
	if (grid->changeDepth++ == 0)
		grid->changeStart = grid->State();
}

MatrixControl::Change::~Change()
{
	if (--grid->changeDepth > 0)
		return;
	grid->history->Record(grid->changeStart, grid->State());
	// Empties the snapshot, so that no copy of n² entries is held between changes.
	grid->changeStart = MatrixState();
}

MatrixState MatrixControl::State() const
{
	MatrixState state;
	state.dimension = matrix_dimension;
	state.coefficient = Koeffizient;
	state.entries.assign(float_matrix, float_matrix + matrix_dimension * matrix_dimension);
	return state;
}

void MatrixControl::ApplyState(const MatrixState& state)
{
	// The state must hold exactly n² entries, since the copy below does not check its target's
	// size.
	AbandonCalculation();
	int32 n = state.dimension;
	if (n != matrix_dimension) {
		// Allocated before the old array is freed, so that a failed allocation leaves the grid
		// with its matrix.
		auto* elements = new float[n * n];
		float* old = float_matrix;
		float_matrix = elements;
		matrix_dimension = n;
		delete[] old;
		// The cursor indexes the array directly, so it must stay inside: column 4 becomes 2 in a 3
		// × 3 matrix.
		if (posx >= n)
			posx = n - 1;
		if (posy >= n)
			posy = n - 1;
		BRect bounds = Bounds();
		UpdateRanges(bounds.Width(), bounds.Height());
		CheckBars();
	}
	std::copy(state.entries.begin(), state.entries.end(), float_matrix);
	Koeffizient = state.coefficient;
	// Comes after the entries and the coefficient, because it reads the one under the cursor.
	ReloadBuffer();
	Invalidate();
}

bool MatrixControl::Undo()
{
	// Goes in holding the current matrix; what it holds after a success is applied.
	MatrixState state = State();
	if (!history->Undo(&state))
		return false;
	ApplyState(state);
	return true;
}

bool MatrixControl::Redo()
{
	MatrixState state = State();
	if (!history->Redo(&state))
		return false;
	ApplyState(state);
	return true;
}

std::unique_ptr<MatrixHistory> MatrixControl::TakeHistory()
{
	std::unique_ptr<MatrixHistory> taken = std::move(history);
	// The history is dereferenced without a null check by Revision and Change, so an empty one
	// takes its place.
	history = std::make_unique<MatrixHistory>();
	return taken;
}

void MatrixControl::ContinueHistory(std::unique_ptr<MatrixHistory> earlier,
                                    const MatrixState& before)
{
	if (!earlier)
		return;
	history = std::move(earlier);
	history->Record(before, State());
}

void MatrixControl::SwitchRows(int source, int target)
{
	Change change(this);
	AbandonCalculation();
	int32 n = matrix_dimension;
	// Rows lie n entries apart: exchanging rows 0 and 2 of a 3 × 3 matrix swaps indices 0, 1, 2
	// with 6, 7, 8.
	for (int32 c = 0; c < n; c++)
		std::swap(float_matrix[c + source * n], float_matrix[c + target * n]);
	Koeffizient = -Koeffizient;
	// The cursor keeps its position, so the cell under it may now hold another value.
	ReloadBuffer();
}

void MatrixControl::SwitchColumns(int source, int target)
{
	Change change(this);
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
	// Kept above its main window, so that a click there never hides it.
	progress->SetOwner(win);
	progress->stat_bar->SetMaxValue(static_cast<float>(n));
	progress->calculation = next;
	BMessenger progressMessenger(nullptr, progress);
	next->Claim().ShowsProgressIn(progress, progressMessenger);

	CalculationLinks links;
	if (win != nullptr)
		links.mainWindow = BMessenger(nullptr, win);
	if (be_app != nullptr)
		links.application = BMessenger(nullptr, be_app);
	links.progressWindow = progressMessenger;
	// Connected before it shows, so that a close of the window at once still tells the main
	// window; shown before the looper starts, so that no end can ask it to quit while Show runs.
	next->Connect(links);
	progress->Show();
	// Connects the calculation a second time, now with the looper among its links.
	StartMatrixCalculator(next, links);
}

int MatrixControl::ReorderRowsByZeros()
{
	Change change(this);
	// The list is finished before any row moves and is applied in its order, since exchanges that
	// share a row do not commute. An odd count leaves the coefficient negated, an even one
	// restores it.
	std::vector<std::pair<int, int>> exchanges =
	    RowExchangesByZeros(float_matrix, matrix_dimension);
	for (auto [found, i] : exchanges)
		SwitchRows(found, i);
	return static_cast<int>(exchanges.size());
}

std::shared_ptr<MatrixCalculation> MatrixControl::BeginCalculation(uint32 cpus)
{
	// Taken before anything is touched, so that a refusal leaves matrix, history and result as
	// they were.
	std::unique_ptr<CalculationClaim> claim = CalculationClaim::Take(this);
	if (!claim)
		return nullptr;
	// An earlier calculation of this grid may still have stopped workers on their way out.
	AbandonCalculation();
	// The reordered rows and coefficient are what the calculation shows the value of.
	if (ReorderRowsByZeros() > 0)
		Invalidate();
	// Until the done message arrives, zero planned workers make CompleteResult return false.
	ResetResult();
	if (cpus == 0) {
		system_info info;
		get_system_info(&info);
		cpus = info.cpu_count;
	}
	ExpansionSettings settings;
	// At least one worker and at most one per row: 8 processors give 3 workers for a 3 × 3 matrix.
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
	calculation = std::make_shared<MatrixCalculation>(std::move(claim), std::move(job));
	// Kept apart from the pointer, which AbandonCalculation clears, so that a done message
	// arriving afterwards is still recognised.
	lastCalculation = calculation->Id();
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
	// The member is empty before the wait begins, while this local reference keeps the calculation
	// alive until its workers have left.
	std::shared_ptr<MatrixCalculation> running = std::move(calculation);
	calculation = nullptr;
	if (!running)
		return;
	running->Abandon();
	running->WaitForWorkers();
}

bool MatrixControl::CalculationEnded(const BMessage* done)
{
	// Ids start out as 0 in a grid that has begun nothing, so 0 is refused outright; the id of an
	// earlier calculation is refused too.
	uint64 id = 0;
	if (done == nullptr || done->what != CONST_EXECDone ||
	    done->FindUInt64("calculation", &id) != B_OK || id == 0 || id != lastCalculation)
		return false;
	bool complete = false;
	float value = 0;
	int32 planned = 0;
	int32 answered = 0;
	done->FindBool("complete", &complete);
	done->FindInt32("loaded_threads", &planned);
	done->FindInt32("answers", &answered);
	complete = complete && done->FindFloat("result", &value) == B_OK;
	// CompleteResult compares this pair. Four planned and four answered without a value are stored
	// as 4 and 3, which reads as incomplete.
	loaded_threads = planned;
	// An end without the value never reads as complete, however many workers had answered.
	answers = complete ? answered : std::min(answered, std::max(planned - 1, 0));
	MatrixResult = complete ? value : 0;
	return true;
}

bool MatrixControl::CompleteResult(float* result) const
{
	// With no worker planned, nothing was calculated: a window closed before the workers started.
	if (loaded_threads == 0 || answers != loaded_threads)
		return false;
	*result = MatrixResult;
	return true;
}

void MatrixControl::ResetResult()
{
	loaded_threads = 0;
	answers = 0;
	MatrixResult = 0;
}
