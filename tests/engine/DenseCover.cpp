// Column families up to a kept layer, for budgets below the dense layers' need: every plan gives
// the literal form's bits on small orders, the job takes the way at half and a quarter of the
// need and gives the dense layers' bits, and the heap it holds never exceeds its budget.
#include "EngineTestMatrix.h"

#include <DenseCover.h>
#include <DenseLayers.h>
#include <ExpansionJob.h>

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// The heap in use while `counting`, by the allocator's own sizes, and its highest point.
std::atomic<bool> counting{false};
std::atomic<long long> live{0};
std::atomic<long long> highest{0};

void* Take(std::size_t size)
{
	void* block = std::malloc(size == 0 ? 1 : size);
	if (block != nullptr && counting.load(std::memory_order_relaxed)) {
		long long now = live += static_cast<long long>(malloc_usable_size(block));
		long long seen = highest.load(std::memory_order_relaxed);
		while (now > seen && !highest.compare_exchange_weak(seen, now))
			;
	}
	return block;
}

void Give(void* block)
{
	if (block != nullptr && counting.load(std::memory_order_relaxed))
		live -= static_cast<long long>(malloc_usable_size(block));
	std::free(block);
}

} // namespace

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size)
{
	if (void* block = Take(size))
		return block;
	throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
	if (void* block = Take(size))
		return block;
	throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
	return Take(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
	return Take(size);
}

void operator delete(void* block) noexcept
{
	Give(block);
}

void operator delete[](void* block) noexcept
{
	Give(block);
}

void operator delete(void* block, std::size_t) noexcept
{
	Give(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
	Give(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
	Give(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
	Give(block);
}

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

using engine_test::Describe;
using engine_test::SameBits;

struct Matrix {
	std::string name;
	int n;
	std::vector<float> elements;
	float koeffizient;
};

// Dense ones, and ones with the elements that a term must skip or carry: zeros, -0, a zero
// column, infinities and NaN, an infinite coefficient.
std::vector<Matrix> Kinds(int n)
{
	std::mt19937 random(500 + n);
	std::uniform_real_distribution<float> uniform(-3, 3);
	auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
	auto make = [&](auto element) {
		std::vector<float> m(n * n);
		for (int i = 0; i < n * n; i++)
			m[i] = element(i);
		return m;
	};
	std::vector<Matrix> kinds;
	kinds.push_back({"dense", n, make([&](int) { return uniform(random); }), -1.5f});
	kinds.push_back({"minus zeros and zeros", n, make([&](int) {
		                 return chance(0.2) ? -0.0f : chance(0.2) ? 0.0f : uniform(random);
	                 }),
	                 1});
	// A zero element times an infinite coefficient forms a term at the root.
	kinds.push_back({"a zero column and an infinite coefficient", n,
	                 make([&](int i) { return i % n == 2 ? 0.0f : uniform(random); }), kInf});
	kinds.push_back({"infinities and NaN", n, make([&](int i) {
		                 return i % 11 == 4 ? kInf : i % 13 == 6 ? kNaN : uniform(random);
	                 }),
	                 1});
	kinds.push_back({"huge and tiny", n, make([&](int i) {
		                 return uniform(random) * (i % 3 == 0 ? 1e25f : i % 3 == 1 ? 1e-25f : 1);
	                 }),
	                 1});
	return kinds;
}

float RunJob(const Matrix& m, ExpansionSettings settings, std::string* way = nullptr)
{
	ExpansionJob job(m.elements.data(), m.n, m.koeffizient, settings);
	if (way != nullptr)
		*way = job.MethodName();
	std::vector<std::thread> threads;
	for (int i = 0; i < job.Workers(); i++)
		threads.emplace_back([&job, i] { job.Work(i, nullptr); });
	for (std::thread& thread : threads)
		thread.join();
	EXPECT_TRUE(job.Completed());
	return job.Value();
}

// The method alone on one thread, stage by stage; for more than one worker its families' dense
// layers take the fused stages.
float RunPlan(const Matrix& m, DenseCover::Plan plan, int workers)
{
	DenseCover cover(m.elements, m.n, m.koeffizient, std::size_t(1) << 30, workers, plan);
	std::atomic<bool> stop{false};
	ExpansionStage stage;
	while (cover.NextStage(&stage, stop))
		for (long chunk = 0; chunk < stage.chunks; chunk++)
			cover.RunChunk(chunk, stop);
	EXPECT_FALSE(cover.GaveUp());
	return cover.Value();
}

TEST(DenseCover, EveryPlanGivesTheLiteralBits)
{
	int plans = 0;
	int lifted = 0;
	for (int n : {7, 9}) {
		for (const Matrix& m : Kinds(n)) {
			float literal = RunJob(m, {1, true});
			for (int excluded = 1; excluded < n; excluded++)
				for (int kept = 2; kept + excluded < n; kept++)
					for (bool lift : {false, true}) {
						DenseCover::Plan plan;
						plan.excluded = excluded;
						plan.kept = kept;
						plan.tables = true;
						plan.lifted = lift;
						if (DenseCover::PeakBytes(n, plan) == 0)
							continue;
						plans++;
						lifted += lift;
						for (int workers : {1, 2}) {
							float value = RunPlan(m, plan, workers);
							EXPECT_TRUE(SameBits(value, literal))
							    << m.name << " " << n << ", " << excluded << " left out, kept "
							    << kept << (lift ? " lifted" : "") << ", " << workers
							    << " workers: " << Describe(value) << " instead of "
							    << Describe(literal);
						}
					}
		}
	}
	EXPECT_GT(lifted, 0);
	EXPECT_GT(plans, lifted);
}

// A budget of half and of a quarter of the dense layers' need, on one worker and on several:
// the way is taken, the value is the dense layers' and the job's heap stays within the budget.
TEST(DenseCover, BelowTheDenseNeedTheJobTakesFamiliesWithinItsBudget)
{
	const int n = 20;
	// Each budget on one worker and on several, over the two kinds.
	struct Case {
		const char* kind;
		int part;
		int workers;
	};
	const Case cases[] = {
	    {"dense", 2, 1},
	    {"dense", 4, 5},
	    {"infinities and NaN", 2, 5},
	    {"infinities and NaN", 4, 1},
	};
	for (const Matrix& m : Kinds(n)) {
		float dense = 0;
		bool haveDense = false;
		for (const Case& c : cases) {
			if (m.name != c.kind)
				continue;
			if (!haveDense)
				dense = RunJob(m, {4, false, 0, ExpansionWay::dense});
			haveDense = true;
			std::size_t budget = ExpansionJob::OwnBytes(n) + DenseLayers::PeakBytes(n) / c.part;
			ASSERT_TRUE(DenseCover::Beats(n, budget - ExpansionJob::OwnBytes(n)));
			std::string way;
			live = 0;
			highest = 0;
			counting = true;
			// The dense kind by the job's own choice; the other, which it would first try by
			// the zero skipping, by the dense layers' way.
			ExpansionWay asked = m.name == "dense" ? ExpansionWay::automatic : ExpansionWay::dense;
			float value = RunJob(m, {c.workers, false, budget, asked}, &way);
			counting = false;
			SCOPED_TRACE(m.name + ", 1/" + std::to_string(c.part) + " of the need on " +
			             std::to_string(c.workers) + " workers");
			EXPECT_EQ(way, "dense layers by column families");
			EXPECT_TRUE(SameBits(value, dense))
			    << Describe(value) << " instead of " << Describe(dense);
			// Counted at all: the kept layer and a family's layers take most of it.
			EXPECT_GT(highest.load(), static_cast<long long>(budget / 2));
			EXPECT_LE(highest.load(), static_cast<long long>(budget));
		}
	}
}

} // namespace
