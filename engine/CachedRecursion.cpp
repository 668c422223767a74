/*
 * Computes a determinant by expansion along the first row, recursing into ever smaller minors.
 * NextStage lists the columns once, RunChunk forms one column's term through Minor, and Value adds
 * the terms, so NextStage comes before the chunks and Value after them. The workers share a table
 * that Find reads and Keep fills; its entries are never replaced or removed, and a miss only means
 * computing the minor again.
 */
#include "CachedRecursion.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Find and Keep must walk the same number of slots, or a kept set could lie where it is not looked
// for.
const int kProbes = 16;
// kEmpty has to be 0, the state calloc gives every slot.
enum : unsigned char { kEmpty, kWriting, kKept };

} // namespace

CachedRecursion::CachedRecursion(const ExpansionMatrix& matrixX, std::size_t memoryBudget)
    : matrix(matrixX), n(matrixX.Order()), words(matrixX.Words()), terms(n, 0.0f), formed(n, 0)
{
	// What a worker's scratch sets and the recursion's frames take comes first.
	std::size_t fixed = static_cast<std::size_t>(n + 2) * words * sizeof(std::uint64_t) * 16 +
	                    static_cast<std::size_t>(n) * 8;
	// With n = 20 and one word a set, fixed is 2976 bytes and a slot takes 13, so a budget of
	// 1002976 bytes asks for 76923 slots.
	std::size_t perSlot = words * sizeof(std::uint64_t) + sizeof(float) + 1;
	std::size_t want = memoryBudget > fixed ? (memoryBudget - fixed) / perSlot : 0;
	while (want >= 64) {
		states.reset(static_cast<unsigned char*>(std::calloc(want, 1)));
		keys.reset(new (std::nothrow) std::uint64_t[want * words]);
		values.reset(new (std::nothrow) float[want]);
		if (states && keys && values) {
			slots = want;
			break;
		}
		// All three go before the next try at half the size; below 64 slots the table is given up
		// and slots stays 0.
		states.reset();
		keys.reset();
		values.reset();
		want /= 2;
	}
}

CachedRecursion::~CachedRecursion() = default;

void CachedRecursion::FreeBlock::operator()(unsigned char* block) const
{
	// The block comes from calloc, so delete[] would be wrong for it.
	std::free(block);
}

bool CachedRecursion::NextStage(ExpansionStage* stage, const std::atomic<bool>&)
{
	if (started)
		return false;
	started = true;
	// A column whose term is skipped costs nothing, so only the others are handed out.
	for (int column = 0; column < n; column++) {
		float ap = matrix.At(0, column) * matrix.Koeffizient();
		if (ap != 0 || n == 1)
			expanded.push_back(column);
	}
	stage->chunks = static_cast<long>(expanded.size());
	stage->share = 1;
	return true;
}

// Needs slots above 0, which both callers test first.
std::size_t CachedRecursion::Hash(const std::uint64_t* set) const
{
	std::uint64_t h = 0x9e3779b97f4a7c15ULL;
	for (int w = 0; w < words; w++) {
		h ^= set[w];
		h *= 0xff51afd7ed558ccdULL;
		h ^= h >> 32;
	}
	// The high half of h × slots: a slot in range without a division.
	return static_cast<std::size_t>((static_cast<unsigned __int128>(h) * slots) >> 64);
}

bool CachedRecursion::Find(const std::uint64_t* set, float* value) const
{
	if (slots == 0)
		return false;
	std::size_t slot = Hash(set);
	for (int probe = 0; probe < kProbes; probe++) {
		// Acquire pairs with the release in Keep: whoever sees kKept also sees the whole key and
		// value.
		unsigned char state =
		    std::atomic_ref<unsigned char>(states[slot]).load(std::memory_order_acquire);
		// Keep takes the first empty slot on the same path, so the set cannot lie further on.
		if (state == kEmpty)
			return false;
		if (state == kKept &&
		    std::memcmp(&keys[slot * words], set, words * sizeof(std::uint64_t)) == 0) {
			*value = values[slot];
			return true;
		}
		slot = slot + 1 == slots ? 0 : slot + 1;
	}
	return false;
}

void CachedRecursion::Keep(const std::uint64_t* set, float value)
{
	if (slots == 0)
		return;
	std::size_t slot = Hash(set);
	for (int probe = 0; probe < kProbes; probe++) {
		unsigned char expected = kEmpty;
		std::atomic_ref<unsigned char> state(states[slot]);
		// Only one worker wins an empty slot; the others move on. Two workers may keep the same
		// set twice, which does no harm, as the set's size fixes its row and so its value.
		if (state.compare_exchange_strong(expected, kWriting, std::memory_order_acquire)) {
			std::memcpy(&keys[slot * words], set, words * sizeof(std::uint64_t));
			values[slot] = value;
			state.store(kKept, std::memory_order_release);
			return;
		}
		slot = slot + 1 == slots ? 0 : slot + 1;
	}
	// The neighbourhood is full: this minor will be computed again when it is met.
}

// The minor of rows row … n-1 and the columns of `set`, by the first-row sum of the literal
// form. `set` is changed while it runs and restored before it returns.
float CachedRecursion::Minor(int row, std::uint64_t* set, const std::atomic<bool>& stop)
{
	int size = n - row;
	const float* elements = matrix.Row(row);
	if (size == 1) {
		// Adding to 0.0f turns -0 into +0, as the sum for larger minors does.
		for (int w = 0; w < words; w++)
			if (set[w] != 0)
				return 0.0f + elements[w * 64 + __builtin_ctzll(set[w])];
	}
	if (matrix.IsZeroMinor(set, row))
		return 0.0f;
	float value;
	bool worthKeeping = size >= 3;
	if (worthKeeping && Find(set, &value))
		return value;
	if (stop.load(std::memory_order_relaxed))
		return 0.0f;
	float result = 0;
	int position = 0;
	for (int w = 0; w < words; w++)
		for (std::uint64_t m = set[w]; m != 0; m &= m - 1) {
			int bit = __builtin_ctzll(m);
			float a = elements[w * 64 + bit];
			// The sign follows the place within the set, zero elements included: columns 1, 4, 6
			// get +, -, +.
			float ap = (position & 1) ? -a : a;
			position++;
			if (ap != 0) {
				std::uint64_t mask = std::uint64_t(1) << bit;
				set[w] &= ~mask;
				float puffer = Minor(row + 1, set, stop);
				set[w] |= mask;
				result = result + puffer * ap;
			}
		}
	// After a stop the result may lack terms and must not reach the table.
	if (worthKeeping && !stop.load(std::memory_order_relaxed))
		Keep(set, result);
	return result;
}

void CachedRecursion::RunChunk(long chunk, const std::atomic<bool>& stop)
{
	int column = expanded[chunk];
	float ap = matrix.At(0, column) * matrix.Koeffizient();
	// All columns are present in the first row, so the column number is the place.
	ap = (column & 1) ? -ap : ap;
	if (n == 1) {
		terms[column] = ap;
		formed[column] = 1;
		return;
	}
	if (ap == 0)
		return;
	std::vector<std::uint64_t> set(words, ~std::uint64_t(0));
	// For n = 70 the second word keeps its 6 low bits; for a multiple of 64 this formula would
	// empty the word.
	if (n % 64 != 0)
		set[words - 1] = (std::uint64_t(1) << (n % 64)) - 1;
	set[column / 64] &= ~(std::uint64_t(1) << (column % 64));
	float puffer = Minor(1, set.data(), stop);
	// Each chunk writes only its own column's elements, so no lock is needed.
	terms[column] = puffer * ap;
	formed[column] = 1;
}

float CachedRecursion::Value() const
{
	// Added in column order, whichever worker finished first, so the rounding is the same on each
	// run.
	float result = 0;
	for (int c = 0; c < n; c++)
		if (formed[c])
			result = result + terms[c];
	return result;
}
