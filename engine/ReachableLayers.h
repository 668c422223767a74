#pragma once

// Only the minors that the expansion reaches, at any order: first the column sets of each depth
// that the zero skipping leaves (top-down), then their values from the deepest up, each layer
// shared out over the workers. A set with a column of zeros in finite rows is +0 and is
// not followed. Gives up, for another way, when the sets outgrow the budget or a limit.

#include "ExpansionMatrix.h"
#include "ExpansionMethod.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class ReachableLayers : public ExpansionMethod {
public:
	ReachableLayers(const ExpansionMatrix& matrix, std::size_t memoryBudget,
	                std::uint64_t setLimit);

	bool NextStage(ExpansionStage* stage, const std::atomic<bool>& stop) override;
	void RunChunk(long chunk, const std::atomic<bool>& stop) override;
	float Value() const override;
	bool GaveUp() const override { return gaveUp; }

private:
	enum class Phase { start, enumerate, compute, done };

	struct Layer {
		std::vector<std::uint64_t> keys; // each set once, words per set each
		std::size_t count = 0;
		std::vector<std::uint32_t> index; // open addressing: 1 + the set's number, 0 = free
		std::vector<float> values;
		std::size_t Bytes() const;
	};

	void Expand(std::size_t first, std::size_t last, std::vector<std::uint64_t>* children,
	            const std::atomic<bool>& stop);
	std::uint64_t Hash(const std::uint64_t* set) const;
	bool Same(const std::uint64_t* a, const std::uint64_t* b) const;
	// Adds the set to the layer unless it holds it already; false when the index cannot grow.
	bool Insert(Layer* layer, const std::uint64_t* set);
	// A larger index, with room for atLeast sets.
	bool Grow(Layer* layer, std::size_t atLeast);
	bool Reserve(std::vector<std::uint64_t>* children);
	bool Merge(const std::atomic<bool>& stop);
	void Compute(std::size_t first, std::size_t last, const std::atomic<bool>& stop);
	float Term(int row, const std::uint64_t* set, std::uint64_t* child, int column, float ap) const;
	std::size_t Find(const Layer& layer, const std::uint64_t* set) const;
	void Root();
	bool GiveUp();
	int NonzeroCount(int row) const;
	bool BeginEnumeration(ExpansionStage* stage, const std::atomic<bool>& stop);
	bool BeginComputation(ExpansionStage* stage, const std::atomic<bool>& stop);

	const ExpansionMatrix& matrix;
	int n;
	int words;
	std::size_t budget;
	std::uint64_t setLimit;
	std::vector<std::uint64_t> all; // the root's set

	Phase phase = Phase::start;
	int depth = 0;             // the layer being expanded or computed
	std::vector<Layer> layers; // by depth; layer 0 is the root's
	std::size_t perChunk = 1;
	std::vector<std::vector<std::uint64_t>> runs; // each chunk's children, repeats and all
	std::size_t layerBytes = 0;                   // what the kept layers hold
	std::atomic<std::size_t> bytes{0};            // that and what the chunks have grown so far
	std::atomic<bool> overBudget{false};
	std::uint64_t setsReached = 0;
	std::size_t computeTotal = 0;
	bool gaveUp = false;
	const std::atomic<bool>* stopFlag = nullptr; // the job's, for the longer serial steps
	float value = 0;
};
