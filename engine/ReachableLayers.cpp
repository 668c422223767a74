#include "ReachableLayers.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

// Below this much work a layer is done at once by the worker that prepares it: handing it out
// would cost more than it saves.
const std::size_t kInlineWork = 16384;
const std::size_t kNotFound = static_cast<std::size_t>(-1);

} // namespace

ReachableLayers::ReachableLayers(const ExpansionMatrix& matrixX, std::size_t memoryBudget,
                                 std::uint64_t setLimitX)
    : matrix(matrixX), n(matrixX.Order()), words(matrixX.Words()), budget(memoryBudget),
      setLimit(setLimitX), all(matrixX.Words(), ~std::uint64_t(0))
{
	if (n % 64 != 0)
		all[words - 1] = (std::uint64_t(1) << (n % 64)) - 1;
}

std::size_t ReachableLayers::Layer::Bytes() const
{
	return keys.capacity() * sizeof(std::uint64_t) + index.capacity() * sizeof(std::uint32_t) +
	       values.capacity() * sizeof(float);
}

bool ReachableLayers::Same(const std::uint64_t* a, const std::uint64_t* b) const
{
	for (int w = 0; w < words; w++)
		if (a[w] != b[w])
			return false;
	return true;
}

std::uint64_t ReachableLayers::Hash(const std::uint64_t* set) const
{
	std::uint64_t h = 0x9e3779b97f4a7c15ULL;
	for (int w = 0; w < words; w++) {
		h = (h ^ set[w]) * 0xff51afd7ed558ccdULL;
		h ^= h >> 29;
	}
	return h;
}

std::size_t ReachableLayers::Find(const Layer& layer, const std::uint64_t* set) const
{
	if (layer.index.empty())
		return kNotFound;
	std::size_t mask = layer.index.size() - 1;
	for (std::size_t slot = Hash(set) & mask;; slot = (slot + 1) & mask) {
		std::uint32_t entry = layer.index[slot];
		if (entry == 0)
			return kNotFound;
		const std::uint64_t* key = &layer.keys[static_cast<std::size_t>(entry - 1) * words];
		if (Same(key, set))
			return entry - 1;
	}
}

bool ReachableLayers::Grow(Layer* layer, std::size_t atLeast)
{
	std::size_t size = layer->index.empty() ? 64 : layer->index.size() * 2;
	while (size < 2 * (std::max(atLeast, layer->count) + 1))
		size *= 2;
	if (size > (std::size_t(1) << 32))
		return false;
	// Cleared and filled a piece at a time, so that a stop is heard even in a large index.
	std::vector<std::uint32_t> index;
	index.reserve(size);
	while (index.size() < size) {
		index.resize(std::min(size, index.size() + (std::size_t(1) << 20)), 0);
		if (stopFlag != nullptr && stopFlag->load(std::memory_order_relaxed))
			return false;
	}
	std::size_t mask = size - 1;
	for (std::size_t i = 0; i < layer->count; i++) {
		if (i % 65536 == 65535 && stopFlag != nullptr && stopFlag->load(std::memory_order_relaxed))
			return false;
		std::size_t slot = Hash(&layer->keys[i * words]) & mask;
		while (index[slot] != 0)
			slot = (slot + 1) & mask;
		index[slot] = static_cast<std::uint32_t>(i + 1);
	}
	layer->index.swap(index);
	return true;
}

bool ReachableLayers::Insert(Layer* layer, const std::uint64_t* set)
{
	if ((layer->count + 1) * 2 > layer->index.size() && !Grow(layer, 0))
		return false;
	std::size_t mask = layer->index.size() - 1;
	std::size_t slot = Hash(set) & mask;
	for (;; slot = (slot + 1) & mask) {
		std::uint32_t entry = layer->index[slot];
		if (entry == 0)
			break;
		if (Same(&layer->keys[static_cast<std::size_t>(entry - 1) * words], set))
			return true;
	}
	layer->keys.insert(layer->keys.end(), set, set + words);
	layer->count++;
	layer->index[slot] = static_cast<std::uint32_t>(layer->count);
	return true;
}

// The children of parents first … last of layer `depth`: each set less one column whose element
// in the layer's first row is expanded, unless it is +0 by a column of zeros.
void ReachableLayers::Expand(std::size_t first, std::size_t last,
                             std::vector<std::uint64_t>* children, const std::atomic<bool>& stop)
{
	const Layer& parents = layers[depth];
	const float* row = matrix.Row(depth);
	float factor = depth == 0 ? matrix.Koeffizient() : 1.0f;
	// Below the root a column is followed exactly when its element is not zero.
	const std::uint64_t* nonzero = matrix.NonzeroColumns(depth);
	std::vector<std::uint64_t> child(words);
	for (std::size_t p = first; p < last; p++) {
		if ((p - first) % 256 == 255 &&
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
// array and the new one are both held. False, and the budget marked as outgrown, when that
// does not fit.
bool ReachableLayers::Reserve(std::vector<std::uint64_t>* children)
{
	std::size_t old = children->capacity() * sizeof(std::uint64_t);
	std::size_t wanted = std::max<std::size_t>(2 * children->capacity(), 256 * words);
	std::size_t bytesWanted = wanted * sizeof(std::uint64_t);
	if (bytes.fetch_add(bytesWanted) + bytesWanted > budget) {
		bytes.fetch_sub(bytesWanted);
		overBudget.store(true);
		return false;
	}
	children->reserve(wanted);
	bytes.fetch_sub(old);
	return true;
}

// The chunks' children into the next layer, each set once.
bool ReachableLayers::Merge(const std::atomic<bool>& stop)
{
	std::size_t runBytes = 0;
	for (const auto& run : runs)
		runBytes += run.capacity() * sizeof(std::uint64_t);
	Layer& next = layers.emplace_back();
	// Room for every child at once; repeats make it an overestimate.
	std::size_t children = 0;
	for (const auto& run : runs)
		children += run.size() / words;
	std::size_t indexSize = 64;
	while (indexSize < 2 * (children + 1))
		indexSize *= 2;
	// The children, the index and the keys they become must fit together.
	if (layerBytes + runBytes + indexSize * sizeof(std::uint32_t) +
	        children * words * sizeof(std::uint64_t) >
	    budget)
		return false;
	if (!Grow(&next, children))
		return false;
	// The keys were counted at their most: reserved so, they never move while they grow.
	next.keys.reserve(children * words);
	std::size_t merged = 0;
	for (const auto& run : runs)
		for (std::size_t at = 0; at < run.size(); at += words) {
			if (++merged % 4096 == 0) {
				if (stop.load(std::memory_order_relaxed))
					return false;
				if (layerBytes + runBytes + next.Bytes() > budget)
					return false;
			}
			if (!Insert(&next, &run[at]))
				return false;
		}
	runs.clear();
	next.keys.shrink_to_fit();
	layerBytes += next.Bytes();
	bytes.store(layerBytes);
	setsReached += next.count;
	return layerBytes <= budget && setsReached <= setLimit;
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

bool ReachableLayers::BeginEnumeration(ExpansionStage* stage, const std::atomic<bool>& stop)
{
	// Children of layer `depth` are of order n-depth-1; those of order 1 are read directly.
	if (depth + 1 > n - 2 || layers[depth].count == 0)
		return false;
	std::size_t count = layers[depth].count;
	std::size_t work = count * static_cast<std::size_t>(words + NonzeroCount(depth));
	stage->share = 0.2 / std::max(1, n - 2);
	runs.clear();
	if (work <= kInlineWork) {
		runs.emplace_back();
		Expand(0, count, &runs[0], stop);
		stage->chunks = 0;
		return true;
	}
	perChunk = std::clamp<std::size_t>(count / 256, 16, 4096);
	stage->chunks = static_cast<long>((count + perChunk - 1) / perChunk);
	runs.resize(stage->chunks);
	return true;
}

bool ReachableLayers::BeginComputation(ExpansionStage* stage, const std::atomic<bool>& stop)
{
	Layer& layer = layers[depth];
	layerBytes += layer.count * sizeof(float);
	if (layerBytes > budget)
		return GiveUp();
	layer.values.resize(layer.count);
	bytes.store(layerBytes);
	stage->share = 0.8 * static_cast<double>(layer.count) / static_cast<double>(computeTotal);
	std::size_t work = layer.count * static_cast<std::size_t>(words + NonzeroCount(depth));
	if (work <= kInlineWork) {
		Compute(0, layer.count, stop);
		stage->chunks = 0;
		return true;
	}
	perChunk = std::clamp<std::size_t>(layer.count / 256, 16, 4096);
	stage->chunks = static_cast<long>((layer.count + perChunk - 1) / perChunk);
	return true;
}

bool ReachableLayers::NextStage(ExpansionStage* stage, const std::atomic<bool>& stop)
{
	stopFlag = &stop;
	if (phase == Phase::done)
		return false;
	if (phase == Phase::start) {
		Layer& root = layers.emplace_back();
		root.keys = all;
		root.count = 1;
		phase = Phase::enumerate;
		depth = 0;
		if (BeginEnumeration(stage, stop))
			return true;
	} else if (phase == Phase::enumerate) {
		if (overBudget.load() || !Merge(stop))
			return GiveUp();
		depth++;
		if (BeginEnumeration(stage, stop))
			return true;
	} else {
		// Layer depth is computed: the one below it is read no more.
		Layer& below = layers[depth + 1];
		layerBytes -= below.Bytes();
		std::vector<std::uint32_t>().swap(below.index);
		std::vector<std::uint64_t>().swap(below.keys);
		std::vector<float>().swap(below.values);
		depth--;
	}
	if (phase == Phase::enumerate) {
		// The sets of every depth are known; their values come from the deepest up.
		while (!layers.empty() && layers.back().count == 0 && layers.size() > 1)
			layers.pop_back();
		computeTotal = 0;
		for (std::size_t d = 1; d < layers.size(); d++)
			computeTotal += layers[d].count;
		phase = Phase::compute;
		depth = static_cast<int>(layers.size());
		layers.emplace_back(); // an empty layer below the deepest
		depth--;
	}
	if (depth >= 1)
		return BeginComputation(stage, stop);
	Root();
	phase = Phase::done;
	layers.clear();
	return false;
}

bool ReachableLayers::GiveUp()
{
	gaveUp = true;
	layers.clear();
	runs.clear();
	phase = Phase::done;
	return false;
}

void ReachableLayers::RunChunk(long chunk, const std::atomic<bool>& stop)
{
	std::size_t first = static_cast<std::size_t>(chunk) * perChunk;
	if (phase == Phase::enumerate) {
		std::size_t last = std::min(first + perChunk, layers[depth].count);
		Expand(first, last, &runs[chunk], stop);
	} else {
		std::size_t last = std::min(first + perChunk, layers[depth].count);
		Compute(first, last, stop);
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
		std::size_t index = Find(below, child);
		assert(index != kNotFound);
		puffer = below.values[index];
	}
	return puffer * ap;
}

void ReachableLayers::Compute(std::size_t first, std::size_t last, const std::atomic<bool>& stop)
{
	Layer& layer = layers[depth];
	const float* row = matrix.Row(depth);
	const std::uint64_t* nonzero = matrix.NonzeroColumns(depth);
	std::vector<std::uint64_t> child(words);
	for (std::size_t s = first; s < last; s++) {
		if ((s - first) % 64 == 63 && stop.load(std::memory_order_relaxed))
			return;
		const std::uint64_t* set = &layer.keys[s * words];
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
		layer.values[s] = result;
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
