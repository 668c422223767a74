// The reachable layers on matrices large enough that their layers are cut into parts and merged
// by several workers at once: the literal form's bits, as the dense layers give them;
// and where their sets outgrow the budget, the layers found so far are finished by the
// recursion, within the budget, instead of being given up.
#include "EngineTestMatrix.h"

#include <ExpansionJob.h>
#include <ExpansionMatrix.h>
#include <ReachableLayers.h>
#include <RowsByZeros.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

struct Reordered {
	std::string name;
	int n;
	std::vector<float> elements;
	float koeffizient = 1;
};

// Rows reordered by zeros, as a calculation does before it starts.
Reordered Make(std::string name, int n, std::vector<float> elements)
{
	Reordered m{std::move(name), n, std::move(elements)};
	ReorderRowsByZeros(m.elements.data(), n, &m.koeffizient);
	return m;
}

Reordered Sparse(int n, double zeros, unsigned seed)
{
	std::mt19937 random(seed);
	std::uniform_int_distribution<int> small(-4, 4);
	std::bernoulli_distribution zero(zeros);
	std::vector<float> m(static_cast<std::size_t>(n) * n, 0.0f);
	for (int r = 0; r < n; r++)
		for (int c = 0; c < n; c++)
			if (c == (r * 5) % n || !zero(random))
				m[r * n + c] = static_cast<float>(small(random)) + 0.5f;
	return Make("sparse " + std::to_string(n), n, std::move(m));
}

Reordered Banded(int n, int half, unsigned seed)
{
	std::mt19937 random(seed);
	std::uniform_real_distribution<float> uniform(-2, 2);
	std::vector<float> m(static_cast<std::size_t>(n) * n, 0.0f);
	for (int r = 0; r < n; r++)
		for (int c = 0; c < n; c++)
			if (std::abs(r - c) <= half)
				m[r * n + c] = uniform(random);
	return Make("band of half-width " + std::to_string(half) + ", " + std::to_string(n), n,
	            std::move(m));
}

using engine_test::SameBits;

// A method's stages on `workers` threads, as the job runs them.
float RunStages(ExpansionMethod& method, int workers)
{
	std::atomic<bool> stop{false};
	ExpansionStage stage;
	while (method.NextStage(&stage, stop)) {
		std::atomic<long> next{0};
		std::vector<std::thread> threads;
		for (int i = 0; i < workers; i++)
			threads.emplace_back([&] {
				for (long chunk = next++; chunk < stage.chunks; chunk = next++)
					method.RunChunk(chunk, stop);
			});
		for (std::thread& thread : threads)
			thread.join();
	}
	return method.Value();
}

// The value by the dense layers, which give the literal form's bits.
float Reference(const Reordered& m)
{
	return EvaluateExpansion(m.elements.data(), m.n, m.koeffizient,
	                         {4, false, 0, ExpansionWay::dense});
}

// Sparse ones whose layers are cut into parts and merged by several workers; banded ones
// whose layers stay small.
std::vector<Reordered> Table()
{
	return {Sparse(18, 0.6, 1), Sparse(20, 0.7, 2), Banded(20, 1, 3), Banded(20, 2, 4),
	        Banded(20, 4, 5)};
}

TEST(ReachableLayers, SeveralWorkersGiveTheLiteralBits)
{
	for (const Reordered& m : Table()) {
		float expected = Reference(m);
		ExpansionMatrix matrix(m.elements.data(), m.n, m.koeffizient);
		for (int workers : {1, 6}) {
			ReachableLayers layers(matrix, std::size_t(256) << 20, kNoLimit);
			float value = RunStages(layers, workers);
			EXPECT_FALSE(layers.GaveUp()) << m.name;
			EXPECT_EQ(layers.FrontierDepth(), 0) << m.name;
			EXPECT_TRUE(SameBits(value, expected))
			    << m.name << ", " << workers << " workers: " << value << " instead of " << expected;
		}
	}
}

// The value when every layer fits: the literal form's bits, as above.
float Roomy(const Reordered& m, std::size_t* peak)
{
	ExpansionMatrix matrix(m.elements.data(), m.n, m.koeffizient);
	ReachableLayers layers(matrix, std::size_t(256) << 20, kNoLimit);
	float value = RunStages(layers, 4);
	*peak = layers.PeakBytes();
	return value;
}

TEST(ReachableLayers, OutgrownLayersAreFinishedByTheRecursionWithinTheBudget)
{
	for (const Reordered& m : {Sparse(28, 0.88, 3), Sparse(30, 0.88, 6)}) {
		std::size_t peak = 0;
		float expected = Roomy(m, &peak);
		// A third of what every layer needs: the deepest ones cannot be had.
		std::size_t budget = peak / 3;
		ExpansionMatrix matrix(m.elements.data(), m.n, m.koeffizient);
		ReachableLayers layers(matrix, budget, kNoLimit, true);
		float value = RunStages(layers, 4);
		EXPECT_FALSE(layers.GaveUp()) << m.name;
		EXPECT_GT(layers.FrontierDepth(), 1) << m.name;
		EXPECT_LE(layers.PeakBytes(), budget) << m.name;
		EXPECT_TRUE(SameBits(value, expected))
		    << m.name << ": " << value << " instead of " << expected;
		// Without the recursion to finish them, the layers give up for another way.
		ReachableLayers alone(matrix, budget, kNoLimit);
		RunStages(alone, 4);
		EXPECT_TRUE(alone.GaveUp()) << m.name;
	}
}

// Where no dense way fits, the job keeps to the reachable layers when they outgrow its budget,
// and the recursion takes on from what they had found.
TEST(ReachableLayers, TheJobKeepsItsLayersWhenTheyOutgrowTheBudget)
{
	Reordered m = Sparse(30, 0.88, 6);
	std::size_t peak = 0;
	float expected = Roomy(m, &peak);
	ExpansionSettings settings;
	settings.workers = 4;
	settings.memoryBudget = ExpansionJob::OwnBytes(m.n) + peak / 3;
	ExpansionJob job(m.elements.data(), m.n, m.koeffizient, settings);
	ASSERT_STREQ(job.MethodName(), "reachable layers");
	std::atomic<int> steps{0};
	std::vector<std::thread> threads;
	for (int i = 0; i < job.Workers(); i++)
		threads.emplace_back([&, i] { job.Work(i, [&](int s) { steps += s; }); });
	for (std::thread& thread : threads)
		thread.join();
	EXPECT_TRUE(job.Completed());
	EXPECT_STREQ(job.MethodName(), "reachable layers");
	EXPECT_TRUE(SameBits(job.Value(), expected)) << job.Value() << " instead of " << expected;
	EXPECT_EQ(steps.load(), m.n);
}

} // namespace
