#pragma once

// The dense layers' inner loop over a block of column sets in vector lanes, one set a lane.
//
// A block is the sets that share all but their kLookedUp lowest columns: in colex order they
// follow each other, ranked by their low part alone. Leaving out one of the shared columns
// leaves a minor whose rank is the block's rank plus a constant, so those terms read the layer
// below in a straight line; leaving out a low column gives a rank that a table holds. Each lane
// adds its terms in the set's own column order, every product and sum one float operation, so
// the lanes give the bits of the one-set-at-a-time form.

#include <cstdint>
#include <string>
#include <vector>

namespace dense_lanes {

// The low columns of a block, whose minors' ranks come from a table.
const int kLookedUp = 5;
// The looked-up positions from this one up have runs long enough to be worth looking for.
const int kRunsFrom = 2;
// Entries read past the end of an array or a table by a vector that a block ends inside.
const int kPadding = 16;

struct Block {
	std::uint64_t first = 0; // ranks within the block, [first, last)
	std::uint64_t last = 0;
	// Looked-up positions: the minor of the set at rank r without its low column i is at
	// lookedUpBelow[lookedUpRank[i][r]], the element at lookedUpElement[i][r] (signed; a zero
	// forms no term).
	const float* lookedUpBelow = nullptr;
	const std::int32_t* lookedUpRank[kLookedUp] = {};
	// For the highest looked-up positions: the end of the run of ranks from r on that share the
	// columns from position i up, along which the minors' ranks go up by one, so that a vector
	// within one run reads them in a straight line.
	const std::int32_t* runEnd[kLookedUp] = {};
	const float* lookedUpElement[kLookedUp] = {};
	// Shared columns with a nonzero element, in column order: the minor of the set at rank r
	// without it is at straight[p][r].
	int straightCount = 0;
	const float* straight[64] = {};
	float straightElement[64] = {};
	// The sets' own entries, out[r]; with `withLast` they hold the minor without the last column
	// on entry, whose term, with the nonzero `lastElement`, comes last.
	float* out = nullptr;
	bool withLast = false;
	float lastElement = 0;
};

typedef void (*Kernel)(const Block& block);

// The kernel dense layers use: the processor's eight lanes where it has them (AVX2), else four
// (SSE2 on every x86-64, GCC's vectors elsewhere), unless UseKernel chose another.
Kernel ChooseKernel();
const char* KernelName();
// Every kernel this processor can run, the default first: of "avx2", "avx512", "sse2",
// "portable".
std::vector<std::string> KernelNames();
// For tests and benchmarks: the kernel that dense layers made from now on use.
bool UseKernel(const char* name);

} // namespace dense_lanes
