#include "DenseLayers.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Sums of consecutive sets computed side by side; each lane is rounded as a float on its own.
const int kLanes = 4;
const std::uint64_t kInlineTerms = 1 << 12;
typedef float Lanes __attribute__((vector_size(kLanes * sizeof(float))));

std::unique_ptr<float[]> Allocate(std::uint64_t count)
{
	return std::unique_ptr<float[]>(new (std::nothrow) float[count == 0 ? 1 : count]);
}

} // namespace

DenseLayers::DenseLayers(const std::vector<float>& matrixX, int nX, float koeffizientX,
                         std::size_t memoryBudget, int workersX)
    : matrix(matrixX), n(nX), koeffizient(koeffizientX), budget(memoryBudget), workers(workersX)
{
	allWork = n;
	for (int k = 2; k < n; k++)
		allWork += static_cast<double>(binomials(n, k)) * k;
}

std::size_t DenseLayers::PeakBytes(int n)
{
	if (n < 1 || n >= BinomialTable::kLimit)
		return 0;
	BinomialTable binomials;
	return 3 * static_cast<std::size_t>(binomials(n - 1, (n - 1) / 2)) * sizeof(float);
}

// Layer 1, in arrays of the largest half allocated once: the halves take turns in them, so no
// memory is mapped or unmapped between layers while the workers wait.
bool DenseLayers::Start()
{
	std::uint64_t largest = binomials(n - 1, (n - 1) / 2);
	if (!without) {
		without = Allocate(largest);
		with = Allocate(largest);
		spare = Allocate(largest);
		if (!without || !with || !spare) {
			without.reset();
			with.reset();
			spare.reset();
			return false;
		}
		if (workers > 1 && n > 3 && 4 * largest * sizeof(float) <= budget) {
			olderWithout = Allocate(largest);
			fused = olderWithout != nullptr;
		}
	}
	// The 1 × 1 minors of the last row, each 0 + its element.
	const float* row = matrix.data() + static_cast<std::size_t>(n - 1) * n;
	for (int c = 0; c < n - 1; c++)
		without[c] = 0.0f + row[c];
	with[0] = 0.0f + row[n - 1];
	layer = 1;
	return true;
}

void DenseLayers::SetHalf(Half* half, bool withLast, int size, const float* below, float* out)
{
	half->withLast = withLast;
	half->size = size;
	// The first half holds the sets of `size` columns out of the first n-1, the second half
	// those of size-1 columns out of them together with the last column.
	half->sets = binomials(n - 1, withLast ? size - 1 : size);
	half->setsPerChunk = std::clamp<std::uint64_t>(half->sets / 512, 256, 8192);
	half->chunks = static_cast<long>((half->sets + half->setsPerChunk - 1) / half->setsPerChunk);
	half->below = below;
	half->out = out;
}

bool DenseLayers::Publish(ExpansionStage* stage, const std::atomic<bool>& stop)
{
	double terms = 0;
	stage->chunks = 0;
	for (int p = 0; p < halfCount; p++) {
		stage->chunks += halves[p].chunks;
		terms += static_cast<double>(halves[p].sets) * halves[p].size;
	}
	stage->share = terms / allWork;
	stage->watched = true;
	// A small stage is done at once by the worker that prepares it: handing it out would cost
	// more than it saves.
	if (terms <= kInlineTerms) {
		for (long chunk = 0; chunk < stage->chunks; chunk++)
			RunChunk(chunk, stop);
		stage->chunks = 0;
	}
	return true;
}

void DenseLayers::Restart()
{
	started = false;
	done = false;
	secondHalfNext = false;
	halfCount = 0;
	layer = 1;
	value = 0;
}

bool DenseLayers::NextStage(ExpansionStage* stage, const std::atomic<bool>& stop)
{
	if (done || outOfMemory)
		return false;
	if (!started) {
		started = true;
		if (n == 1) {
			Root(nullptr, nullptr);
			return false;
		}
		if (!Start()) {
			outOfMemory = true;
			return false;
		}
	} else if (fused) {
		// The stage just run is complete: its arrays take their next turns.
		std::unique_ptr<float[]> freed;
		if (layer > 1) {
			freed = std::move(with);
			with = std::move(olderWithout);
		} else {
			freed = std::move(olderWithout);
		}
		olderWithout = std::move(without);
		without = std::move(spare);
		spare = std::move(freed);
		layer++;
	} else if (!secondHalfNext) {
		secondHalfNext = true;
	} else {
		// The second half was written over the first half of the layer below, whose own
		// second half is read no more.
		std::swap(with, without);
		std::swap(without, spare);
		secondHalfNext = false;
		layer++;
	}

	if (fused) {
		// Before a stage: the first halves of layers `layer`-1 and `layer` are complete, and the
		// second half of layer-1 (after the first layer, both halves of layer 1). Orders below 4
		// are never fused.
		if (layer == 1) {
			SetHalf(&halves[0], false, 2, without.get(), spare.get());
			halfCount = 1;
			return Publish(stage, stop);
		}
		if (layer == n) {
			Root(with.get(), olderWithout.get());
			return false;
		}
		SetHalf(&halves[0], true, layer, with.get(), olderWithout.get());
		halfCount = 1;
		if (layer + 1 < n) {
			SetHalf(&halves[1], false, layer + 1, without.get(), spare.get());
			halfCount = 2;
		}
		return Publish(stage, stop);
	}
	// Before a stage: both halves of layer `layer` are complete, and with secondHalfNext the
	// first half of the next one.
	if (!secondHalfNext) {
		if (layer + 1 == n) {
			Root(with.get(), without.get());
			return false;
		}
		SetHalf(&halves[0], false, layer + 1, without.get(), spare.get());
	} else {
		SetHalf(&halves[0], true, layer + 1, with.get(), without.get());
	}
	halfCount = 1;
	return Publish(stage, stop);
}

void DenseLayers::RunChunk(long chunk, const std::atomic<bool>& stop)
{
	if (stop.load(std::memory_order_relaxed))
		return;
	const Half* half = &halves[0];
	if (chunk >= half->chunks) {
		chunk -= half->chunks;
		half = &halves[1];
	}
	std::uint64_t first = static_cast<std::uint64_t>(chunk) * half->setsPerChunk;
	RunSets(*half, first, std::min(first + half->setsPerChunk, half->sets));
}

void DenseLayers::RunSets(const Half& half, std::uint64_t first, std::uint64_t last) const
{
	bool withLast = half.withLast;
	int size = half.size;
	int columns = withLast ? size - 1 : size; // of the first n-1 in each set
	const float* row = matrix.data() + static_cast<std::size_t>(n - size) * n;
	// The minors one column smaller: for the first half all lie in the first half below, for
	// the second half they keep the last column, except the one without it, which is the entry
	// being overwritten.
	const float* below = half.below;
	float* out = half.out;
	float lastElement = (columns & 1) ? -row[n - 1] : row[n - 1];

	std::uint64_t mask = binomials.Unrank(first, columns);
	// Per position i of the set: C(c_i, i + 1), C(c_i, i) and the signed element.
	std::uint64_t upper[BinomialTable::kLimit];
	std::uint64_t lower[BinomialTable::kLimit] = {};
	float signedElement[BinomialTable::kLimit];
	std::uint64_t shifted = 0; // Σ C(c_j, j): the ranks of the columns above a removed one
	// Positions 0 … renew-1 of the set are (re)read from the mask; the others stay as they were.
	int renew = columns;
	// The terms of kLanes consecutive sets, position by position. A skipped term is stored as
	// +0: a running sum is never -0, so adding +0 leaves it as it is, and the sums can then run
	// side by side in the lanes of one vector, each in its own column order.
	alignas(16) float terms[BinomialTable::kLimit][kLanes];

	auto nextSet = [&](int lane) {
		std::uint64_t m = mask;
		for (int j = 0; j < renew; j++) {
			int c = __builtin_ctzll(m);
			m &= m - 1;
			const std::uint64_t* binomial = binomials.Row(c);
			shifted += binomial[j] - lower[j]; // modulo 2^64, so the sum stays exact
			lower[j] = binomial[j];
			upper[j] = binomial[j + 1];
			signedElement[j] = (j & 1) ? -row[c] : row[c];
		}
		std::uint64_t rest = shifted;
		std::uint64_t before = 0; // Σ C(c_j, j + 1) over the columns before the removed one
		for (int i = 0; i < columns; i++) {
			rest -= lower[i];
			float ap = signedElement[i];
			// The literal form forms no term for a zero element, whatever its minor holds.
			terms[i][lane] = ap != 0 ? below[before + rest] * ap : 0.0f;
			before += upper[i];
		}
		// The next set in colex order differs only in the positions of the lowest run of ones.
		int lowest = __builtin_ctzll(mask);
		renew = __builtin_ctzll(~(mask >> lowest));
		mask = NextColumnSet(mask);
	};

	std::uint64_t rank = first;
	for (; rank + kLanes <= last; rank += kLanes) {
		for (int lane = 0; lane < kLanes; lane++)
			nextSet(lane);
		Lanes sums = {};
		for (int i = 0; i < columns; i++) {
			Lanes term;
			std::memcpy(&term, terms[i], sizeof term);
			sums = sums + term;
		}
		if (lastElement != 0 && withLast) {
			Lanes own;
			std::memcpy(&own, out + rank, sizeof own);
			sums = sums + own * lastElement;
		}
		std::memcpy(out + rank, &sums, sizeof sums);
	}
	for (; rank < last; rank++) {
		nextSet(0);
		float result = 0;
		for (int i = 0; i < columns; i++)
			result = result + terms[i][0];
		if (withLast && lastElement != 0)
			result = result + out[rank] * lastElement;
		out[rank] = result;
	}
}

void DenseLayers::Root(const float* withLayer, const float* withoutLayer)
{
	const float* row = matrix.data();
	float result = 0;
	if (n == 1) {
		float ap = row[0] * koeffizient;
		result = result + ap;
	} else {
		// The whole set: the first n-1 columns and the last; the minors are layer n-1's.
		std::uint64_t before = 0;
		std::uint64_t shifted = 0;
		for (int c = 0; c < n - 1; c++)
			shifted += binomials(c, c);
		for (int c = 0; c < n - 1; c++) {
			shifted -= binomials(c, c);
			float ap = row[c] * koeffizient;
			ap = (c & 1) ? -ap : ap;
			if (ap != 0)
				result = result + withLayer[before + shifted] * ap;
			before += binomials(c, c + 1);
		}
		float ap = row[n - 1] * koeffizient;
		ap = ((n - 1) & 1) ? -ap : ap;
		if (ap != 0)
			result = result + withoutLayer[0] * ap;
	}
	value = result;
	done = true;
	// The layers go with the method, once the value has been handed on: unmapping memory that
	// every worker has touched takes milliseconds, and the value need not wait for it.
}

float DenseLayers::Value() const
{
	return value;
}
