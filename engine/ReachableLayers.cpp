#include "ReachableLayers.h"

#include "CachedRecursion.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

// Below this much work a layer is done at once by the worker that prepares it: handing it out
// would cost more than it saves.
const std::size_t kInlineWork = 16384;
const std::size_t kNotFound = static_cast<std::size_t>(-1);
// A layer is cut into parts of about this many sets, between 2^kFewestBits parts (enough for
// every worker to take several) and 2^kMostBits (each chunk's children are grouped by part).
const std::size_t kSetsPerPart = 32768;
const int kFewestBits = 6;
const int kMostBits = 9;
// Where the sets outgrow the budget, the layers kept take at most this part of it (keeping
// more was faster, down to a fifth left for the recursion, on a sparse 40 × 40): the rest
// is the recursion's, for the minors below them.
const double kKeptShare = 0.8;

// What the allocator holds for a block of `bytes`: its own header, rounded up to its grain,
// and a page at least for the large blocks it maps on their own.
std::size_t Held(std::size_t bytes)
{
	if (bytes == 0)
		return 0;
	if (bytes >= (std::size_t(128) << 10))
		return (bytes + 16 + 4095) / 4096 * 4096;
	return std::max<std::size_t>(32, (bytes + 8 + 15) / 16 * 16);
}

// The workers' scratch that is not counted set by set: a few sets and a part list of 4 KiB
// each, for some fifteen workers.
const std::size_t kScratch = std::size_t(64) << 10;

// Tables this large are given back to the system when they go; for smaller ones walking the
// allocator's heap would cost more than the calculation.
const std::size_t kWorthTrimming = std::size_t(64) << 20;

// A layer of this many sets or more has its parts' indexes fuller.
const std::size_t kLargeLayer = std::size_t(1) << 20;

// Slots of an index that holds `sets` with room to spare: in a small layer at most half full,
// as the probes grow quickly beyond; in a large one up to two thirds, where its memory decides
// how many layers fit in the budget (and reads from memory cost more than the probes).
std::size_t IndexSize(std::size_t sets, bool large)
{
	std::size_t room = large ? sets + sets / 2 + 1 : 2 * (sets + 1);
	std::size_t size = 16;
	while (size < room)
		size *= 2;
	return size;
}

} // namespace

ReachableLayers::ReachableLayers(const ExpansionMatrix& matrixX, std::size_t memoryBudget,
                                 std::uint64_t setLimitX, bool finishWhenOutgrownX)
    : matrix(matrixX), n(matrixX.Order()), words(matrixX.Words()), budget(memoryBudget),
      setLimit(setLimitX), finishWhenOutgrown(finishWhenOutgrownX),
      all(matrixX.Words(), ~std::uint64_t(0))
{
	if (n % 64 != 0)
		all[words - 1] = (std::uint64_t(1) << (n % 64)) - 1;
}

ReachableLayers::~ReachableLayers()
{
	LetGo();
}

// Every table back to the system: the parts are many blocks in the allocator's heap, which it
// would otherwise keep resident, and the next calculation's budget is what the process leaves.
void ReachableLayers::LetGo()
{
	std::vector<Layer>().swap(layers);
	std::vector<Run>().swap(runs);
	std::vector<Piece>().swap(pieces);
	recursion.reset();
#if defined(__GLIBC__)
	if (peakBytes.load() >= kWorthTrimming)
		malloc_trim(0);
#endif
}

std::size_t ReachableLayers::Part::Bytes() const
{
	return Held(keys.capacity() * sizeof(std::uint64_t)) +
	       Held(index.capacity() * sizeof(std::uint32_t)) + Held(values.capacity() * sizeof(float));
}

std::size_t ReachableLayers::Layer::Bytes() const
{
	std::size_t total = Held(parts.capacity() * sizeof(Part));
	for (const Part& part : parts)
		total += part.Bytes();
	return total;
}

bool ReachableLayers::Same(const std::uint64_t* a, const std::uint64_t* b) const
{
	for (int w = 0; w < words; w++)
		if (a[w] != b[w])
			return false;
	return true;
}

// The leading bits choose the part, the trailing ones the slot in its index.
std::uint64_t ReachableLayers::Hash(const std::uint64_t* set) const
{
	std::uint64_t h = 0x9e3779b97f4a7c15ULL;
	for (int w = 0; w < words; w++) {
		h = (h ^ set[w]) * 0xff51afd7ed558ccdULL;
		h ^= h >> 29;
	}
	return h;
}

namespace {

std::uint32_t PartOf(std::uint64_t hash, int bits)
{
	return bits == 0 ? 0 : static_cast<std::uint32_t>(hash >> (64 - bits));
}

} // namespace

std::size_t ReachableLayers::Find(const Layer& layer, const std::uint64_t* set,
                                  std::uint32_t* partNumber) const
{
	std::uint64_t hash = Hash(set);
	*partNumber = PartOf(hash, layer.bits);
	const Part& part = layer.parts[*partNumber];
	if (part.index.empty())
		return kNotFound;
	std::size_t mask = part.index.size() - 1;
	for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
		std::uint32_t entry = part.index[slot];
		if (entry == 0)
			return kNotFound;
		const std::uint64_t* key = &part.keys[static_cast<std::size_t>(entry - 1) * words];
		if (Same(key, set))
			return entry - 1;
	}
}

// Counts bytes about to be taken; false, and the budget marked as outgrown, when they do not
// fit.
bool ReachableLayers::Take(std::size_t bytesWanted)
{
	std::size_t now = bytes.fetch_add(bytesWanted) + bytesWanted;
	if (now > budget) {
		bytes.fetch_sub(bytesWanted);
		overBudget.store(true);
		return false;
	}
	std::size_t peak = peakBytes.load(std::memory_order_relaxed);
	while (now > peak && !peakBytes.compare_exchange_weak(peak, now))
		;
	return true;
}

void ReachableLayers::Account(std::size_t now)
{
	bytes.store(now);
	if (now > peakBytes.load())
		peakBytes.store(now);
}

// The children of one piece of layer `depth`: each set less one column whose element in the
// layer's first row is expanded, unless it is +0 by a column of zeros.
void ReachableLayers::Expand(const Piece& piece, Run* run, const std::atomic<bool>& stop)
{
	const Part& parents = layers[depth].parts[piece.part];
	const float* row = matrix.Row(depth);
	float factor = depth == 0 ? matrix.Koeffizient() : 1.0f;
	// Below the root a column is followed exactly when its element is not zero.
	const std::uint64_t* nonzero = matrix.NonzeroColumns(depth);
	std::vector<std::uint64_t> child(words);
	std::vector<std::uint64_t>* children = &run->sets;
	for (std::size_t p = piece.first; p < piece.last; p++) {
		if ((p - piece.first) % 256 == 255 &&
		    (stop.load(std::memory_order_relaxed) || overBudget.load(std::memory_order_relaxed)))
			return;
		const std::uint64_t* set = &parents.keys[p * words];
		for (int w = 0; w < words; w++)
			for (std::uint64_t m = set[w] & (depth == 0 ? ~std::uint64_t(0) : nonzero[w]); m != 0;
			     m &= m - 1) {
				int bit = __builtin_ctzll(m);
				float ap = row[w * 64 + bit];
				if (depth == 0)
					ap = ap * factor;
				if (ap == 0)
					continue;
				std::copy(set, set + words, child.begin());
				child[w] &= ~(std::uint64_t(1) << bit);
				if (matrix.IsZeroMinor(child.data(), depth + 1))
					continue;
				if (children->size() + words > children->capacity() && !Reserve(children))
					return;
				children->insert(children->end(), child.begin(), child.end());
			}
	}
}

// Twice the room for a chunk's children, counted before it is taken: while they move, the old
// array and the new one are both held.
bool ReachableLayers::Reserve(std::vector<std::uint64_t>* sets)
{
	std::size_t old = sets->capacity() * sizeof(std::uint64_t);
	std::size_t wanted = std::max<std::size_t>(2 * sets->capacity(), 256 * words);
	if (!Take(Held(wanted * sizeof(std::uint64_t))))
		return false;
	sets->reserve(wanted);
	bytes.fetch_sub(Held(old));
	return true;
}

// Sorts a chunk's children by the part they go to, in place (each swap puts one set where it
// belongs), so that the part's merge reads them in one run.
void ReachableLayers::GroupByPart(Run* run) const
{
	std::size_t sets = run->sets.size() / words;
	std::size_t parts = std::size_t(1) << nextBits;
	run->starts.assign(parts + 1, 0);
	if (parts == 1) {
		run->starts[1] = sets;
		return;
	}
	std::uint64_t* data = run->sets.data();
	for (std::size_t s = 0; s < sets; s++)
		run->starts[PartOf(Hash(&data[s * words]), nextBits) + 1]++;
	for (std::size_t p = 0; p < parts; p++)
		run->starts[p + 1] += run->starts[p];
	std::vector<std::size_t> next(run->starts.begin(), run->starts.end() - 1);
	for (std::size_t p = 0; p < parts; p++)
		while (next[p] < run->starts[p + 1]) {
			std::uint64_t* set = &data[next[p] * words];
			std::uint32_t q = PartOf(Hash(set), nextBits);
			if (q == p) {
				next[p]++;
				continue;
			}
			std::swap_ranges(set, set + words, &data[next[q] * words]);
			next[q]++;
		}
}

// Every chunk's children of one part into that part of the next layer, each set once. Its
// arrays were counted at their most before the stage began.
void ReachableLayers::MergePart(std::uint32_t partNumber, const std::atomic<bool>& stop)
{
	Part& part = layers[depth + 1].parts[partNumber];
	std::size_t total = partTotals[partNumber];
	part.index.assign(IndexSize(total, largeLayer), 0);
	part.keys.reserve(total * words);
	std::size_t mask = part.index.size() - 1;
	std::size_t merged = 0;
	for (const Run& run : runs) {
		if (run.starts.empty())
			continue;
		for (std::size_t s = run.starts[partNumber]; s < run.starts[partNumber + 1]; s++) {
			if (++merged % 4096 == 0 && stop.load(std::memory_order_relaxed))
				return;
			const std::uint64_t* set = &run.sets[s * words];
			std::size_t slot = Hash(set) & mask;
			bool known = false;
			for (;; slot = (slot + 1) & mask) {
				std::uint32_t entry = part.index[slot];
				if (entry == 0)
					break;
				if (Same(&part.keys[static_cast<std::size_t>(entry - 1) * words], set)) {
					known = true;
					break;
				}
			}
			if (known)
				continue;
			part.keys.insert(part.keys.end(), set, set + words);
			part.count++;
			part.index[slot] = static_cast<std::uint32_t>(part.count);
		}
	}
}

// The part's arrays at the size of the sets it holds, where that is smaller and the copy fits.
void ReachableLayers::CompactPart(std::uint32_t partNumber)
{
	Part& part = layers[depth + 1].parts[partNumber];
	std::size_t keyWords = part.count * words;
	std::size_t indexSize = IndexSize(part.count, largeLayer);
	// Savings of less than a quarter are not worth the copy.
	bool keysShrink = part.keys.capacity() - keyWords > part.keys.capacity() / 4;
	bool indexShrinks = part.index.size() > indexSize;
	if (!keysShrink && !indexShrinks)
		return;
	std::size_t wanted = (keysShrink ? Held(keyWords * sizeof(std::uint64_t)) : 0) +
	                     (indexShrinks ? Held(indexSize * sizeof(std::uint32_t)) : 0);
	if (!Take(wanted)) {
		// Kept as it is: that only costs room.
		overBudget.store(false);
		return;
	}
	std::size_t freed = 0;
	if (keysShrink) {
		freed += Held(part.keys.capacity() * sizeof(std::uint64_t));
		std::vector<std::uint64_t>(part.keys.begin(), part.keys.end()).swap(part.keys);
	}
	if (indexShrinks) {
		freed += Held(part.index.capacity() * sizeof(std::uint32_t));
		std::vector<std::uint32_t> index(indexSize, 0);
		std::size_t mask = indexSize - 1;
		for (std::size_t i = 0; i < part.count; i++) {
			std::size_t slot = Hash(&part.keys[i * words]) & mask;
			while (index[slot] != 0)
				slot = (slot + 1) & mask;
			index[slot] = static_cast<std::uint32_t>(i + 1);
		}
		part.index.swap(index);
	}
	bytes.fetch_sub(freed);
}

int ReachableLayers::NonzeroCount(int row) const
{
	if (row == 0)
		return n;
	int count = 0;
	const std::uint64_t* nonzero = matrix.NonzeroColumns(row);
	for (int w = 0; w < words; w++)
		count += CountColumns(nonzero[w]);
	return count;
}

std::size_t ReachableLayers::RunBytes() const
{
	std::size_t total = Held(runs.capacity() * sizeof(Run));
	for (const Run& run : runs)
		total += Held(run.sets.capacity() * sizeof(std::uint64_t)) +
		         Held(run.starts.capacity() * sizeof(std::size_t));
	return total;
}

std::size_t ReachableLayers::KeptBytes() const
{
	std::size_t total = Held(layers.capacity() * sizeof(Layer));
	for (const Layer& layer : layers)
		total += layer.held;
	return total;
}

std::size_t ReachableLayers::PieceBytes() const
{
	return Held(pieces.capacity() * sizeof(Piece)) +
	       Held(partTotals.capacity() * sizeof(std::size_t)) + kScratch;
}

// The layer's parts cut into runs of consecutive sets, about 256 over the layer and none
// larger than a part.
void ReachableLayers::CutIntoPieces(const Layer& layer)
{
	std::size_t perChunk = std::clamp<std::size_t>(layer.count / 256, 16, 65536);
	std::vector<Piece>().swap(pieces);
	std::size_t count = 0;
	for (const Part& part : layer.parts)
		count += (part.count + perChunk - 1) / perChunk;
	pieces.reserve(count);
	for (std::uint32_t p = 0; p < layer.parts.size(); p++)
		for (std::size_t first = 0; first < layer.parts[p].count; first += perChunk)
			pieces.push_back({p, first, std::min(first + perChunk, layer.parts[p].count)});
}

bool ReachableLayers::BeginEnumeration(ExpansionStage* stage, const std::atomic<bool>& stop)
{
	// Children of layer `depth` are of order n-depth-1; those of order 1 are read directly.
	if (depth + 1 > n - 2 || layers[depth].count == 0)
		return false;
	const Layer& parents = layers[depth];
	std::size_t work = parents.count * static_cast<std::size_t>(words + NonzeroCount(depth));
	stage->share = 0.12 / std::max(1, n - 2);
	std::vector<Run>().swap(runs);
	overBudget.store(false);
	// At most every nonzero column of a parent gives a child; the parts are cut for that.
	std::size_t most = parents.count * static_cast<std::size_t>(NonzeroCount(depth));
	nextBits = 0;
	if (work > kInlineWork) {
		nextBits = kFewestBits;
		while (nextBits < kMostBits && (most >> nextBits) > kSetsPerPart)
			nextBits++;
	}
	if (work <= kInlineWork) {
		pieces.clear();
		for (std::uint32_t p = 0; p < parents.parts.size(); p++)
			pieces.push_back({p, 0, parents.parts[p].count});
		runs.resize(pieces.size());
		Account(layerBytes + RunBytes() + PieceBytes());
		for (std::size_t i = 0; i < pieces.size(); i++) {
			Expand(pieces[i], &runs[i], stop);
			GroupByPart(&runs[i]);
		}
		stage->chunks = 0;
		return true;
	}
	CutIntoPieces(parents);
	runs.resize(pieces.size());
	// Each run's starts, one more than the parts, are counted with it.
	std::size_t startBytes =
	    pieces.size() * Held(((std::size_t(1) << nextBits) + 1) * sizeof(std::size_t));
	Account(layerBytes + RunBytes() + PieceBytes() + startBytes);
	if (bytes.load() > budget)
		overBudget.store(true);
	stage->chunks = static_cast<long>(pieces.size());
	return true;
}

// The children found, grouped by part: each part merged on its own.
bool ReachableLayers::BeginMerge(ExpansionStage* stage, const std::atomic<bool>& stop)
{
	if (overBudget.load())
		return Outgrown(stage);
	std::size_t parts = std::size_t(1) << nextBits;
	partTotals.assign(parts, 0);
	for (const Run& run : runs)
		for (std::size_t p = 0; !run.starts.empty() && p < parts; p++)
			partTotals[p] += run.starts[p + 1] - run.starts[p];
	std::size_t children = 0;
	for (std::size_t total : partTotals)
		children += total;
	largeLayer = children >= kLargeLayer;
	// Every part's index and keys at their most, beside the children they come from.
	std::size_t need = Held(parts * sizeof(Part));
	for (std::size_t total : partTotals)
		need += Held(IndexSize(total, largeLayer) * sizeof(std::uint32_t)) +
		        Held(total * words * sizeof(std::uint64_t));
	std::size_t now = layerBytes + RunBytes() + PieceBytes() + need;
	if (now > budget)
		return Outgrown(stage);
	Account(now);
	Layer& next = layers.emplace_back();
	next.bits = nextBits;
	next.parts.resize(parts);
	stage->share = 0.07 / std::max(1, n - 2);
	phase = Phase::merge;
	if (parts == 1) {
		MergePart(0, stop);
		stage->chunks = 0;
		return true;
	}
	stage->chunks = static_cast<long>(parts);
	return true;
}

// The children are merged and let go; the parts' arrays shrink to what they hold.
bool ReachableLayers::BeginCompaction(ExpansionStage* stage)
{
	std::vector<Run>().swap(runs);
	Layer& next = layers.back();
	next.count = 0;
	for (const Part& part : next.parts)
		next.count += part.count;
	next.Measure();
	Account(KeptBytes() + PieceBytes());
	stage->share = 0.01 / std::max(1, n - 2);
	phase = Phase::compact;
	if (next.parts.size() == 1) {
		CompactPart(0);
		stage->chunks = 0;
		return true;
	}
	stage->chunks = static_cast<long>(next.parts.size());
	return true;
}

// The sets outgrew the budget while layer depth+1 was found: given up, or, where that is
// wanted, the layers kept down to a depth that leaves the recursion room, and that depth's sets
// handed out to it.
bool ReachableLayers::Outgrown(ExpansionStage* stage)
{
	if (!finishWhenOutgrown)
		return GiveUp();
	std::vector<Run>().swap(runs);
	if (layers.size() > static_cast<std::size_t>(depth) + 1)
		layers.resize(depth + 1);
	int kept = depth;
	for (;; kept--) {
		if (kept < 1)
			return GiveUp();
		std::size_t total = 0;
		for (int d = 0; d <= kept; d++)
			total += layers[d].Bytes();
		total += layers[kept].count * sizeof(float);
		if (static_cast<double>(total) <= kKeptShare * static_cast<double>(budget))
			break;
	}
	layers.resize(kept + 1);
	frontier = kept;
	depth = kept;
	Layer& layer = layers[depth];
	for (Part& part : layer.parts)
		part.values.resize(part.count);
	layer.Measure();
	layerBytes = KeptBytes();
	CutIntoPieces(layer);
	std::size_t now = layerBytes + PieceBytes();
	Account(now);
	std::size_t left = budget > now ? budget - now : 0;
	recursion = std::make_unique<CachedRecursion>(matrix, left);
	Account(now + left);
	computeTotal = 0;
	for (int d = 1; d < depth; d++)
		computeTotal += layers[d].count;
	phase = Phase::frontier;
	stage->share = 0.75;
	stage->chunks = static_cast<long>(pieces.size());
	return true;
}

bool ReachableLayers::BeginComputation(ExpansionStage* stage, const std::atomic<bool>& stop)
{
	Layer& layer = layers[depth];
	CutIntoPieces(layer);
	if (KeptBytes() + layer.count * sizeof(float) + PieceBytes() > budget)
		return GiveUp();
	for (Part& part : layer.parts)
		part.values.resize(part.count);
	layer.Measure();
	layerBytes = KeptBytes();
	Account(layerBytes + PieceBytes());
	double share = frontier > 0 ? 0.01 : 0.76;
	stage->share = share * static_cast<double>(layer.count) /
	               static_cast<double>(std::max<std::size_t>(1, computeTotal));
	std::size_t work = layer.count * static_cast<std::size_t>(words + NonzeroCount(depth));
	if (work <= kInlineWork) {
		for (const Piece& piece : pieces)
			Compute(piece, stop);
		stage->chunks = 0;
		return true;
	}
	stage->chunks = static_cast<long>(pieces.size());
	return true;
}

// The sets of every depth are known, or as many as are kept: their values from the deepest up.
bool ReachableLayers::BeginValues(ExpansionStage* stage, const std::atomic<bool>& stop)
{
	if (depth >= 1)
		return BeginComputation(stage, stop);
	Root();
	phase = Phase::done;
	LetGo();
	return false;
}

// A small layer's merge and shrinking are done in the same preparation as the search for its
// sets, and their part of the work goes with it: the job sees one stage a depth.
bool ReachableLayers::NextStage(ExpansionStage* stage, const std::atomic<bool>& stop)
{
	double carried = 0;
	for (;;) {
		ExpansionStage next;
		bool more = Step(&next, stop);
		carried += next.share;
		*stage = next;
		stage->share = carried;
		if (!more || stop.load(std::memory_order_relaxed))
			return false;
		bool midDepth = phase == Phase::enumerate || phase == Phase::merge;
		if (next.chunks > 0 || !midDepth)
			return true;
	}
}

bool ReachableLayers::Step(ExpansionStage* stage, const std::atomic<bool>& stop)
{
	if (phase == Phase::done)
		return false;
	if (phase == Phase::start) {
		layers.reserve(n + 1);
		Layer& root = layers.emplace_back();
		root.parts.resize(1);
		root.parts[0].keys = all;
		root.parts[0].count = 1;
		root.count = 1;
		root.Measure();
		layerBytes = KeptBytes();
		phase = Phase::enumerate;
		depth = 0;
		if (BeginEnumeration(stage, stop))
			return true;
	} else if (phase == Phase::enumerate) {
		return BeginMerge(stage, stop);
	} else if (phase == Phase::merge) {
		if (stop.load())
			return false;
		return BeginCompaction(stage);
	} else if (phase == Phase::compact) {
		layers.back().Measure();
		layerBytes = KeptBytes();
		Account(layerBytes + PieceBytes());
		setsReached += layers.back().count;
		if (setsReached > setLimit)
			return GiveUp();
		phase = Phase::enumerate;
		depth++;
		if (BeginEnumeration(stage, stop))
			return true;
	} else if (phase == Phase::frontier) {
		// The frontier's values are known: what the recursion kept is let go.
		recursion.reset();
		phase = Phase::compute;
		depth--;
		return BeginValues(stage, stop);
	} else {
		// Layer depth is computed: the one below it is read no more.
		std::vector<Part>().swap(layers[depth + 1].parts);
		layers[depth + 1].Measure();
		layerBytes = KeptBytes();
		depth--;
		return BeginValues(stage, stop);
	}
	// The enumeration has reached the last depth that has layers.
	std::vector<Run>().swap(runs);
	while (layers.size() > 1 && layers.back().count == 0)
		layers.pop_back();
	layerBytes = KeptBytes();
	computeTotal = 0;
	for (std::size_t d = 1; d < layers.size(); d++)
		computeTotal += layers[d].count;
	phase = Phase::compute;
	depth = static_cast<int>(layers.size());
	layers.emplace_back(); // an empty layer below the deepest
	depth--;
	return BeginValues(stage, stop);
}

bool ReachableLayers::GiveUp()
{
	gaveUp = true;
	LetGo();
	phase = Phase::done;
	return false;
}

void ReachableLayers::RunChunk(long chunk, const std::atomic<bool>& stop)
{
	std::size_t at = static_cast<std::size_t>(chunk);
	switch (phase) {
	case Phase::enumerate:
		Expand(pieces[at], &runs[at], stop);
		if (!overBudget.load(std::memory_order_relaxed))
			GroupByPart(&runs[at]);
		break;
	case Phase::merge:
		MergePart(static_cast<std::uint32_t>(chunk), stop);
		break;
	case Phase::compact:
		CompactPart(static_cast<std::uint32_t>(chunk));
		break;
	case Phase::frontier:
		FrontierPiece(pieces[at], stop);
		break;
	case Phase::compute:
		Compute(pieces[at], stop);
		break;
	default:
		break;
	}
}

// The values of a piece of the frontier's sets, each by the recursion below it.
void ReachableLayers::FrontierPiece(const Piece& piece, const std::atomic<bool>& stop)
{
	Part& part = layers[depth].parts[piece.part];
	std::vector<std::uint64_t> set(words);
	for (std::size_t s = piece.first; s < piece.last; s++) {
		if (stop.load(std::memory_order_relaxed))
			return;
		std::copy(&part.keys[s * words], &part.keys[(s + 1) * words], set.begin());
		part.values[s] = recursion->MinorOf(depth, set.data(), stop);
	}
}

// The term of `column` in a set of layer `row`, whose signed element is ap: the minor without
// that column times ap. `child` is scratch of one set.
float ReachableLayers::Term(int row, const std::uint64_t* set, std::uint64_t* child, int column,
                            float ap) const
{
	std::copy(set, set + words, child);
	child[column / 64] &= ~(std::uint64_t(1) << (column % 64));
	float puffer;
	if (n - row - 1 == 1) {
		int remaining = -1;
		for (int w = 0; w < words && remaining < 0; w++)
			if (child[w] != 0)
				remaining = w * 64 + __builtin_ctzll(child[w]);
		puffer = 0.0f + matrix.At(n - 1, remaining);
	} else if (matrix.IsZeroMinor(child, row + 1)) {
		// Known without a layer; times an infinite element it is still NaN.
		puffer = 0.0f;
	} else {
		const Layer& below = layers[row + 1];
		std::uint32_t part = 0;
		std::size_t index = Find(below, child, &part);
		assert(index != kNotFound);
		puffer = below.parts[part].values[index];
	}
	return puffer * ap;
}

// Each set's value from its own children in column order: the order the sets are stored in
// does not change it.
void ReachableLayers::Compute(const Piece& piece, const std::atomic<bool>& stop)
{
	Part& part = layers[depth].parts[piece.part];
	const float* row = matrix.Row(depth);
	const std::uint64_t* nonzero = matrix.NonzeroColumns(depth);
	std::vector<std::uint64_t> child(words);
	for (std::size_t s = piece.first; s < piece.last; s++) {
		if ((s - piece.first) % 64 == 63 && stop.load(std::memory_order_relaxed))
			return;
		const std::uint64_t* set = &part.keys[s * words];
		float result = 0;
		int before = 0; // the set's columns in the words before w
		for (int w = 0; w < words; w++) {
			// A zero element forms no term, so only the others are visited; a column's sign
			// comes from its position in the set.
			for (std::uint64_t m = set[w] & nonzero[w]; m != 0; m &= m - 1) {
				int bit = __builtin_ctzll(m);
				int position = before + CountColumns(set[w] & ((std::uint64_t(1) << bit) - 1));
				float a = row[w * 64 + bit];
				float ap = (position & 1) ? -a : a;
				result = result + Term(depth, set, child.data(), w * 64 + bit, ap);
			}
			before += CountColumns(set[w]);
		}
		part.values[s] = result;
	}
}

void ReachableLayers::Root()
{
	const float* row = matrix.Row(0);
	std::vector<std::uint64_t> child(words);
	float result = 0;
	for (int column = 0; column < n; column++) {
		float ap = row[column] * matrix.Koeffizient();
		ap = (column & 1) ? -ap : ap;
		if (n == 1)
			result = result + ap;
		else if (ap != 0)
			result = result + Term(0, all.data(), child.data(), column, ap);
	}
	value = result;
}

float ReachableLayers::Value() const
{
	return value;
}
