#pragma once

// Only the minors that the expansion reaches, at any order: first the column sets of each depth
// that the zero skipping leaves (top-down), then their values from the deepest up, each layer
// shared out over the workers. With everything finite a set with a column of zeros is +0 and is
// not followed. Gives up, for another way, when the sets outgrow the budget or a limit.

#include "ExpansionMatrix.h"
#include "ExpansionMethod.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class ReachableLayers : public ExpansionMethod {
public:
	ReachableLayers(const ExpansionMatrix& matrix, std::size_t memoryBudget, std::uint64_t setLimit);

	bool NextStage(ExpansionStage* stage, const std::atomic<bool>& stop) override;
	void RunChunk(long chunk, const std::atomic<bool>& stop) override;
	float Value() const override;
	bool GaveUp() const override { return gaveUp; }

	// Sets reached so far over all depths.
	std::uint64_t SetsReached() const { return setsReached; }

private:
	enum class Phase { start, enumerate, compute, done };

	struct Layer {
		std::vector<std::uint64_t> keys;  // sorted, words per set each
		std::size_t count = 0;
		std::vector<float> values;
	};

	void Expand(std::size_t first, std::size_t last, std::vector<std::uint64_t>* children,
		const std::atomic<bool>& stop);
	void SortRun(std::vector<std::uint64_t>* run) const;
	bool Merge(const std::atomic<bool>& stop);
	void Compute(std::size_t first, std::size_t last, const std::atomic<bool>& stop);
	float Term(int row, const std::uint64_t* set, std::uint64_t* child, int column, float ap) const;
	bool Less(const std::uint64_t* a, const std::uint64_t* b) const;
	std::size_t Find(const Layer& layer, const std::uint64_t* set) const;
	void Root();
	bool GiveUp();
	bool BeginEnumeration(ExpansionStage* stage, const std::atomic<bool>& stop);
	bool BeginComputation(ExpansionStage* stage, const std::atomic<bool>& stop);

	const ExpansionMatrix& matrix;
	int n;
	int words;
	std::size_t budget;
	std::uint64_t setLimit;
	std::vector<std::uint64_t> all;  // the root's set

	Phase phase = Phase::start;
	int depth = 0;  // the layer being expanded or computed
	std::vector<Layer> layers;  // by depth; layer 0 is the root's
	std::size_t perChunk = 1;
	std::vector<std::vector<std::uint64_t>> runs;
	std::size_t layerBytes = 0;  // what the kept layers hold
	std::atomic<std::size_t> bytes{0};  // that and what the chunks have grown so far
	std::atomic<bool> overBudget{false};
	std::uint64_t setsReached = 0;
	std::size_t computeTotal = 0;
	bool gaveUp = false;
	float value = 0;
};
