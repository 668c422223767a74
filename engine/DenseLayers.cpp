#include "DenseLayers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace {

// Sums of consecutive sets computed side by side; each lane is rounded as a float on its own.
const int kLanes = 4;
const std::uint64_t kInlineTerms = 1 << 12;
// The low parts whose table entries one chunk of the first stage fills.
const std::uint64_t kTablePartsPerChunk = 2048;
typedef float Lanes __attribute__((vector_size(kLanes * sizeof(float))));

// A layer's array, with room for the lanes that a vector reads past its last set. Only that
// room is cleared here: the workers touch the rest first, so that its pages are mapped on all
// processors at once instead of on one while the others wait. Large arrays ask for large
// pages where they cover them: a layer's worth of small ones costs tens of thousands of page
// faults.
const std::size_t kLargePage = std::size_t(2) << 20;

std::size_t ArrayBytes(std::uint64_t count)
{
	return (count + dense_lanes::kPadding) * sizeof(float);
}

DenseLayers::Array Allocate(std::uint64_t count)
{
	DenseLayers::Array array(new (std::nothrow) float[count + dense_lanes::kPadding]);
	if (!array)
		return array;
	auto start = reinterpret_cast<std::uintptr_t>(array.get());
	std::uintptr_t first = (start + kLargePage - 1) / kLargePage * kLargePage;
	std::uintptr_t end = (start + ArrayBytes(count)) / kLargePage * kLargePage;
	if (end > first)
		madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
	std::fill_n(array.get() + count, dense_lanes::kPadding, 0.0f);
	return array;
}

using dense_lanes::kLookedUp;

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
	return 3 * ArrayBytes(binomials(n - 1, (n - 1) / 2));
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
		std::size_t arrays = 3 * ArrayBytes(largest);
		std::size_t tables = TableBytes();
		if (tables != 0 && arrays + tables <= budget && AllocateTables()) {
			arrays += tables;
			tablesToFill = true;
		}
		if (workers > 1 && n > 3 && arrays + ArrayBytes(largest) <= budget) {
			olderWithout = Allocate(largest);
			fused = static_cast<bool>(olderWithout);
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
	int columns = withLast ? size - 1 : size;
	half->lookedUpElements =
	    kernel != nullptr && columns > kLookedUp ? LookedUpElements(n - size) : nullptr;
}

// The sets of a block share their columns from position kLookedUp on, the lowest of which is
// at most n-2: the low parts are the kLookedUp-sets out of the first n-2 columns.
std::size_t DenseLayers::TableBytes() const
{
	return LaneTableBytes(n);
}

std::size_t DenseLayers::LaneTableBytes(int n)
{
	if (n - 1 <= kLookedUp + 1 || n >= BinomialTable::kLimit)
		return 0;
	BinomialTable binomials;
	std::uint64_t parts = binomials(n - 2, kLookedUp);
	std::size_t stride = parts + dense_lanes::kPadding;
	return kLookedUp *
	       (stride * (2 * sizeof(std::int32_t) + kElementSlots * sizeof(float)) + parts);
}

// Room for the tables; they are filled by the stage that comes first (FillTables).
bool DenseLayers::AllocateTables()
{
	lowParts = binomials(n - 2, kLookedUp);
	tableStride = lowParts + dense_lanes::kPadding;
	std::size_t entries = kLookedUp * tableStride;
	lookedUpRanks.reset(new (std::nothrow) std::int32_t[entries]());
	runEnds.reset(new (std::nothrow) std::int32_t[entries]());
	lookedUpColumns.reset(new (std::nothrow) std::uint8_t[kLookedUp * lowParts]);
	bool elementsTaken = true;
	for (auto& elements : rowElements) {
		elements.reset(new (std::nothrow) float[entries]());
		elementsTaken = elementsTaken && elements;
	}
	if (!lookedUpRanks || !runEnds || !lookedUpColumns || !elementsTaken) {
		lookedUpRanks.reset();
		runEnds.reset();
		lookedUpColumns.reset();
		for (auto& elements : rowElements)
			elements.reset();
		return false;
	}
	for (int& row : elementsRow)
		row = -1;
	return true;
}

// The tables' entries for the low parts of ranks [first, last).
void DenseLayers::FillTables(std::uint64_t first, std::uint64_t last)
{
	// The minor without low column i: the columns before it keep their positions, those after
	// it move down one; the shared columns' share is the block's.
	std::uint64_t mask = binomials.Unrank(first, kLookedUp);
	for (std::uint64_t r = first; r < last; r++, mask = NextColumnSet(mask)) {
		int column[kLookedUp];
		std::uint64_t m = mask;
		for (int l = 0; l < kLookedUp; l++) {
			column[l] = __builtin_ctzll(m);
			m &= m - 1;
		}
		for (int i = 0; i < kLookedUp; i++) {
			std::uint64_t rank = 0;
			for (int l = 0; l < i; l++)
				rank += binomials(column[l], l + 1);
			for (int l = i + 1; l < kLookedUp; l++)
				rank += binomials(column[l], l);
			lookedUpRanks[i * tableStride + r] = static_cast<std::int32_t>(rank);
			// The sets that share the columns from position i up follow each other, their
			// columns below i taking every value in colex order.
			std::uint64_t below = 0;
			for (int l = 0; l < i; l++)
				below += binomials(column[l], l + 1);
			runEnds[i * tableStride + r] =
			    static_cast<std::int32_t>(r - below + binomials(column[i], i));
			lookedUpColumns[i * lowParts + r] = static_cast<std::uint8_t>(column[i]);
		}
	}
}

// The signed elements of a row at the looked-up positions, kept for the rows used last: the
// two halves of a stage, and the next stage's first half, share rows, and the row that the
// next stage takes anew is filled during the stage before (FillElements).
const float* DenseLayers::LookedUpElements(int rowIndex)
{
	elementsClock++;
	int slot = 0;
	for (int s = 0; s < kElementSlots; s++) {
		if (elementsRow[s] == rowIndex) {
			elementsUsed[s] = elementsClock;
			return rowElements[s].get();
		}
		if (elementsUsed[s] < elementsUsed[slot])
			slot = s;
	}
	FillElements(rowElements[slot].get(), rowIndex, 0, lowParts);
	elementsRow[slot] = rowIndex;
	elementsUsed[slot] = elementsClock;
	return rowElements[slot].get();
}

void DenseLayers::FillElements(float* elements, int rowIndex, std::uint64_t first,
                               std::uint64_t last) const
{
	const float* row = matrix.data() + static_cast<std::size_t>(rowIndex) * n;
	for (int i = 0; i < kLookedUp; i++)
		for (std::uint64_t r = first; r < last; r++) {
			float element = row[lookedUpColumns[i * lowParts + r]];
			elements[i * tableStride + r] = (i & 1) ? -element : element;
		}
}

// The row below the lowest that this stage reads, which the next stage takes anew: filled by
// chunks of this stage, in a slot that this stage does not read.
long DenseLayers::PrefillChunks()
{
	prefillRow = -1;
	int lowest = n;
	for (int p = 0; p < halfCount; p++)
		if (halves[p].lookedUpElements != nullptr)
			lowest = std::min(lowest, n - halves[p].size);
	if (lowest == n || lowest <= 1)
		return 0;
	int slot = -1;
	for (int s = 0; s < kElementSlots; s++) {
		if (elementsRow[s] == lowest - 1)
			return 0;
		bool read = false;
		for (int p = 0; p < halfCount; p++)
			read = read || halves[p].lookedUpElements == rowElements[s].get();
		if (!read && (slot < 0 || elementsUsed[s] < elementsUsed[slot]))
			slot = s;
	}
	if (slot < 0)
		return 0;
	prefillRow = lowest - 1;
	prefillSlot = slot;
	elementsRow[slot] = prefillRow;
	elementsUsed[slot] = ++elementsClock;
	return static_cast<long>((lowParts + kTablePartsPerChunk - 1) / kTablePartsPerChunk);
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
	stage->chunks += PrefillChunks();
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
	if (tableStage) {
		// Stopped while the tables were being filled.
		tableStage = false;
		tablesToFill = true;
	}
	keptWithout = keptWith = nullptr;
	// The matrix may have changed: the rows' elements are taken anew.
	for (int& row : elementsRow)
		row = -1;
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
		if (tablesToFill) {
			// Some milliseconds on one worker at the larger orders: shared out like a layer.
			tablesToFill = false;
			tableStage = true;
			stage->chunks =
			    static_cast<long>((lowParts + kTablePartsPerChunk - 1) / kTablePartsPerChunk);
			stage->share = 0;
			stage->watched = true;
			if (lowParts <= kTablePartsPerChunk) {
				FillTables(0, lowParts);
				stage->chunks = 0;
			}
			return true;
		}
	} else if (tableStage) {
		// The tables are complete: layer 1 is still the one just started.
		tableStage = false;
		kernel = dense_lanes::ChooseKernel();
	} else if (fused) {
		// The stage just run is complete: its arrays take their next turns.
		Array freed;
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
		if (stopLayer != 0 && layer == stopLayer + 1) {
			Keep(olderWithout.get(), with.get());
			return false;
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
		if (stopLayer != 0 && layer == stopLayer) {
			Keep(without.get(), with.get());
			return false;
		}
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
	if (tableStage) {
		std::uint64_t first = static_cast<std::uint64_t>(chunk) * kTablePartsPerChunk;
		FillTables(first, std::min(first + kTablePartsPerChunk, lowParts));
		return;
	}
	const Half* half = &halves[0];
	if (chunk >= half->chunks) {
		chunk -= half->chunks;
		half = &halves[1];
		if (halfCount < 2 || chunk >= half->chunks) {
			chunk -= halfCount < 2 ? 0 : half->chunks;
			std::uint64_t first = static_cast<std::uint64_t>(chunk) * kTablePartsPerChunk;
			FillElements(rowElements[prefillSlot].get(), prefillRow, first,
			             std::min(first + kTablePartsPerChunk, lowParts));
			return;
		}
	}
	std::uint64_t first = static_cast<std::uint64_t>(chunk) * half->setsPerChunk;
	RunSets(*half, first, std::min(first + half->setsPerChunk, half->sets));
}

// Block by block: the sets from `first` on that share their columns from position kLookedUp
// on, each block's share of the layer below found once for all its sets.
void DenseLayers::RunSetsInLanes(const Half& half, std::uint64_t first, std::uint64_t last) const
{
	int size = half.size;
	int columns = half.withLast ? size - 1 : size;
	const float* row = matrix.data() + static_cast<std::size_t>(n - size) * n;
	dense_lanes::Block block;
	block.withLast = half.withLast;
	block.lastElement = (columns & 1) ? -row[n - 1] : row[n - 1];
	if (block.lastElement == 0)
		block.withLast = false;
	for (int i = 0; i < kLookedUp; i++) {
		block.lookedUpRank[i] = lookedUpRanks.get() + i * tableStride;
		block.runEnd[i] = runEnds.get() + i * tableStride;
		block.lookedUpElement[i] = half.lookedUpElements + i * tableStride;
	}
	// Per shared position p (position kLookedUp + p of the set): C(c, position), C(c, position
	// + 1) and the signed element. From one block to the next only the positions of the
	// lowest run of shared columns change.
	int sharedCount = columns - kLookedUp;
	std::uint64_t lower[BinomialTable::kLimit] = {};
	std::uint64_t upper[BinomialTable::kLimit];
	// Σ C(c_l, l) over the shared columns: the share of the minors without a low column, kept
	// up to date as positions change (reading it back from the array just written stalls).
	std::uint64_t lowerSum = 0;
	float element[BinomialTable::kLimit];
	std::uint64_t mask = binomials.Unrank(first, columns);
	std::uint64_t shared = mask;
	for (int l = 0; l < kLookedUp; l++)
		shared &= shared - 1;
	int renew = sharedCount;
	std::uint64_t rank = first;
	while (rank < last) {
		std::uint64_t m = shared;
		for (int p = 0; p < renew; p++, m &= m - 1) {
			int c = __builtin_ctzll(m);
			int position = kLookedUp + p;
			const std::uint64_t* binomial = binomials.Row(c);
			lowerSum += binomial[position] - lower[p]; // modulo 2^64, so the sum stays exact
			lower[p] = binomial[position];
			upper[p] = binomial[position + 1];
			element[p] = (position & 1) ? -row[c] : row[c];
		}
		std::uint64_t suffix = lowerSum;
		std::uint64_t lookedUpShare = lowerSum;
		std::uint64_t prefix = 0; // Σ C(c_l, l + 1) over the shared columns before
		int straight = 0;
		for (int p = 0; p < sharedCount; p++) {
			suffix -= lower[p];
			if (element[p] != 0) {
				block.straight[straight] = half.below + prefix + suffix;
				block.straightElement[straight] = element[p];
				straight++;
			}
			prefix += upper[p];
		}
		block.straightCount = straight;
		// The block's first set has the rank of its shared columns alone.
		int lowest = __builtin_ctzll(shared);
		std::uint64_t base = prefix;
		std::uint64_t end = std::min(base + binomials(lowest, kLookedUp), last);
		block.lookedUpBelow = half.below + lookedUpShare;
		block.out = half.out + base;
		block.first = rank - base;
		block.last = end - base;
		kernel(block);
		rank = end;
		if (rank < last) {
			// The block's last set has the low columns right below its shared ones; after it
			// come the sets whose lowest run of shared columns has moved on.
			std::uint64_t low = ((std::uint64_t(1) << lowest) - 1) &
			                    ~((std::uint64_t(1) << (lowest - kLookedUp)) - 1);
			renew = __builtin_ctzll(~(shared >> lowest));
			shared = NextColumnSet(shared | low);
			for (int l = 0; l < kLookedUp; l++)
				shared &= shared - 1;
		}
	}
}

void DenseLayers::RunSets(const Half& half, std::uint64_t first, std::uint64_t last) const
{
	if (half.lookedUpElements != nullptr) {
		RunSetsInLanes(half, first, last);
		return;
	}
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

void DenseLayers::Keep(const float* withoutLayer, const float* withLayer)
{
	keptWithout = withoutLayer;
	keptWith = withLayer;
	done = true;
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
