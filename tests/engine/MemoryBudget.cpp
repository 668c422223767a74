// The default memory budget: the smallest of what the machine, the process's limits and its
// control group leave, and a job under an address-space limit that still gets its value.
#include <ExpansionJob.h>
#include <MemoryBudget.h>
#include <Watchdog.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

const std::size_t kMiB = std::size_t(1) << 20;
const std::size_t kGiB = std::size_t(1) << 30;

TEST(MemoryBudget, TheSmallestOfWhatEachLimitLeaves)
{
	struct Case {
		const char* name;
		MemoryFacts facts;
		std::size_t budget;
	};
	// Sets only the two figures that count on a machine without limits. The limit fields keep
	// their defaults, which the cases below take as no limit.
	auto facts = [](std::size_t physical, std::size_t resident) {
		MemoryFacts f;
		f.physical = physical;
		f.resident = resident;
		return f;
	};
	// Works on a copy through pointers to members, so one helper serves each pair of limit and
	// usage, and calls can be nested.
	auto with = [](MemoryFacts f, std::size_t MemoryFacts::*limit, std::size_t limitValue,
	               std::size_t MemoryFacts::*used, std::size_t usedValue) {
		f.*limit = limitValue;
		f.*used = usedValue;
		return f;
	};
	const MemoryFacts big = facts(64 * kGiB, 20 * kMiB);
	// A quarter of 64 GiB is 16 GiB, so the 1 GiB ceiling applies and 1004 MiB remain after the 20
	// MiB held. A limit counts with half of its rest: (512 - 112) / 2 = 200 MiB. Usage above the
	// limit must give 1, not an unsigned difference that wraps around.
	const Case cases[] = {
	    {"a large machine: 1 GiB less what the process holds", big, kGiB - 20 * kMiB},
	    {"a small machine: a quarter of it", facts(2 * kGiB, 20 * kMiB), 512 * kMiB - 20 * kMiB},
	    {"physical memory unknown", facts(0, 0), kGiB},
	    {"ulimit -v 512M: half of what the mapped space leaves",
	     with(big, &MemoryFacts::addressLimit, 512 * kMiB, &MemoryFacts::addressUsed, 112 * kMiB),
	     200 * kMiB},
	    {"a data limit",
	     with(big, &MemoryFacts::dataLimit, 300 * kMiB, &MemoryFacts::dataUsed, 100 * kMiB),
	     100 * kMiB},
	    {"a 300 MB control group",
	     with(big, &MemoryFacts::cgroupLimit, 300 * kMiB, &MemoryFacts::cgroupUsed, 60 * kMiB),
	     120 * kMiB},
	    {"a limit already used up",
	     with(big, &MemoryFacts::addressLimit, 100 * kMiB, &MemoryFacts::addressUsed, 200 * kMiB),
	     1},
	    {"a limit above everything else",
	     with(big, &MemoryFacts::cgroupLimit, 64 * kGiB, &MemoryFacts::cgroupUsed, kGiB),
	     kGiB - 20 * kMiB},
	};
	for (const Case& c : cases)
		EXPECT_EQ(MemoryBudgetFrom(c.facts), c.budget) << c.name;

	// The three limits leave (900 - 100) / 2 = 400, (700 - 100) / 2 = 300 and (500 - 100) / 2 =
	// 200 MiB, so the control group decides.
	MemoryFacts all = with(
	    with(big, &MemoryFacts::addressLimit, 900 * kMiB, &MemoryFacts::addressUsed, 100 * kMiB),
	    &MemoryFacts::dataLimit, 700 * kMiB, &MemoryFacts::dataUsed, 100 * kMiB);
	all.cgroupLimit = 500 * kMiB;
	all.cgroupUsed = 100 * kMiB;
	EXPECT_EQ(MemoryBudgetFrom(all), 200 * kMiB);
}

TEST(MemoryBudget, ThisProcessReadsItsOwnFacts)
{
	MemoryFacts facts = ReadMemoryFacts();
	EXPECT_GT(facts.physical, 0u);
	EXPECT_GT(facts.resident, 0u);
	// Resident pages are part of the mapped space, so they cannot exceed it.
	EXPECT_GE(facts.addressUsed, facts.resident);
	std::size_t budget = ExpansionJob::DefaultMemoryBudget();
	EXPECT_LE(budget, kGiB);
	EXPECT_LE(budget, facts.physical / 4);
}

// In a child process of its own, under an address-space limit: the default budget is at most
// half of what the limit leaves, and a dense job on two workers gets the value it has without
// the limit.
TEST(MemoryBudget, UnderAnAddressSpaceLimitADenseJobStillGetsItsValue)
{
	if (kivrel_test::kSlowdown > 1)
		GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address-space limit";
	const int n = 22;
	std::mt19937 random(22);
	std::uniform_real_distribution<float> uniform(0.5f, 1.5f);
	std::vector<float> m(n * n);
	for (float& element : m)
		element = uniform(random);
	// Calculated before the fork and therefore without the limit; the child inherits the same
	// matrix.
	float expected = EvaluateExpansion(m.data(), n, 1, {2, false, 0});

	int pipeEnds[2];
	ASSERT_EQ(pipe(pipeEnds), 0);
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		close(pipeEnds[0]);
		MemoryFacts before = ReadMemoryFacts();
		rlimit limit{};
		// Relative to what is mapped already, so the child has 160 MiB left and half of that gives
		// the 80 MiB bound checked below.
		limit.rlim_cur = limit.rlim_max = before.addressUsed + 160 * kMiB;
		std::uint64_t report[3] = {0, 0, 0};
		if (setrlimit(RLIMIT_AS, &limit) == 0) {
			report[0] = ExpansionJob::DefaultMemoryBudget();
			float value = EvaluateExpansion(m.data(), n, 1, {2, false, 0});
			std::uint32_t bits;
			std::memcpy(&bits, &value, sizeof bits);
			report[1] = bits;
			report[2] = 1;
		}
		// The child leaves through _exit, so it runs no exit handlers and does not flush output
		// buffers copied from the parent.
		ssize_t written = write(pipeEnds[1], report, sizeof report);
		_exit(written == sizeof report ? 0 : 1);
	}
	// The parent must give up its own write end, or the read below would block forever if the
	// child died without reporting.
	close(pipeEnds[1]);
	std::uint64_t report[3] = {0, 0, 0};
	ssize_t got = read(pipeEnds[0], report, sizeof report);
	close(pipeEnds[0]);
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	ASSERT_EQ(got, static_cast<ssize_t>(sizeof report));
	ASSERT_EQ(report[2], 1u) << "the limit could not be set";
	EXPECT_LE(report[0], 80 * kMiB);
	EXPECT_GT(report[0], 0u);
	std::uint32_t bits;
	std::memcpy(&bits, &expected, sizeof bits);
	// Bit patterns are compared, so even a difference in the last place fails.
	EXPECT_EQ(report[1], bits);
}

} // namespace
