#pragma once

// The first row's expansion with each of its minors computed by dense layers of one order less,
// one after the other in the same arrays: for a matrix whose own layers do not fit the budget
// but whose minors' do. Each minor's column set is the whole set less one column, so each is
// computed once, and the sum over the first row is the literal one.

#include "DenseLayers.h"
#include "ExpansionMethod.h"

#include <cstddef>
#include <memory>
#include <vector>

class DenseFirstRow : public ExpansionMethod {
public:
	DenseFirstRow(const std::vector<float>& matrix, int n, float koeffizient,
	              std::size_t memoryBudget, int workers);

	// The most memory it takes at once, in bytes; 0 when the order is out of reach.
	static std::size_t PeakBytes(int n);

	bool NextStage(ExpansionStage* stage, const std::atomic<bool>& stop) override;
	void RunChunk(long chunk, const std::atomic<bool>& stop) override;
	float Value() const override { return value; }
	bool GaveUp() const override { return outOfMemory; }

private:
	float SignedElement(int column) const;
	bool NextMinor();

	const std::vector<float>& matrix;
	int n;
	float koeffizient;
	int minors = 0;                 // the first-row terms that are not skipped
	int column = -1;                // the column whose minor is being computed
	std::vector<float> minorMatrix; // rows 1 … n-1 without `column`
	std::unique_ptr<DenseLayers> layers;
	bool outOfMemory = false;
	float value = 0;
};
