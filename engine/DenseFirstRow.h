#pragma once

// The first row's expansion with each of its minors computed by dense layers of one order less,
// one after the other in the same arrays: for a matrix whose own layers do not fit the budget
// but whose minors' do. Each minor's column set is the whole set less one column, so each is
// computed once, and the sum over the first row is the literal one. Where not even the minors'
// layers fit, each minor is computed so in its turn, by the layers of two orders less; each of
// those is then met twice.

#include "DenseLayers.h"
#include "ExpansionMethod.h"

#include <cstddef>
#include <memory>
#include <vector>

class DenseFirstRow : public ExpansionMethod {
public:
	DenseFirstRow(const std::vector<float>& matrix, int n, float koeffizient,
	              std::size_t memoryBudget, int workers);

	// The most memory it takes within the budget: the minors by dense layers where those fit,
	// else each by this way once more (two levels at most); 0 when even that does not fit.
	static std::size_t PeakBytes(int n, std::size_t memoryBudget);

	// Starts over on the matrix as it now is, of the same order.
	void Restart();

	bool NextStage(ExpansionStage* stage, const std::atomic<bool>& stop) override;
	void RunChunk(long chunk, const std::atomic<bool>& stop) override;
	float Value() const override { return value; }
	bool GaveUp() const override { return outOfMemory; }

private:
	static const int kLevels = 2;

	DenseFirstRow(const std::vector<float>& matrix, int n, float koeffizient,
	              std::size_t memoryBudget, int workers, int level);
	static std::size_t PeakBytes(int n, std::size_t memoryBudget, int level);
	float SignedElement(int column) const;
	bool NextMinor();
	ExpansionMethod* Minor() const;

	const std::vector<float>& matrix;
	int n;
	float koeffizient;
	int minors = 0;                 // the first-row terms that are not skipped
	int column = -1;                // the column whose minor is being computed
	std::vector<float> minorMatrix; // rows 1 … n-1 without `column`
	// The minors' own way: dense layers, or where those do not fit their first rows' minors.
	std::unique_ptr<DenseLayers> layers;
	std::unique_ptr<DenseFirstRow> inner;
	bool outOfMemory = false;
	float value = 0;
};
