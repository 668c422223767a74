// The literal expansion and the expansion job side by side: dense matrices on one worker with
// the ratio of the two, the job alone on dense matrices on one worker and on all, all the workers
// crowded on a few processors, and banded matrices after the row reordering that a calculation
// applies. Each case reports the memory it took at its peak, sampled while it ran. The first and
// the last figures say how many processors the run really had.
#include <DenseLanes.h>
#include <DenseLayers.h>
#include <Determinante.h>
#include <ExpansionJob.h>
#include <MatrixFunctionality.h>
#include <RowsByZeros.h>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int Processors()
{
	unsigned count = std::thread::hardware_concurrency();
	return count == 0 ? 1 : static_cast<int>(count);
}

// Bytes this process has taken from the allocator and not given back. The resident size
// would miss a run whose memory the allocator kept from the run before.
long AllocatedBytes()
{
	struct mallinfo2 info = mallinfo2();
	return static_cast<long>(info.uordblks + info.hblkhd);
}

// Samples the allocated bytes while something runs; the peak above what it was at the start.
class PeakMemory {
public:
	PeakMemory() : base(AllocatedBytes()), peak(base)
	{
		sampler = std::thread([this] {
			while (!done.load()) {
				long now = AllocatedBytes();
				if (now > peak.load())
					peak.store(now);
				std::this_thread::sleep_for(std::chrono::milliseconds(1));
			}
		});
	}
	~PeakMemory() { Finish(); }
	double Megabytes()
	{
		Finish();
		long now = AllocatedBytes();
		if (now > peak.load())
			peak.store(now);
		return static_cast<double>(peak.load() - base) / (1 << 20);
	}

private:
	void Finish()
	{
		done.store(true);
		if (sampler.joinable())
			sampler.join();
	}
	long base;
	std::atomic<long> peak;
	std::atomic<bool> done{false};
	std::thread sampler;
};

// A loop on registers only: its time on one thread against its time on every processor at
// once tells how many processors this run really had. On a shared virtual machine the other
// tenants can take a third of them, and the 15-worker figures below then mean little.
long RegisterLoop()
{
	long a = 1, b = 2, c = 3, d = 4;
	for (long i = 0; i < 200000000; i++) {
		a += i;
		b ^= a;
		c += b;
		d ^= c;
		benchmark::DoNotOptimize(d);
	}
	return a + b + c + d;
}

double RegisterLoopSeconds(int threads)
{
	auto start = Clock::now();
	std::vector<std::thread> running;
	for (int i = 0; i < threads; i++)
		running.emplace_back([] { benchmark::DoNotOptimize(RegisterLoop()); });
	for (std::thread& thread : running)
		thread.join();
	return std::chrono::duration<double>(Clock::now() - start).count();
}

void FreeProcessors(benchmark::State& state)
{
	int all = Processors();
	for (auto _ : state) {
		double one = RegisterLoopSeconds(1);
		double every = RegisterLoopSeconds(all);
		state.SetIterationTime(every);
		state.counters["free_processors"] = all * one / every;
		state.counters["processors"] = all;
	}
	state.SetLabel(state.range(0) == 0 ? "before the cases" : "after them");
}

// No zero anywhere, so nothing is pruned and the row order stays as it is.
std::vector<float> Dense(int n)
{
	std::mt19937 random(n);
	std::uniform_real_distribution<float> uniform(0.5f, 1.5f);
	std::vector<float> m(static_cast<std::size_t>(n) * n);
	for (float& element : m)
		element = uniform(random);
	return m;
}

struct Reordered {
	std::vector<float> elements;
	float koeffizient;
};

// A band of half-width `half` around the diagonal, rows reordered by zeros as a calculation
// does before it starts.
Reordered Banded(int n, int half)
{
	MatrixControl grid(n, 70);
	std::mt19937 random(n * 10 + half);
	std::uniform_real_distribution<float> uniform(0.5f, 1.5f);
	for (int r = 0; r < n; r++)
		for (int c = 0; c < n; c++)
			grid.float_matrix[c + r * n] = std::abs(r - c) <= half ? uniform(random) : 0.0f;
	grid.Koeffizient = 1;
	grid.ReorderRowsByZeros();
	return {std::vector<float>(grid.float_matrix, grid.float_matrix + n * n), grid.Koeffizient};
}

// Processor time of the whole process so far, over all its threads.
double ProcessorSeconds()
{
	timespec now{};
	clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
	return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double LiteralSeconds(const std::vector<float>& m, int n)
{
	auto start = Clock::now();
	auto* root = new Determinante(n);
	root->Matrix = m.data();
	benchmark::DoNotOptimize(root->CalculateDeterminante());
	return std::chrono::duration<double>(Clock::now() - start).count();
}

// One job on `workers` threads, as the driver runs it. The clock starts once every thread
// exists, so that what is measured is the job and not the making of threads.
double JobSeconds(const std::vector<float>& m, int n, float koeffizient, int workers,
                  std::string* way = nullptr, std::size_t budget = 0)
{
	std::atomic<bool> go{false};
	std::atomic<int> ready{0};
	ExpansionJob job(m.data(), n, koeffizient, {workers, false, budget});
	std::vector<std::thread> threads;
	for (int i = 1; i < workers; i++)
		threads.emplace_back([&job, &go, &ready, i] {
			ready++;
			while (!go.load())
				std::this_thread::yield();
			job.Work(i, nullptr);
		});
	while (ready.load() < workers - 1)
		std::this_thread::yield();
	auto start = Clock::now();
	go.store(true);
	job.Work(0, nullptr);
	for (std::thread& thread : threads)
		thread.join();
	benchmark::DoNotOptimize(job.Value());
	double seconds = std::chrono::duration<double>(Clock::now() - start).count();
	if (way != nullptr)
		*way = job.MethodName();
	return seconds;
}

void LiteralAndFast(benchmark::State& state)
{
	int n = static_cast<int>(state.range(0));
	std::vector<float> m = Dense(n);
	for (auto _ : state) {
		double literal = LiteralSeconds(m, n);
		// The best of a few runs: the first one also pays for faulting its memory in.
		double fast = JobSeconds(m, n, 1, 1);
		for (int again = 0; again < 4; again++)
			fast = std::min(fast, JobSeconds(m, n, 1, 1));
		state.SetIterationTime(fast);
		state.counters["literal_ms"] = literal * 1e3;
		state.counters["fast_ms"] = fast * 1e3;
		state.counters["ratio"] = literal / fast;
	}
}

std::map<int, double> oneWorkerSeconds;

double Median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	std::size_t middle = values.size() / 2;
	return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// What every processor at once moves to and from memory in a stream of two reads and a write,
// in bytes a second: the best of three passes over arrays far larger than the caches.
double StreamBytesPerSecond(int threads)
{
	const std::size_t kEntries = std::size_t(16) << 20;
	std::vector<std::vector<float>> from(threads), to(threads);
	for (int t = 0; t < threads; t++) {
		from[t].assign(kEntries, 1.0f);
		to[t].assign(kEntries, 2.0f);
	}
	double best = 0;
	for (int pass = 0; pass < 3; pass++) {
		auto start = Clock::now();
		std::vector<std::thread> running;
		for (int t = 0; t < threads; t++)
			running.emplace_back([&, t] {
				float* x = from[t].data();
				float* y = to[t].data();
				for (std::size_t i = 0; i < kEntries; i++)
					y[i] = x[i] * 0.5f + y[i];
				benchmark::DoNotOptimize(y[kEntries / 2]);
			});
		for (std::thread& thread : running)
			thread.join();
		double seconds = std::chrono::duration<double>(Clock::now() - start).count();
		best = std::max(best, 3.0 * sizeof(float) * kEntries * threads / seconds);
	}
	return best;
}

// The bytes that dense layers of order n move between memory and the processors at least,
// where no layer fits in the caches: each set's entry written (and read first by the
// processor), its own entry read where it holds the last column, and every minor that it
// reads in a straight line rather than near its block (DenseLanes.h).
double DenseLayerBytes(int n)
{
	auto choose = [](int a, int b) {
		double c = 1;
		for (int i = 1; i <= b; i++)
			c = c * (a - b + i) / i;
		return c;
	};
	double entries = 0;
	for (int k = 1; k < n; k++) {
		double without = choose(n - 1, k), with = choose(n - 1, k - 1);
		entries += 2 * without + 3 * with;
		entries += without * std::max(0, k - dense_lanes::kLookedUp);
		entries += with * std::max(0, k - 1 - dense_lanes::kLookedUp);
	}
	return entries * sizeof(float);
}

// Each iteration is the median of several runs, the 15-worker ones being easily disturbed by
// whatever else the machine does. The peak memory comes from a run of its own: sampling it
// takes a processor and the kernel's memory lock from the run that it watches.
void DenseFast(benchmark::State& state)
{
	int n = static_cast<int>(state.range(0));
	int workers = state.range(1) == 0 ? Processors() : static_cast<int>(state.range(1));
	int runs = n <= 26 ? 7 : 3;
	std::vector<float> m = Dense(n);
	for (auto _ : state) {
		PeakMemory memory;
		JobSeconds(m, n, 1, workers);
		state.counters["peak_MB"] = memory.Megabytes();
		std::vector<double> times;
		std::vector<double> processors;
		for (int run = 0; run < runs; run++) {
			double processor = ProcessorSeconds();
			times.push_back(JobSeconds(m, n, 1, workers));
			processors.push_back(ProcessorSeconds() - processor);
		}
		double seconds = Median(times);
		double processor = Median(processors);
		state.SetIterationTime(seconds);
		state.counters["workers"] = workers;
		state.counters["cpu_ms"] = processor * 1e3;
		if (workers == 1) {
			oneWorkerSeconds[n] = seconds;
		} else if (oneWorkerSeconds.count(n)) {
			// On a shared machine the workers may not all get a processor: the second figure
			// is what the parallel form costs in processor time over the one-worker run.
			state.counters["efficiency_%"] = 100 * oneWorkerSeconds[n] / (seconds * workers);
			state.counters["cpu_efficiency_%"] = 100 * oneWorkerSeconds[n] / processor;
			// Where the layers outgrow the caches, the memory's own speed bounds the time: the
			// least time for the bytes that must move, and the efficiency that it leaves.
			if (n >= 24) {
				static double stream = StreamBytesPerSecond(workers);
				double bound = DenseLayerBytes(n) / stream;
				state.counters["memory_GB_s"] = stream / 1e9;
				state.counters["memory_bound_ms"] = bound * 1e3;
				state.counters["memory_bound_efficiency_%"] =
				    std::min(100.0, 100 * oneWorkerSeconds[n] / (bound * workers));
			}
		}
	}
}

// Keeps this thread, and the threads it makes, to `count` of the processors it may use, and
// gives it back the rest when it goes.
class FewProcessors {
public:
	explicit FewProcessors(int count)
	{
		sched_getaffinity(0, sizeof before, &before);
		cpu_set_t few;
		CPU_ZERO(&few);
		for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < count; cpu++)
			if (CPU_ISSET(cpu, &before)) {
				CPU_SET(cpu, &few);
				kept++;
			}
		sched_setaffinity(0, sizeof few, &few);
	}
	~FewProcessors() { sched_setaffinity(0, sizeof before, &before); }

private:
	cpu_set_t before;
};

// A crowded machine, made without crowding it: every worker on 4 processors, against 4 workers
// on them. Workers that lost their processor must not have the others spin beside them, so
// `crowded_ratio` should stay near 1, and so should the processor time.
void DenseCrowded(benchmark::State& state)
{
	const int kFew = 4;
	int n = static_cast<int>(state.range(0));
	std::vector<float> m = Dense(n);
	FewProcessors few(kFew);
	for (auto _ : state) {
		std::vector<double> times[2], processors[2];
		for (int run = 0; run < 3; run++)
			for (int crowded = 0; crowded < 2; crowded++) {
				double processor = ProcessorSeconds();
				times[crowded].push_back(JobSeconds(m, n, 1, crowded ? Processors() : kFew));
				processors[crowded].push_back(ProcessorSeconds() - processor);
			}
		double seconds = Median(times[1]);
		state.SetIterationTime(seconds);
		state.counters["workers"] = Processors();
		state.counters["few_workers_ms"] = Median(times[0]) * 1e3;
		state.counters["crowded_ratio"] = seconds / Median(times[0]);
		state.counters["cpu_ratio"] = Median(processors[1]) / Median(processors[0]);
	}
}

// The machine's own rate of scalar float multiply-adds on one processor (a product and a sum,
// each one instruction, as the dense layers' terms are): twelve chains, all in registers, keep
// every unit busy; not vectorized, so that the rate is that of scalar instructions. The best of
// three runs, the others having been slowed by whatever else ran.
template <int kChains>
__attribute__((noinline, optimize("no-tree-vectorize", "no-tree-slp-vectorize"))) double
ScalarRate(float factor)
{
	const long kRounds = 40000000;
	float sum[kChains];
	float add[kChains];
	for (int j = 0; j < kChains; j++) {
		sum[j] = static_cast<float>(j);
		add[j] = 0.001f * static_cast<float>(j + 1);
	}
	auto start = Clock::now();
	for (long round = 0; round < kRounds; round++) {
#pragma GCC unroll 16
		for (int j = 0; j < kChains; j++)
			sum[j] = sum[j] * factor + add[j];
	}
	double seconds = std::chrono::duration<double>(Clock::now() - start).count();
	for (float& value : sum)
		benchmark::DoNotOptimize(value);
	return static_cast<double>(kRounds) * kChains / seconds;
}

double ScalarMultiplyAddsPerSecond()
{
	float factor = 0.999f;
	benchmark::DoNotOptimize(factor);
	double best = 0;
	for (int run = 0; run < 3; run++)
		best = std::max({best, ScalarRate<8>(factor), ScalarRate<12>(factor)});
	return best;
}

// One worker on a dense matrix with each width of vector lanes this processor has, against the
// time that n·2^(n-1) scalar multiply-adds take on it, measured in the same run just before:
// `roofline_ratio` is how many times that time the job takes.
void DenseLanes(benchmark::State& state)
{
	int n = static_cast<int>(state.range(0));
	std::vector<std::string> kernels = dense_lanes::KernelNames();
	std::size_t which = static_cast<std::size_t>(state.range(1));
	if (which >= kernels.size()) {
		state.SkipWithError("no such lanes on this processor");
		return;
	}
	std::string chosen = dense_lanes::KernelName();
	dense_lanes::UseKernel(kernels[which].c_str());
	std::vector<float> m = Dense(n);
	for (auto _ : state) {
		double rate = ScalarMultiplyAddsPerSecond();
		std::vector<double> times;
		for (int run = 0; run < 3; run++)
			times.push_back(JobSeconds(m, n, 1, 1));
		double seconds = Median(times);
		double roofline = std::ldexp(static_cast<double>(n), n - 1) / rate;
		state.SetIterationTime(seconds);
		state.counters["scalar_madd_per_s"] = rate;
		state.counters["roofline_ms"] = roofline * 1e3;
		state.counters["roofline_ratio"] = seconds / roofline;
	}
	state.SetLabel(kernels[which]);
	dense_lanes::UseKernel(chosen.c_str());
}

// Beyond the largest order whose layers fit the budget: the first row's minors, each by the
// layers of one order less. One run, the memory sampled as it goes.
void DenseByFirstRow(benchmark::State& state)
{
	int n = static_cast<int>(state.range(0));
	std::vector<float> m = Dense(n);
	std::string way;
	for (auto _ : state) {
		PeakMemory memory;
		state.SetIterationTime(JobSeconds(m, n, 1, Processors(), &way));
		state.counters["peak_MB"] = memory.Megabytes();
		state.counters["workers"] = Processors();
	}
	state.SetLabel(way);
}

// Mostly zeros at random, rows reordered as a calculation does.
Reordered Sparse(int n, double zeros)
{
	MatrixControl grid(n, 70);
	std::mt19937 random(n * 100 + static_cast<int>(zeros * 100));
	std::uniform_real_distribution<float> uniform(0.5f, 1.5f);
	std::bernoulli_distribution zero(zeros);
	for (int i = 0; i < n * n; i++)
		grid.float_matrix[i] = zero(random) ? 0.0f : uniform(random);
	grid.Koeffizient = 1;
	grid.ReorderRowsByZeros();
	return {std::vector<float>(grid.float_matrix, grid.float_matrix + n * n), grid.Koeffizient};
}

// The budget is a ceiling: the most the allocator handed out while a job ran, its copy of the
// matrix and every table included, against the budget it was given (`peak_of_budget_%` must
// stay at most 100), for each way and budgets from ample to tight.
void BudgetCeiling(benchmark::State& state)
{
	struct Case {
		const char* name;
		Reordered matrix;
		int n;
		std::size_t budget;
	};
	const std::size_t MiB = std::size_t(1) << 20;
	std::vector<Case> cases;
	cases.push_back({"dense 24, its layers", {Dense(24), 1}, 24, 64 * MiB});
	cases.push_back({"dense 24, first-row minors", {Dense(24), 1}, 24, 12 * MiB});
	cases.push_back({"dense 24, two levels", {Dense(24), 1}, 24, 6 * MiB});
	cases.push_back({"sparse 30, 85 % zeros", Sparse(30, 0.85), 30, 64 * MiB});
	cases.push_back({"sparse 30, 85 % zeros, tight", Sparse(30, 0.85), 30, 8 * MiB});
	cases.push_back({"bandwidth 5, 300", Banded(300, 2), 300, 32 * MiB});
	for (int part : {2, 4}) {
		Case below{part == 2 ? "dense 28, half the need" : "dense 28, a quarter of the need",
		           Reordered{Dense(28), 1.0f}, 28,
		           ExpansionJob::OwnBytes(28) + DenseLayers::PeakBytes(28) / part};
		cases.push_back(std::move(below));
	}
	const Case& c = cases[static_cast<std::size_t>(state.range(0))];
	std::string way;
	for (auto _ : state) {
		PeakMemory memory;
		double seconds =
		    JobSeconds(c.matrix.elements, c.n, c.matrix.koeffizient, Processors(), &way, c.budget);
		double peak = memory.Megabytes();
		state.SetIterationTime(seconds);
		state.counters["peak_MB"] = peak;
		state.counters["budget_MB"] = static_cast<double>(c.budget) / MiB;
		state.counters["peak_of_budget_%"] = 100 * peak * MiB / static_cast<double>(c.budget);
	}
	state.SetLabel(std::string(c.name) + ", " + way);
}

void BandedFast(benchmark::State& state)
{
	int n = static_cast<int>(state.range(0));
	int half = static_cast<int>(state.range(1));
	int workers = state.range(2) == 0 ? Processors() : static_cast<int>(state.range(2));
	Reordered m = Banded(n, half);
	std::string way;
	for (auto _ : state) {
		PeakMemory memory;
		double seconds = JobSeconds(m.elements, n, m.koeffizient, workers, &way);
		state.SetIterationTime(seconds);
		state.counters["peak_MB"] = memory.Megabytes();
		state.counters["workers"] = workers;
	}
	state.SetLabel(std::string(half == 1 ? "tridiagonal" : "bandwidth 5") + ", " + way);
}

} // namespace

BENCHMARK(FreeProcessors)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LiteralAndFast)
    ->DenseRange(8, 12)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(DenseFast)
    ->ArgsProduct({{13, 16, 20, 24, 26, 28}, {1, 0}})
    ->ArgNames({"n", "workers"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// The largest dense order whose layers fit in the default budget.
BENCHMARK(DenseFast)
    ->Args({30, 0})
    ->ArgNames({"n", "workers"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(DenseCrowded)
    ->Arg(24)
    ->Arg(26)
    ->Arg(28)
    ->ArgName("n")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(DenseLanes)
    ->ArgsProduct({{24, 28}, {0, 1, 2, 3}})
    ->ArgNames({"n", "lanes"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(DenseByFirstRow)
    ->Arg(31)
    ->ArgName("n")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BandedFast)
    ->ArgsProduct({{100, 300, 500}, {1, 2}, {1, 0}})
    ->ArgNames({"n", "half", "workers"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BudgetCeiling)
    ->DenseRange(0, 7)
    ->ArgName("case")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(FreeProcessors)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

namespace {

// A 40 × 40 with 90 % zeros, its nonzeros small integers: one in each row on a wrapped
// diagonal, so that no row or column is all zeros, the others at random; rows reordered as a
// calculation does. Its reachable sets outgrow the default budget, and one worker takes tens of
// seconds.
Reordered SparseForty(unsigned seed)
{
	const int n = 40;
	std::mt19937 random(seed);
	std::uniform_int_distribution<int> small(1, 9);
	std::vector<float> m(static_cast<std::size_t>(n) * n, 0.0f);
	for (int r = 0; r < n; r++)
		m[r * n + (r * 7) % n] = static_cast<float>(small(random));
	std::uniform_int_distribution<int> at(0, n * n - 1);
	for (int left = n * n / 10 - n; left > 0;) {
		int p = at(random);
		if (m[p] == 0) {
			m[p] = static_cast<float>(small(random));
			left--;
		}
	}
	float koeffizient = 1;
	ReorderRowsByZeros(m.data(), n, &koeffizient);
	return {m, koeffizient};
}

std::map<std::string, double> oneWorkerSparse;

// Sparse and banded on one worker and on all: `speedup` is the one-worker time over this one,
// `cpu_efficiency_%` the one-worker time over this run's processor time, `peak_of_budget_%` the
// most the allocator handed out against the budget (at most 100).
void SparseWorkers(benchmark::State& state, const std::string& name, const Reordered& m, int n,
                   int workers, std::size_t budget)
{
	std::string way;
	std::size_t given = budget == 0 ? ExpansionJob::DefaultMemoryBudget() : budget;
	for (auto _ : state) {
		PeakMemory memory;
		double processor = ProcessorSeconds();
		double seconds = JobSeconds(m.elements, n, m.koeffizient, workers, &way, budget);
		processor = ProcessorSeconds() - processor;
		double peak = memory.Megabytes();
		state.SetIterationTime(seconds);
		state.counters["workers"] = workers;
		state.counters["cpu_ms"] = processor * 1e3;
		state.counters["peak_MB"] = peak;
		state.counters["budget_MB"] = static_cast<double>(given) / (1 << 20);
		state.counters["peak_of_budget_%"] = 100 * peak * (1 << 20) / static_cast<double>(given);
		std::string key = name + "/" + std::to_string(budget);
		if (workers == 1)
			oneWorkerSparse[key] = seconds;
		else if (oneWorkerSparse.count(key)) {
			state.counters["speedup"] = oneWorkerSparse[key] / seconds;
			// Where the workers did not all get a processor: what the parallel form costs in
			// processor time over the one-worker run.
			state.counters["cpu_efficiency_%"] = 100 * oneWorkerSparse[key] / processor;
		}
	}
	state.SetLabel(name + ", " + way);
}

void SparseFortyWorkers(benchmark::State& state)
{
	static const Reordered m = SparseForty(2);
	int workers = state.range(0) == 0 ? Processors() : static_cast<int>(state.range(0));
	std::size_t budget = static_cast<std::size_t>(state.range(1)) << 20;
	SparseWorkers(state, "40 x 40, 90 % zeros", m, 40, workers, budget);
}

void BandedWorkers(benchmark::State& state)
{
	int n = static_cast<int>(state.range(0));
	int half = static_cast<int>(state.range(1));
	int workers = state.range(2) == 0 ? Processors() : static_cast<int>(state.range(2));
	Reordered m = Banded(n, half);
	SparseWorkers(state, (half == 1 ? "tridiagonal " : "bandwidth 5 ") + std::to_string(n), m, n,
	              workers, 0);
}

// Below the dense layers' need: a dense n at half and at a quarter of it (`part` 2 and 4; 1 is
// the default budget) against the same matrix at the default budget on as many workers, in the
// same iteration. `of_full_time` is the ratio of the two times (at most 4 at half the need and
// 16 at a quarter is the aim); `peak_of_budget_%` must stay at most 100.
void DenseBelowNeed(benchmark::State& state)
{
	int n = static_cast<int>(state.range(0));
	int part = static_cast<int>(state.range(1));
	int workers = state.range(2) == 0 ? Processors() : static_cast<int>(state.range(2));
	std::vector<float> m = Dense(n);
	std::size_t need = DenseLayers::PeakBytes(n);
	std::size_t budget = part <= 1 ? 0 : ExpansionJob::OwnBytes(n) + need / part;
	std::string way;
	for (auto _ : state) {
		double full = JobSeconds(m, n, 1, workers);
		PeakMemory memory;
		double seconds = JobSeconds(m, n, 1, workers, &way, budget);
		double peak = memory.Megabytes();
		state.SetIterationTime(seconds);
		state.counters["of_full_time"] = seconds / full;
		state.counters["full_ms"] = full * 1000;
		state.counters["need_MB"] = static_cast<double>(need) / (1 << 20);
		state.counters["peak_MB"] = peak;
		if (budget != 0)
			state.counters["peak_of_budget_%"] =
			    100 * peak * (1 << 20) / static_cast<double>(budget);
		state.counters["workers"] = workers;
	}
	state.SetLabel(way);
}

} // namespace

// 1 GiB, the default on a machine with room, then 4 GiB where the reachable layers need not
// give way.
BENCHMARK(SparseFortyWorkers)
    ->ArgsProduct({{1, 0}, {1024, 4096}})
    ->ArgNames({"workers", "budget_MiB"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BandedWorkers)
    ->ArgsProduct({{300, 500}, {1, 2}, {1, 0}})
    ->ArgNames({"n", "half", "workers"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(DenseBelowNeed)
    ->ArgsProduct({{28}, {1, 2, 4}, {1, 0}})
    ->ArgNames({"n", "part", "workers"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
