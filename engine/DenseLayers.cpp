#include "DenseLayers.h"

#include <algorithm>
#include <new>

namespace {

std::unique_ptr<float[]> Allocate(std::uint64_t count)
{
	return std::unique_ptr<float[]>(new (std::nothrow) float[count == 0 ? 1 : count]);
}

}  // namespace

DenseLayers::DenseLayers(const std::vector<float>& matrixX, int nX, float koeffizientX)
	: matrix(matrixX), n(nX), koeffizient(koeffizientX)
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
	int m = n - 1;
	std::uint64_t most = static_cast<std::uint64_t>(n);
	for (int k = 1; k < n; k++) {
		// Layer k's halves and the first half of layer k+1.
		std::uint64_t alive = binomials(m, k) + (k >= 1 ? binomials(m, k - 1) : 0) +
			(k + 1 <= m ? binomials(m, k + 1) : 0);
		most = std::max(most, alive);
	}
	return static_cast<std::size_t>(most) * sizeof(float);
}

void DenseLayers::BeginHalf(Half which, ExpansionStage* stage)
{
	half = which;
	// The first half holds the sets of `size` columns out of the first n-1, the second half
	// those of size-1 columns out of them together with the last column.
	halfSets = binomials(n - 1, which == Half::without ? size : size - 1);
	std::uint64_t wanted = halfSets / 512;
	setsPerChunk = std::clamp<std::uint64_t>(wanted, 256, 8192);
	stage->chunks = static_cast<long>((halfSets + setsPerChunk - 1) / setsPerChunk);
	stage->share = static_cast<double>(halfSets) * size / allWork;
}

bool DenseLayers::NextStage(ExpansionStage* stage, const std::atomic<bool>&)
{
	if (done || outOfMemory)
		return false;
	if (n == 1) {
		Root();
		return false;
	}
	if (half == Half::none) {
		// Layer 1: the 1 × 1 minors of the last row, each 0 + its element.
		const float* row = matrix.data() + static_cast<std::size_t>(n - 1) * n;
		without = Allocate(n - 1);
		with = Allocate(1);
		if (!without || !with) {
			outOfMemory = true;
			return false;
		}
		for (int c = 0; c < n - 1; c++)
			without[c] = 0.0f + row[c];
		with[0] = 0.0f + row[n - 1];
		size = 1;
		half = Half::with;
	}
	if (half == Half::with) {
		// Layer `size` is complete: its second half was written over the first half of the
		// layer below, whose own second half is read no more.
		if (size > 1) {
			with = std::move(without);
			without = std::move(nextWithout);
		}
		if (size + 1 == n) {
			Root();
			return false;
		}
		size++;
		nextWithout = Allocate(binomials(n - 1, size));
		if (!nextWithout) {
			outOfMemory = true;
			return false;
		}
		BeginHalf(Half::without, stage);
		return true;
	}
	BeginHalf(Half::with, stage);
	return true;
}

void DenseLayers::RunChunk(long chunk, const std::atomic<bool>& stop)
{
	if (stop.load(std::memory_order_relaxed))
		return;
	std::uint64_t first = static_cast<std::uint64_t>(chunk) * setsPerChunk;
	std::uint64_t last = std::min(first + setsPerChunk, halfSets);
	bool withLast = half == Half::with;
	int columns = withLast ? size - 1 : size;  // of the first n-1 in each set
	const float* row = matrix.data() + static_cast<std::size_t>(n - size) * n;
	// The minors one column smaller: for the first half all lie in the first half below, for
	// the second half they keep the last column, except the one without it, which is the entry
	// being overwritten.
	const float* below = withLast ? with.get() : without.get();
	float* out = withLast ? without.get() : nextWithout.get();
	float lastElement = (columns & 1) ? -row[n - 1] : row[n - 1];

	std::uint64_t mask = binomials.Unrank(first, columns);
	int cols[BinomialTable::kLimit];
	for (std::uint64_t rank = first; rank < last; rank++) {
		int count = 0;
		std::uint64_t shifted = 0;  // Σ C(c_j, j): the ranks of the columns above a removed one
		for (std::uint64_t m = mask; m != 0; m &= m - 1) {
			int c = __builtin_ctzll(m);
			shifted += binomials(c, count);
			cols[count++] = c;
		}
		std::uint64_t before = 0;  // Σ C(c_j, j + 1) over the columns before the removed one
		float result = 0;
		for (int i = 0; i < count; i++) {
			int c = cols[i];
			shifted -= binomials(c, i);
			float a = row[c];
			float ap = (i & 1) ? -a : a;
			if (ap != 0)
				result = result + below[before + shifted] * ap;
			before += binomials(c, i + 1);
		}
		if (withLast && lastElement != 0)
			result = result + out[rank] * lastElement;
		out[rank] = result;
		mask = NextColumnSet(mask);
	}
}

void DenseLayers::Root()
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
				result = result + with[before + shifted] * ap;
			before += binomials(c, c + 1);
		}
		float ap = row[n - 1] * koeffizient;
		ap = ((n - 1) & 1) ? -ap : ap;
		if (ap != 0)
			result = result + without[0] * ap;
	}
	value = result;
	done = true;
	without.reset();
	with.reset();
	nextWithout.reset();
}

float DenseLayers::Value() const
{
	return value;
}
