#include "DenseCover.h"

#include <algorithm>
#include <limits>
#include <new>

#include <sys/mman.h>

namespace {

// What the plans' costs count besides the dense layers' own multiply-adds, in those (measured
// at n = 28): a kept set copied, a term computed one set at a time, and a family's term
// without the lanes' tables.
const double kCopyCost = 4.0;
const double kLayerTermCost = 8.0;
const double kWithoutTables = 3.0;
// The small allocations besides the arrays: the families' dense layers' own object and lists.
const std::size_t kSlack = sizeof(DenseLayers) + (16 << 10);
// A stage this small is done by the worker that prepares it.
const double kInlineTerms = 1 << 12;

const BinomialTable& Binomials()
{
	static const BinomialTable table;
	return table;
}

// The terms of the dense layers of order `order` from layer `from` (at least 2) up to `top`.
double LayerTerms(int order, int from, int top)
{
	double terms = 0;
	for (int k = std::max(from, 2); k <= top; k++)
		terms += static_cast<double>(Binomials()(order, k)) * k;
	return terms;
}

// The largest layer that each of the two arrays from the kept layer up holds in turn.
std::uint64_t Capacity(int n, int stored, int parity)
{
	std::uint64_t largest = 0;
	for (int k = stored + parity; k <= n - 1; k += 2)
		largest = std::max(largest, Binomials()(n, k));
	return largest;
}

std::size_t MatrixBytes(int order)
{
	return static_cast<std::size_t>(order) * order * sizeof(float);
}

// The columns split into `groups` runs as even as possible; the first ones take the extra.
int GroupStart(int n, int groups, int group)
{
	return group * (n / groups) + std::min(group, n % groups);
}

int Groups(int n, const DenseCover::Plan& plan)
{
	if (plan.excluded <= 1)
		return 0;
	int left = n - plan.kept;
	return std::min((left - 1) / (plan.excluded - 1), n / plan.excluded);
}

int Stored(const DenseCover::Plan& plan)
{
	return plan.kept + (plan.lifted ? 1 : 0);
}

bool Valid(int n, const DenseCover::Plan& plan)
{
	if (plan.excluded < 1 || n >= BinomialTable::kLimit || plan.kept < 2 ||
	    plan.kept + plan.excluded >= n)
		return false;
	if (plan.excluded > 1 && Groups(n, plan) < 1)
		return false;
	// Lifted: the sets of the layer above that no family holds leave out exactly
	// excluded - 1 columns of every group.
	return !plan.lifted || (plan.excluded > 1 && plan.kept + 1 < n &&
	                        n - plan.kept - 1 == Groups(n, plan) * (plan.excluded - 1));
}

std::size_t FamilyCount(int n, const DenseCover::Plan& plan)
{
	if (plan.excluded == 1)
		return static_cast<std::size_t>(plan.kept) + 1;
	int groups = Groups(n, plan);
	std::size_t count = 0;
	for (int g = 0; g < groups; g++)
		count +=
		    Binomials()(GroupStart(n, groups, g + 1) - GroupStart(n, groups, g), plan.excluded);
	return count;
}

// The lifted plan's layer above the families': its sets that no family holds, and the minors
// of those kept aside.
std::uint64_t UncoveredCount(int n, const DenseCover::Plan& plan)
{
	int groups = Groups(n, plan);
	std::uint64_t count = 1;
	for (int g = 0; g < groups; g++)
		count *=
		    Binomials()(GroupStart(n, groups, g + 1) - GroupStart(n, groups, g), plan.excluded - 1);
	return count;
}

std::uint64_t AsideCount(int n, const DenseCover::Plan& plan)
{
	if (!plan.lifted)
		return 0;
	int groups = Groups(n, plan);
	std::uint64_t count = 0;
	for (int j = 0; j < groups; j++) {
		std::uint64_t product = 1;
		for (int g = 0; g < groups; g++)
			product *= Binomials()(GroupStart(n, groups, g + 1) - GroupStart(n, groups, g),
			                       plan.excluded - (g == j ? 0 : 1));
		count += product;
	}
	return count;
}

std::size_t FamilyBytes(int order, bool tables)
{
	std::size_t bytes = DenseLayers::PeakBytes(order);
	if (bytes == 0)
		return 0;
	return bytes + (tables ? DenseLayers::LaneTableBytes(order) : 0) + MatrixBytes(order);
}

double Cost(int n, const DenseCover::Plan& plan)
{
	int order = n - plan.excluded;
	int kept = plan.kept;
	double families = static_cast<double>(FamilyCount(n, plan));
	double family = LayerTerms(order, 2, kept) * (plan.tables ? 1.0 : kWithoutTables) +
	                static_cast<double>(Binomials()(order, kept)) * kCopyCost;
	double lifted = 0;
	if (plan.lifted) {
		family += static_cast<double>(Binomials()(order, kept + 1)) * (kept + 1) * kLayerTermCost;
		lifted = static_cast<double>(UncoveredCount(n, plan)) * (kept + 1) * kLayerTermCost;
	}
	return families * family + lifted + LayerTerms(n, Stored(plan) + 1, n - 1) * kLayerTermCost;
}

// An array of `count` floats, on large pages where they lie whole inside it: its sets are
// written and read all over it, and small pages would cost a page walk for most of them.
std::unique_ptr<float[]> Allocate(std::uint64_t count)
{
	std::unique_ptr<float[]> array(new (std::nothrow) float[count]);
	const std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
	if (array) {
		auto start = reinterpret_cast<std::uintptr_t>(array.get());
		std::uintptr_t end = start + count * sizeof(float);
		std::uintptr_t first = (start + kLargePage - 1) / kLargePage * kLargePage;
		std::uintptr_t last = end / kLargePage * kLargePage;
		if (last > first)
			madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
	}
	return array;
}

// The colex rank of a set among the sets of as many columns.
std::uint64_t Rank(std::uint64_t mask)
{
	std::uint64_t rank = 0;
	for (int l = 1; mask != 0; l++, mask &= mask - 1)
		rank += Binomials()(__builtin_ctzll(mask), l);
	return rank;
}

} // namespace

DenseCover::DenseCover(const std::vector<float>& matrixX, int nX, float koeffizientX,
                       std::size_t memoryBudget, int workersX)
    : DenseCover(matrixX, nX, koeffizientX, memoryBudget, workersX, Choose(nX, memoryBudget))
{
}

DenseCover::DenseCover(const std::vector<float>& matrixX, int nX, float koeffizientX,
                       std::size_t memoryBudget, int workersX, Plan planX)
    : matrix(matrixX), n(nX), koeffizient(koeffizientX), budget(memoryBudget), workers(workersX),
      plan(planX)
{
}

std::size_t DenseCover::PeakBytes(int n, const Plan& plan)
{
	if (!Valid(n, plan))
		return 0;
	std::size_t family = FamilyBytes(n - plan.excluded, plan.tables);
	if (family == 0)
		return 0;
	std::size_t kept = Capacity(n, Stored(plan), 0) * sizeof(float);
	std::size_t above = Capacity(n, Stored(plan), 1) * sizeof(float);
	std::size_t aside = AsideCount(n, plan) * sizeof(float);
	return kept + std::max(aside + family, above) + kSlack;
}

DenseCover::Plan DenseCover::Choose(int n, std::size_t memoryBudget)
{
	Plan best;
	if (n < 5 || n >= BinomialTable::kLimit)
		return best;
	for (int excluded = 1; excluded <= n - 3; excluded++)
		for (int kept = 2; kept + excluded < n; kept++)
			for (bool tables : {true, false})
				for (bool lifted : {false, true}) {
					Plan plan;
					plan.excluded = excluded;
					plan.kept = kept;
					plan.tables = tables;
					plan.lifted = lifted;
					std::size_t bytes = PeakBytes(n, plan);
					if (bytes == 0 || bytes > memoryBudget || FamilyCount(n, plan) == 0)
						continue;
					plan.cost = Cost(n, plan);
					if (best.excluded == 0 || plan.cost < best.cost)
						best = plan;
				}
	return best;
}

bool DenseCover::Beats(int n, std::size_t memoryBudget)
{
	Plan plan = Choose(n, memoryBudget);
	if (plan.excluded == 0)
		return false;
	// The first row's minors by dense layers of order n-1, or each of theirs of order n-2.
	double firstRow = std::numeric_limits<double>::infinity();
	for (int level = 1; level <= 2; level++) {
		int order = n - level;
		std::size_t own = MatrixBytes(n - 1) + (level == 2 ? MatrixBytes(n - 2) : 0);
		std::size_t dense = DenseLayers::PeakBytes(order);
		if (dense == 0 || dense + own > memoryBudget)
			continue;
		bool tables = dense + own + DenseLayers::LaneTableBytes(order) <= memoryBudget;
		double minors = level == 1 ? n : static_cast<double>(n) * (n - 1);
		firstRow = minors * LayerTerms(order, 2, order - 1) * (tables ? 1.0 : kWithoutTables);
		break;
	}
	return plan.cost < firstRow;
}

std::vector<std::uint64_t> DenseCover::Families(int n, const Plan& plan)
{
	std::vector<std::uint64_t> masks;
	if (!Valid(n, plan))
		return masks;
	if (plan.excluded == 1) {
		// Every kept set leaves out one of any kept + 1 columns.
		for (int c = 0; c <= plan.kept; c++)
			masks.push_back(std::uint64_t(1) << c);
		return masks;
	}
	int groups = Groups(n, plan);
	for (int g = 0; g < groups; g++) {
		int start = GroupStart(n, groups, g);
		int count = GroupStart(n, groups, g + 1) - start;
		std::uint64_t end = std::uint64_t(1) << count;
		for (std::uint64_t m = (std::uint64_t(1) << plan.excluded) - 1; m < end;
		     m = NextColumnSet(m))
			masks.push_back(m << start);
	}
	return masks;
}

// The family's matrix: the rows below its left-out count, its columns in order.
bool DenseCover::NextFamily()
{
	std::uint64_t out = families[family];
	int c = 0;
	for (int column = 0; column < n; column++)
		if (!(out >> column & 1))
			familyColumns[c++] = column;
	float* to = familyMatrix.data();
	for (int r = plan.excluded; r < n; r++)
		for (int i = 0; i < order; i++)
			*to++ = matrix[familyColumns[i] + static_cast<std::size_t>(r) * n];
	layers->Restart();
	familyDone = 0;
	return true;
}

// Above the families: their memory goes, the second array comes.
bool DenseCover::StartLayers()
{
	layers.reset();
	familyMatrix.clear();
	familyMatrix.shrink_to_fit();
	aside.reset();
	std::uint64_t above = Capacity(n, Stored(plan), 1);
	if (above != 0) {
		arrays[1] = Allocate(above);
		if (!arrays[1])
			return false;
	}
	return true;
}

void DenseCover::Publish(ExpansionStage* stage, std::uint64_t setsX, double terms)
{
	sets = setsX;
	setsPerChunk = std::clamp<std::uint64_t>(sets / 512, 256, 8192);
	stage->chunks = static_cast<long>((sets + setsPerChunk - 1) / setsPerChunk);
	stage->share = terms / allTerms;
	stage->watched = true;
	if (static_cast<double>(sets) * size <= kInlineTerms) {
		std::atomic<bool> never{false};
		for (long chunk = 0; chunk < stage->chunks; chunk++)
			RunChunk(chunk, never);
		stage->chunks = 0;
	}
}

bool DenseCover::NextStage(ExpansionStage* stage, const std::atomic<bool>& stop)
{
	if (phase == Phase::done || outOfMemory)
		return false;
	int kept = plan.kept;
	if (phase == Phase::start) {
		if (PeakBytes(n, plan) == 0) {
			outOfMemory = true;
			return false;
		}
		order = n - plan.excluded;
		families = Families(n, plan);
		groups = Groups(n, plan);
		for (int g = 0; g <= groups && groups > 0; g++)
			groupStart[g] = GroupStart(n, groups, g);
		familyTerms = LayerTerms(order, 2, kept);
		double liftTerms = 0;
		if (plan.lifted)
			liftTerms =
			    static_cast<double>(families.size()) * binomials(order, kept + 1) * (kept + 1) +
			    static_cast<double>(UncoveredCount(n, plan)) * (kept + 1);
		allTerms = static_cast<double>(families.size()) * familyTerms + liftTerms +
		           LayerTerms(n, Stored(plan) + 1, n - 1);
		arrays[0] = Allocate(Capacity(n, Stored(plan), 0));
		if (plan.lifted) {
			// The aside minors by the group with `excluded` columns left out, then by the
			// left-out columns' ranks group by group.
			for (int j = 0; j < groups; j++) {
				std::uint64_t product = 1;
				for (int g = 0; g < groups; g++)
					product *= binomials(groupStart[g + 1] - groupStart[g],
					                     plan.excluded - (g == j ? 0 : 1));
				asideOffset[j + 1] = asideOffset[j] + product;
			}
			aside.reset(new (std::nothrow) float[AsideCount(n, plan)]);
		}
		if (!arrays[0] || (plan.lifted && !aside)) {
			outOfMemory = true;
			return false;
		}
		familyMatrix.resize(static_cast<std::size_t>(order) * order);
		std::size_t taken = Capacity(n, Stored(plan), 0) * sizeof(float) +
		                    AsideCount(n, plan) * sizeof(float) + MatrixBytes(order) + kSlack;
		std::size_t left = budget > taken ? budget - taken : 0;
		// Without room for the tables the family's layers leave them out.
		if (!plan.tables)
			left = std::min(left, DenseLayers::PeakBytes(order));
		layers = std::make_unique<DenseLayers>(familyMatrix, order, 1.0f, left, workers);
		layers->StopAfterLayer(kept);
		family = 0;
		NextFamily();
		phase = Phase::family;
	}
	for (;;) {
		switch (phase) {
		case Phase::family: {
			if (layers->NextStage(stage, stop)) {
				// The family's share of its own work, as a share of all of it; a family that
				// goes a half-layer past the kept layer is given no more than the layers below.
				double allWork = order;
				for (int k = 2; k < order; k++)
					allWork += static_cast<double>(binomials(order, k)) * k;
				double terms = std::min(stage->share * allWork, familyTerms - familyDone);
				terms = std::max(terms, 0.0);
				familyDone += terms;
				stage->share = terms / allTerms;
				return true;
			}
			if (stop.load())
				return false;
			if (layers->GaveUp() || layers->KeptWithout() == nullptr) {
				outOfMemory = true;
				return false;
			}
			phase = plan.lifted ? Phase::aside : Phase::copy;
			size = kept;
			Publish(stage, binomials(order, kept), 0);
			return true;
		}
		case Phase::aside:
			phase = Phase::lift;
			size = kept + 1;
			Publish(stage, binomials(order, kept + 1),
			        static_cast<double>(binomials(order, kept + 1)) * (kept + 1));
			return true;
		case Phase::copy:
		case Phase::lift:
			if (++family < families.size()) {
				NextFamily();
				phase = Phase::family;
				continue;
			}
			if (plan.lifted) {
				layers.reset();
				phase = Phase::fill;
				size = kept + 1;
				Publish(stage, UncoveredCount(n, plan),
				        static_cast<double>(UncoveredCount(n, plan)) * (kept + 1));
				return true;
			}
			[[fallthrough]];
		case Phase::fill:
			if (!StartLayers()) {
				outOfMemory = true;
				return false;
			}
			phase = Phase::layers;
			lower = arrays[0].get();
			upper = arrays[1].get();
			size = Stored(plan);
			[[fallthrough]];
		case Phase::layers:
			if (size > Stored(plan)) {
				// The layer just written is read by the next one.
				lower = upper;
				upper = arrays[(size + 1 - Stored(plan)) & 1].get();
			}
			size++;
			if (size == n) {
				Root();
				return false;
			}
			Publish(stage, binomials(n, size), static_cast<double>(binomials(n, size)) * size);
			return true;
		case Phase::start:
		case Phase::done:
			return false;
		}
	}
}

void DenseCover::RunChunk(long chunk, const std::atomic<bool>& stop)
{
	if (phase == Phase::family) {
		layers->RunChunk(chunk, stop);
		return;
	}
	if (stop.load(std::memory_order_relaxed))
		return;
	std::uint64_t first = static_cast<std::uint64_t>(chunk) * setsPerChunk;
	std::uint64_t last = std::min(first + setsPerChunk, sets);
	switch (phase) {
	case Phase::copy:
		CopyKept(first, last);
		break;
	case Phase::aside:
		KeepAside(first, last);
		break;
	case Phase::lift:
		Lift(first, last);
		break;
	case Phase::fill:
		Fill(first, last);
		break;
	default:
		RunLayer(first, last);
		break;
	}
}

// A minor of the family's last layer by its colex rank over the family's own columns: those
// without its last column come first, then those with it.
float DenseCover::FamilyMinor(std::uint64_t rank) const
{
	std::uint64_t withoutLast = binomials(order - 1, plan.kept);
	return rank < withoutLast ? layers->KeptWithout()[rank]
	                          : layers->KeptWith()[rank - withoutLast];
}

void DenseCover::CopyKept(std::uint64_t first, std::uint64_t last) const
{
	int kept = plan.kept;
	float* to = arrays[0].get();
	std::uint64_t mask = binomials.Unrank(first, kept);
	// Each position's share of the rank over all columns; from one set to the next only the
	// positions of the lowest run of ones change.
	std::uint64_t share[BinomialTable::kLimit] = {};
	std::uint64_t rank = 0;
	int renew = kept;
	for (std::uint64_t r = first; r < last; r++) {
		std::uint64_t m = mask;
		for (int l = 0; l < renew; l++, m &= m - 1) {
			std::uint64_t now = binomials(familyColumns[__builtin_ctzll(m)], l + 1);
			rank += now - share[l]; // modulo 2^64, so the sum stays exact
			share[l] = now;
		}
		to[rank] = FamilyMinor(r);
		int lowest = __builtin_ctzll(mask);
		renew = __builtin_ctzll(~(mask >> lowest));
		mask = NextColumnSet(mask);
	}
}

// Where a set of the aside minors lies, by the columns it leaves out.
std::uint64_t DenseCover::AsideIndex(std::uint64_t left) const
{
	std::uint64_t index = 0;
	int full = 0;
	for (int g = 0; g < groups; g++) {
		int start = groupStart[g];
		int count = groupStart[g + 1] - start;
		std::uint64_t part = (left >> start) & ((std::uint64_t(1) << count) - 1);
		int out = __builtin_popcountll(part);
		if (out == plan.excluded)
			full = g;
		index = index * binomials(count, out) + Rank(part);
	}
	return asideOffset[full] + index;
}

// The family's last layer's sets that the sets of the layer above that no family holds read:
// those that leave out the family's columns in its group and excluded - 1 in every other.
void DenseCover::KeepAside(std::uint64_t first, std::uint64_t last) const
{
	int kept = plan.kept;
	std::uint64_t all = (std::uint64_t(1) << n) - 1;
	std::uint64_t mask = binomials.Unrank(first, kept);
	for (std::uint64_t r = first; r < last; r++, mask = NextColumnSet(mask)) {
		std::uint64_t set = 0;
		for (std::uint64_t m = mask; m != 0; m &= m - 1)
			set |= std::uint64_t(1) << familyColumns[__builtin_ctzll(m)];
		std::uint64_t left = all & ~set;
		bool wanted = true;
		int full = 0;
		for (int g = 0; g < groups && wanted; g++) {
			int start = groupStart[g];
			int count = groupStart[g + 1] - start;
			int out = __builtin_popcountll((left >> start) & ((std::uint64_t(1) << count) - 1));
			if (out == plan.excluded)
				full++;
			else if (out != plan.excluded - 1)
				wanted = false;
		}
		if (wanted && full == 1)
			aside[AsideIndex(left)] = FamilyMinor(r);
	}
}

// The family's sets of the layer above its last, from its last, into the kept layer.
void DenseCover::Lift(std::uint64_t first, std::uint64_t last) const
{
	int size = plan.kept + 1;
	const float* row = matrix.data() + static_cast<std::size_t>(n - size) * n;
	std::uint64_t mask = binomials.Unrank(first, size);
	// As in RunLayer, over the family's own columns, with each position's share of the rank
	// over all columns besides.
	std::uint64_t lowerShare[BinomialTable::kLimit] = {};
	std::uint64_t upperShare[BinomialTable::kLimit];
	std::uint64_t rankShare[BinomialTable::kLimit] = {};
	float element[BinomialTable::kLimit];
	std::uint64_t shifted = 0;
	std::uint64_t rank = 0; // in the kept layer, over all columns
	int renew = size;
	for (std::uint64_t r = first; r < last; r++) {
		std::uint64_t m = mask;
		for (int l = 0; l < renew; l++, m &= m - 1) {
			int c = __builtin_ctzll(m);
			const std::uint64_t* binomial = binomials.Row(c);
			shifted += binomial[l] - lowerShare[l]; // modulo 2^64, so the sums stay exact
			lowerShare[l] = binomial[l];
			upperShare[l] = binomial[l + 1];
			std::uint64_t share = binomials(familyColumns[c], l + 1);
			rank += share - rankShare[l];
			rankShare[l] = share;
			float value = row[familyColumns[c]];
			element[l] = (l & 1) ? -value : value;
		}
		std::uint64_t suffix = shifted;
		std::uint64_t prefix = 0;
		float result = 0;
		for (int i = 0; i < size; i++) {
			suffix -= lowerShare[i];
			float ap = element[i];
			if (ap != 0)
				result = result + FamilyMinor(prefix + suffix) * ap;
			prefix += upperShare[i];
		}
		arrays[0][rank] = result;
		int lowest = __builtin_ctzll(mask);
		renew = __builtin_ctzll(~(mask >> lowest));
		mask = NextColumnSet(mask);
	}
}

// The kept layer's sets that no family holds, from the aside minors.
void DenseCover::Fill(std::uint64_t first, std::uint64_t last) const
{
	int size = plan.kept + 1;
	const float* row = matrix.data() + static_cast<std::size_t>(n - size) * n;
	std::uint64_t all = (std::uint64_t(1) << n) - 1;
	for (std::uint64_t u = first; u < last; u++) {
		std::uint64_t left = 0;
		std::uint64_t rest = u;
		for (int g = groups - 1; g >= 0; g--) {
			int count = groupStart[g + 1] - groupStart[g];
			std::uint64_t radix = binomials(count, plan.excluded - 1);
			left |= binomials.Unrank(rest % radix, plan.excluded - 1) << groupStart[g];
			rest /= radix;
		}
		std::uint64_t set = all & ~left;
		float result = 0;
		int i = 0;
		for (std::uint64_t m = set; m != 0; m &= m - 1, i++) {
			int c = __builtin_ctzll(m);
			float ap = (i & 1) ? -row[c] : row[c];
			if (ap != 0)
				result = result + aside[AsideIndex(left | std::uint64_t(1) << c)] * ap;
		}
		arrays[0][Rank(set)] = result;
	}
}

// The sets of layer `size`, each Σ over its columns in order of ± its row's element times the
// minor without that column, a zero element forming no term, as the dense layers sum them.
void DenseCover::RunLayer(std::uint64_t first, std::uint64_t last) const
{
	const float* row = matrix.data() + static_cast<std::size_t>(n - size) * n;
	std::uint64_t mask = binomials.Unrank(first, size);
	// Per position l of the set: C(c_l, l), C(c_l, l + 1) and the signed element, renewed only
	// for the positions of the lowest run of ones, which are all that change from one set to
	// the next.
	std::uint64_t lowerShare[BinomialTable::kLimit] = {};
	std::uint64_t upperShare[BinomialTable::kLimit];
	float element[BinomialTable::kLimit];
	std::uint64_t shifted = 0; // Σ C(c_l, l) over the whole set
	int renew = size;
	for (std::uint64_t r = first; r < last; r++) {
		std::uint64_t m = mask;
		for (int l = 0; l < renew; l++, m &= m - 1) {
			int c = __builtin_ctzll(m);
			const std::uint64_t* binomial = binomials.Row(c);
			shifted += binomial[l] - lowerShare[l]; // modulo 2^64, so the sum stays exact
			lowerShare[l] = binomial[l];
			upperShare[l] = binomial[l + 1];
			element[l] = (l & 1) ? -row[c] : row[c];
		}
		std::uint64_t suffix = shifted; // Σ C(c_l, l) over the columns after the one left out
		std::uint64_t prefix = 0;       // Σ C(c_l, l + 1) over the columns before it
		float result = 0;
		for (int i = 0; i < size; i++) {
			suffix -= lowerShare[i];
			float ap = element[i];
			if (ap != 0)
				result = result + lower[prefix + suffix] * ap;
			prefix += upperShare[i];
		}
		upper[r] = result;
		int lowest = __builtin_ctzll(mask);
		renew = __builtin_ctzll(~(mask >> lowest));
		mask = NextColumnSet(mask);
	}
}

void DenseCover::Root()
{
	const float* row = matrix.data();
	// All columns but c: those after it are one position down, each C(c', c') = 1.
	float result = 0;
	for (int c = 0; c < n; c++) {
		float ap = row[c] * koeffizient;
		ap = (c & 1) ? -ap : ap;
		if (ap != 0)
			result = result + lower[n - 1 - c] * ap;
	}
	value = result;
	phase = Phase::done;
}
