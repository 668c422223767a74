#pragma once

// Every minor, bottom-up by the size of its column set, for matrices of fewer than 64 columns.
// A layer of one size lies in colex order in two arrays: the sets without the last column and
// the sets with it. The second half of a layer is written over the first half of the layer
// below, each entry over the one minor that only it still reads.
//
// Where there are several workers and the budget allows four arrays of the largest half, one
// stage computes the second half of a layer together with the first half of the next one,
// which halves the number of times that all workers wait for each other. Otherwise three
// arrays take turns, one half a stage.
//
// A worked example of the ranks. The sets c_0 < c_1 < … of one size are ranked in colex order,
// rank = Σ_l C(c_l, l + 1): the sets of two of the columns 0–3 go
//     {0,1} 0   {0,2} 1   {1,2} 2   {0,3} 3   {1,3} 4   {2,3} 5
// ({1,3}: C(1,1) + C(3,2) = 1 + 3 = 4). Leaving out the column at position i leaves the
// columns before it where they were and moves those after it down one, so the minor's rank in
// the layer below is Σ_{l<i} C(c_l, l + 1) + Σ_{l>i} C(c_l, l): {1,3} without 1 is {3}, rank
// C(3,1) = 3; without 3 it is {1}, rank C(1,1) = 1. Term i of a set is then
// below[that rank] × (±) the element of the set's row in column c_i, summed in column order.
//
// In vector lanes (DenseLanes.h) the sets that share their columns from position 5 up form a
// block: with two low positions instead of five, the sets {a, b, 4, 6} with a < b < 4 are the
// six consecutive ranks r + C(4,3) + C(6,4) = r + 19, r = rank of {a,b} = 0 … 5. Leaving out 4
// or 6 gives the ranks r + C(6,3) = r + 20 and r + C(4,3) = r + 4: six minors in a straight
// line for each; leaving out a or b gives a rank that depends on {a,b} alone, from a table.

#include "BinomialTable.h"
#include "DenseLanes.h"
#include "ExpansionMethod.h"

#include <cstddef>
#include <memory>
#include <vector>

class DenseLayers : public ExpansionMethod {
public:
	typedef std::unique_ptr<float[]> Array; // a layer's array

	DenseLayers(const std::vector<float>& matrix, int n, float koeffizient,
	            std::size_t memoryBudget, int workers);

	// The least memory the layers take at once, in bytes (three arrays); 0 when the order is
	// out of reach.
	static std::size_t PeakBytes(int n);

	// What the vector lanes' tables add to PeakBytes(n); they are made only where they fit.
	static std::size_t LaneTableBytes(int n);

	// Starts over on the matrix as it now is, of the same order, in the arrays already there.
	void Restart();

	// Ends once layer `size` (2 … n-1) is complete instead of going on to the value: its two
	// halves are then KeptWithout() and KeptWith() until the next Restart.
	void StopAfterLayer(int size) { stopLayer = size; }
	const float* KeptWithout() const { return keptWithout; }
	const float* KeptWith() const { return keptWith; }

	bool NextStage(ExpansionStage* stage, const std::atomic<bool>& stop) override;
	void RunChunk(long chunk, const std::atomic<bool>& stop) override;
	float Value() const override;
	bool GaveUp() const override { return outOfMemory; }

private:
	// The sets of one half of one layer that a stage computes.
	struct Half {
		bool withLast = false; // the sets that hold the last column
		int size = 0;          // of the whole set, the last column included
		std::uint64_t sets = 0;
		std::uint64_t setsPerChunk = 1;
		long chunks = 0;
		// The layer below (for the sets with the last column its own half) and the output,
		// which for the sets with the last column holds the minors without it on entry.
		const float* below = nullptr;
		float* out = nullptr;
		// The signed elements of this half's row at the looked-up positions, by rank of the
		// low columns; null where the sets are computed one at a time.
		const float* lookedUpElements = nullptr;
	};

	bool Start();
	void SetHalf(Half* half, bool withLast, int size, const float* below, float* out);
	bool Publish(ExpansionStage* stage, const std::atomic<bool>& stop);
	void RunSets(const Half& half, std::uint64_t first, std::uint64_t last) const;
	void RunSetsInLanes(const Half& half, std::uint64_t first, std::uint64_t last) const;
	std::size_t TableBytes() const;
	bool AllocateTables();
	void FillTables(std::uint64_t first, std::uint64_t last);
	const float* LookedUpElements(int rowIndex);
	void FillElements(float* elements, int rowIndex, std::uint64_t first, std::uint64_t last) const;
	long PrefillChunks();
	void Root(const float* withLayer, const float* withoutLayer);
	void Keep(const float* withoutLayer, const float* withLayer);

	const std::vector<float>& matrix;
	int n;
	float koeffizient;
	std::size_t budget;
	int workers;
	BinomialTable binomials;
	double allWork;

	bool started = false;
	bool fused = false;
	int layer = 1; // the highest layer whose first half is complete
	Half halves[2];
	int halfCount = 0;
	// Three-array turns: layer-1 halves while layer's halves are computed. Fused turns add
	// the first half of the layer below the last one completed (olderWithout).
	Array without;
	Array with;
	Array spare;
	Array olderWithout;
	// Blocks in vector lanes (DenseLanes.h): the ranks of the looked-up minors, position by
	// position, for every low part; the low parts' columns; the signed elements of three rows.
	dense_lanes::Kernel kernel = nullptr;
	std::uint64_t lowParts = 0;
	std::size_t tableStride = 0;
	std::unique_ptr<std::int32_t[]> lookedUpRanks;
	std::unique_ptr<std::int32_t[]> runEnds;
	std::unique_ptr<std::uint8_t[]> lookedUpColumns;
	static const int kElementSlots = 3;
	std::unique_ptr<float[]> rowElements[kElementSlots];
	int elementsRow[kElementSlots] = {-1, -1, -1};
	long elementsUsed[kElementSlots] = {0, 0, 0};
	long elementsClock = 0;
	int prefillRow = -1; // filled by the current stage's last chunks, in slot prefillSlot
	int prefillSlot = 0;
	bool tablesToFill = false;   // allocated, to be filled by the first stage
	bool tableStage = false;     // the stage running fills the tables
	bool secondHalfNext = false; // three-array turns: the next stage is a second half
	bool outOfMemory = false;
	bool done = false;
	float value = 0;
	int stopLayer = 0;
	const float* keptWithout = nullptr;
	const float* keptWith = nullptr;
};
