// The job when the allocator refuses: each way that runs out of memory, by a failed allocation
// or a thrown one, hands the job to the next, down to the recursion that keeps nothing, even
// when the next way's own state cannot be had; the value is still the literal form's.
#include <Determinante.h>
#include <ExpansionJob.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <thread>
#include <vector>

namespace {

// While set, every allocation of this many bytes or more is refused.
std::atomic<std::size_t> refuseFrom{0};
std::atomic<long> refused{0};

} // namespace

namespace {

void* Take(std::size_t size)
{
	std::size_t limit = refuseFrom.load(std::memory_order_relaxed);
	if (limit != 0 && size >= limit) {
		refused++;
		return nullptr;
	}
	return std::malloc(size == 0 ? 1 : size);
}

} // namespace

// Every form, so that a sanitizer's own does not take the place of one of them. They take
// from malloc and give back to free, which the compiler cannot tell from a mismatch.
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
	std::free(block);
}

void operator delete[](void* block) noexcept
{
	std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
	std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
	std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
	std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
	std::free(block);
}

namespace {

float Literal(std::vector<float> m, int n, float koeffizient)
{
	auto* root = new Determinante(n);
	root->Matrix = m.data();
	root->Koeffizient = koeffizient;
	return root->CalculateDeterminante();
}

bool SameBits(float a, float b)
{
	std::uint32_t x, y;
	std::memcpy(&x, &a, sizeof x);
	std::memcpy(&y, &b, sizeof y);
	return x == y;
}

TEST(ExpansionJobMemory, EveryWayThatRunsOutHandsOnAndTheValueStaysTheLiteralOne)
{
	const int n = 10;
	std::mt19937 random(3);
	std::uniform_real_distribution<float> uniform(-2, 2);
	std::bernoulli_distribution often(0.3);
	std::vector<float> dense(n * n), sparse(n * n);
	for (int i = 0; i < n * n; i++) {
		dense[i] = uniform(random);
		sparse[i] = often(random) ? 0.0f : uniform(random);
	}
	struct Case {
		const char* name;
		const std::vector<float>& matrix;
		ExpansionSettings settings;
	};
	const Case cases[] = {
	    {"dense layers", dense, {3, false, 0}},
	    {"first-row minors", dense, {4, false, 0, ExpansionWay::firstRow}},
	    {"reachable layers", sparse, {3, false, 0, ExpansionWay::reachable}},
	    {"sparse, chosen by the job", sparse, {2, false, 0}},
	};
	for (const Case& c : cases) {
		float expected = Literal(c.matrix, n, -1.5f);
		ExpansionJob job(c.matrix.data(), n, -1.5f, c.settings);
		std::atomic<int> steps{0};
		std::vector<std::thread> threads;
		threads.reserve(job.Workers());
		refused = 0;
		// Every layer, cache, set list and index is larger than this; a thread's own state
		// and the recursion's column list are not.
		refuseFrom = 256;
		for (int i = 0; i < job.Workers(); i++)
			threads.emplace_back([&job, &steps, i] { job.Work(i, [&](int s) { steps += s; }); });
		for (std::thread& thread : threads)
			thread.join();
		refuseFrom = 0;
		EXPECT_GT(refused.load(), 0) << c.name;
		EXPECT_TRUE(job.Completed()) << c.name;
		EXPECT_TRUE(SameBits(job.Value(), expected))
		    << c.name << ": " << job.Value() << " instead of " << expected;
		EXPECT_EQ(steps.load(), n) << c.name;
		EXPECT_STREQ(job.MethodName(), "cached recursion") << c.name;
	}
}

} // namespace
