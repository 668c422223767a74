#pragma once

// Only the minors that the expansion reaches, at any order: first the column sets of each depth
// that the zero skipping leaves (top-down), then their values from the deepest up, each layer
// shared out over the workers. A set with a column of zeros in finite rows is +0 and is
// not followed. Each layer is cut by its sets' hashes into parts that the workers fill, look up
// and compute each on their own. When the sets outgrow the budget, the layers found so far are
// kept down to a depth whose sets then take their values from the recursion that keeps what
// fits (where no faster way is left to take); over a limit of sets it gives up, for another way.

#include "ExpansionMatrix.h"
#include "ExpansionMethod.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CachedRecursion;

class ReachableLayers : public ExpansionMethod {
public:
	// `finishWhenOutgrown`: when the sets outgrow the budget, the layers found so far are
	// finished by the recursion instead of given up.
	ReachableLayers(const ExpansionMatrix& matrix, std::size_t memoryBudget, std::uint64_t setLimit,
	                bool finishWhenOutgrown = false);
	~ReachableLayers() override;

	bool NextStage(ExpansionStage* stage, const std::atomic<bool>& stop) override;
	void RunChunk(long chunk, const std::atomic<bool>& stop) override;
	float Value() const override;
	bool GaveUp() const override { return gaveUp; }

	// The depth whose sets took their values from the recursion, once the sets outgrew the
	// budget; 0 while every layer fits.
	int FrontierDepth() const { return frontier; }
	// The most the layers, their parts' tables and the chunks' children held at once.
	std::size_t PeakBytes() const { return peakBytes.load(); }

private:
	enum class Phase { start, enumerate, merge, compact, frontier, compute, done };

	// The sets of one layer whose hashes begin with the part's number.
	struct Part {
		std::vector<std::uint64_t> keys; // each set once, words per set each
		std::size_t count = 0;
		std::vector<std::uint32_t> index; // open addressing: 1 + the set's number, 0 = free
		std::vector<float> values;
		std::size_t Bytes() const;
	};
	struct Layer {
		int bits = 0; // 2^bits parts
		std::vector<Part> parts;
		std::size_t count = 0;
		std::size_t held = 0; // Bytes() when the layer last changed
		std::size_t Bytes() const;
		void Measure() { held = Bytes(); }
	};
	// A run of consecutive sets in one part: what one chunk expands or computes.
	struct Piece {
		std::uint32_t part;
		std::size_t first, last;
	};
	// One chunk's children, grouped by the part of the next layer they go to.
	struct Run {
		std::vector<std::uint64_t> sets;
		std::vector<std::size_t> starts; // 1 + the parts: where each part's children begin
	};

	bool Step(ExpansionStage* stage, const std::atomic<bool>& stop);
	void Expand(const Piece& piece, Run* run, const std::atomic<bool>& stop);
	void GroupByPart(Run* run) const;
	void MergePart(std::uint32_t part, const std::atomic<bool>& stop);
	void CompactPart(std::uint32_t part);
	void FrontierPiece(const Piece& piece, const std::atomic<bool>& stop);
	std::uint64_t Hash(const std::uint64_t* set) const;
	bool Same(const std::uint64_t* a, const std::uint64_t* b) const;
	bool Reserve(std::vector<std::uint64_t>* sets);
	bool Take(std::size_t bytesWanted);
	void Compute(const Piece& piece, const std::atomic<bool>& stop);
	float Term(int row, const std::uint64_t* set, std::uint64_t* child, int column, float ap) const;
	std::size_t Find(const Layer& layer, const std::uint64_t* set, std::uint32_t* part) const;
	void Root();
	bool GiveUp();
	void LetGo();
	bool Outgrown(ExpansionStage* stage);
	int NonzeroCount(int row) const;
	void CutIntoPieces(const Layer& layer);
	std::size_t RunBytes() const;
	std::size_t PieceBytes() const;
	std::size_t KeptBytes() const;
	void Account(std::size_t now);
	bool BeginEnumeration(ExpansionStage* stage, const std::atomic<bool>& stop);
	bool BeginMerge(ExpansionStage* stage, const std::atomic<bool>& stop);
	bool BeginCompaction(ExpansionStage* stage);
	bool BeginComputation(ExpansionStage* stage, const std::atomic<bool>& stop);
	bool BeginValues(ExpansionStage* stage, const std::atomic<bool>& stop);

	const ExpansionMatrix& matrix;
	int n;
	int words;
	std::size_t budget;
	std::uint64_t setLimit;
	bool finishWhenOutgrown;
	std::vector<std::uint64_t> all; // the root's set

	Phase phase = Phase::start;
	int depth = 0;                     // the layer being expanded or computed
	std::vector<Layer> layers;         // by depth; layer 0 is the root's
	std::vector<Piece> pieces;         // the current stage's chunks, where it cuts a layer
	std::vector<Run> runs;             // each enumeration chunk's children, repeats and all
	int nextBits = 0;                  // how the layer being found is cut
	bool largeLayer = false;           // the layer being found has its indexes fuller
	std::size_t layerBytes = 0;        // what the kept layers hold
	std::atomic<std::size_t> bytes{0}; // that and what the chunks have grown so far
	std::atomic<bool> overBudget{false};
	std::atomic<std::size_t> peakBytes{0};
	std::vector<std::size_t> partTotals; // the children bound for each part, repeats and all
	std::uint64_t setsReached = 0;
	std::size_t computeTotal = 0;
	int frontier = 0;
	std::unique_ptr<CachedRecursion> recursion; // for the frontier's sets, while they are done
	bool gaveUp = false;
	float value = 0;
};
