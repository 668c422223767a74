#pragma once

// Every minor, bottom-up by the size of its column set, for matrices of fewer than 64 columns.
// A layer of one size lies in colex order in two arrays: the sets without the last column and
// the sets with it. The second half of the next layer is written over the first half of this
// one, each entry over the one minor that only it still reads, so that three half layers are
// alive at a time instead of two whole ones.

#include "BinomialTable.h"
#include "ExpansionMethod.h"

#include <cstddef>
#include <memory>
#include <vector>

class DenseLayers : public ExpansionMethod {
public:
	DenseLayers(const std::vector<float>& matrix, int n, float koeffizient);

	// The most memory the layers take at once, in bytes; 0 when the order is out of reach.
	static std::size_t PeakBytes(int n);

	bool NextStage(ExpansionStage* stage, const std::atomic<bool>& stop) override;
	void RunChunk(long chunk, const std::atomic<bool>& stop) override;
	float Value() const override;
	bool GaveUp() const override { return outOfMemory; }

private:
	enum class Half { none, without, with };

	void BeginHalf(Half half, ExpansionStage* stage, const std::atomic<bool>& stop);
	void Root();

	const std::vector<float>& matrix;
	int n;
	float koeffizient;
	BinomialTable binomials;
	double allWork;

	int size = 0; // the set size of the half being computed
	Half half = Half::none;
	std::uint64_t halfSets = 0;
	std::uint64_t setsPerChunk = 1;
	// Layer size-1 while the halves of layer size are computed.
	std::unique_ptr<float[]> without;
	std::unique_ptr<float[]> with;
	std::unique_ptr<float[]> nextWithout;
	bool outOfMemory = false;
	bool done = false;
	float value = 0;
};
