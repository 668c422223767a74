// Time of the recursive expansion of a dense n x n matrix, on one worker and on one worker per
// processor over slices of the first row, as a calculation runs it.
#include <Determinante.h>
#include <MatrixCalculation.h>
#include <MatrixFunctionality.h>
#include <OS.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// No zero anywhere, so nothing is pruned and the row order stays as it is.
std::unique_ptr<MatrixControl> DenseGrid(int n)
{
	auto grid = std::make_unique<MatrixControl>(n, 70);
	for (int i = 0; i < n * n; i++)
		grid->float_matrix[i] = static_cast<float>(1 + (i * 7) % 5) * 0.25f;
	return grid;
}

void OneWorker(benchmark::State& state)
{
	int n = static_cast<int>(state.range(0));
	auto grid = DenseGrid(n);
	for (auto _ : state) {
		auto* root = new Determinante(n);
		root->Matrix = grid->float_matrix;
		root->Koeffizient = grid->Koeffizient;
		benchmark::DoNotOptimize(root->CalculateDeterminante());
	}
}

void AllProcessors(benchmark::State& state)
{
	int n = static_cast<int>(state.range(0));
	system_info info;
	get_system_info(&info);
	auto grid = DenseGrid(n);
	for (auto _ : state) {
		// Without links: nothing is posted, and the looper's part is done here.
		std::shared_ptr<MatrixCalculation> calculation = grid->BeginCalculation(info.cpu_count);
		if (!calculation) {
			state.SkipWithError("another calculation holds the process");
			return;
		}
		state.counters["workers"] = calculation->StartWorkers();
		calculation->WaitForWorkers();
		calculation->WorkerReturned();
		float result = 0;
		benchmark::DoNotOptimize(grid->CompleteResult(&result));
		grid->AbandonCalculation();
	}
}

}  // namespace

BENCHMARK(OneWorker)->DenseRange(8, 12)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(AllProcessors)->DenseRange(8, 12)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
