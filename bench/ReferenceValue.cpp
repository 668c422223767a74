// The exact value's cost: time and the memory it holds at its peak for dense matrices of
// 10 … 100 rows and a tridiagonal one of 500, beside the estimate it checks the budget with;
// and the expansion's time alone and with an exact value working beside it, run in turns, so
// that the two figures meet the same load on the machine.
#include <ExactDeterminant.h>
#include <ExpansionJob.h>
#include <ReferenceCalculation.h>

#include <benchmark/benchmark.h>

#include <flint/flint.h>
#include <gmp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Every block FLINT and GMP take goes through these, which count the bytes held and their peak.
// A header in front of each block keeps its size, since FLINT frees without telling it.
std::atomic<long> held{0};
std::atomic<long> peak{0};
constexpr std::size_t kHeader = 16;

void* Counted(std::size_t size)
{
	auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
	if (block == nullptr)
		return nullptr;
	std::memcpy(block, &size, sizeof size);
	long now = held.fetch_add(static_cast<long>(size)) + static_cast<long>(size);
	long seen = peak.load();
	while (now > seen && !peak.compare_exchange_weak(seen, now)) {
	}
	return block + kHeader;
}

void Uncounted(void* pointer)
{
	if (pointer == nullptr)
		return;
	auto* block = static_cast<unsigned char*>(pointer) - kHeader;
	std::size_t size;
	std::memcpy(&size, block, sizeof size);
	held.fetch_sub(static_cast<long>(size));
	std::free(block);
}

void* Recounted(void* pointer, std::size_t size)
{
	void* fresh = Counted(size);
	if (pointer != nullptr && fresh != nullptr) {
		std::size_t old;
		std::memcpy(&old, static_cast<unsigned char*>(pointer) - kHeader, sizeof old);
		std::memcpy(fresh, pointer, std::min(old, size));
		Uncounted(pointer);
	}
	return fresh;
}

void* CountedZeros(std::size_t count, std::size_t size)
{
	void* block = Counted(count * size);
	if (block != nullptr)
		std::memset(block, 0, count * size);
	return block;
}

void* GmpRecounted(void* pointer, std::size_t, std::size_t size)
{
	return Recounted(pointer, size);
}

void GmpUncounted(void* pointer, std::size_t)
{
	Uncounted(pointer);
}

struct CountingAllocators {
	CountingAllocators()
	{
		__flint_set_memory_functions(Counted, CountedZeros, Recounted, Uncounted);
		mp_set_memory_functions(Counted, GmpRecounted, GmpUncounted);
	}
} countingAllocators;

std::vector<float> Dense(int n, unsigned seed)
{
	std::mt19937 random(seed);
	std::uniform_real_distribution<float> entry(-1, 1);
	std::vector<float> matrix(static_cast<std::size_t>(n) * n);
	for (float& value : matrix)
		value = entry(random);
	return matrix;
}

std::vector<float> Tridiagonal(int n, unsigned seed)
{
	std::mt19937 random(seed);
	std::uniform_real_distribution<float> entry(-1, 1);
	std::vector<float> matrix(static_cast<std::size_t>(n) * n, 0.0f);
	for (int r = 0; r < n; r++) {
		for (int c = std::max(0, r - 1); c <= std::min(n - 1, r + 1); c++)
			matrix[c + r * n] = entry(random);
	}
	return matrix;
}

void Measure(benchmark::State& state, const std::vector<float>& matrix, int n)
{
	long worst = 0;
	for (auto _ : state) {
		peak = held.load();
		long base = peak.load();
		ExactDeterminant exact = ExactDeterminant::Compute(matrix.data(), n, 1, ReferenceLimits{});
		benchmark::DoNotOptimize(exact.Sign());
		if (!exact.Known())
			state.SkipWithError(exact.reason.c_str());
		worst = std::max(worst, peak.load() - base);
	}
	state.counters["peak_MB"] = static_cast<double>(worst) / (1 << 20);
	state.counters["estimate_MB"] =
	    static_cast<double>(ExactDeterminant::BytesNeeded(matrix.data(), n)) / (1 << 20);
}

void BM_ExactValueDense(benchmark::State& state)
{
	int n = static_cast<int>(state.range(0));
	Measure(state, Dense(n, 7), n);
}
BENCHMARK(BM_ExactValueDense)->DenseRange(10, 100, 10)->Unit(benchmark::kMillisecond);

void BM_ExactValueTridiagonal(benchmark::State& state)
{
	int n = static_cast<int>(state.range(0));
	Measure(state, Tridiagonal(n, 7), n);
}
BENCHMARK(BM_ExactValueTridiagonal)->Arg(500)->Unit(benchmark::kMillisecond);

// The expansion of a dense 24 × 24 on every processor, in turns alone and with an exact value
// of a large matrix working beside it the whole time, as in the application.
void BM_ExpansionWithExactValueBeside(benchmark::State& state)
{
	const int n = 24;
	std::vector<float> matrix = Dense(n, 3);
	int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
	ExpansionSettings settings;
	settings.workers = processors;
	std::vector<float> heavy = Tridiagonal(500, 5);
	for (int r = 0; r < 500; r++)
		heavy[r + r * 500] = std::ldexp(heavy[r + r * 500], -60);
	ReferenceLimits limits;
	limits.seconds = 1e6;
	double alone = 0, beside = 0;
	bool besideFirst = false;
	auto timed = [&] {
		Clock::time_point start = Clock::now();
		benchmark::DoNotOptimize(EvaluateExpansion(matrix.data(), n, 1, settings));
		return std::chrono::duration<double>(Clock::now() - start).count();
	};
	for (auto _ : state) {
		// Turn about, so that neither figure always comes first.
		besideFirst = !besideFirst;
		if (!besideFirst)
			alone += timed();
		{
			ReferenceCalculation reference(heavy.data(), 500, 1, limits);
			reference.Start();
			beside += timed();
		}
		if (besideFirst)
			alone += timed();
	}
	double runs = static_cast<double>(state.iterations());
	state.counters["alone_ms"] = alone / runs * 1e3;
	state.counters["beside_ms"] = beside / runs * 1e3;
	state.counters["beside_over_alone"] = beside / alone;
	state.counters["processors"] = processors;
}
BENCHMARK(BM_ExpansionWithExactValueBeside)->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace
