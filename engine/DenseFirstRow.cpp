#include "DenseFirstRow.h"

DenseFirstRow::DenseFirstRow(const std::vector<float>& matrixX, int nX, float koeffizientX,
                             std::size_t memoryBudget, int workers)
    : DenseFirstRow(matrixX, nX, koeffizientX, memoryBudget, workers, 1)
{
}

DenseFirstRow::DenseFirstRow(const std::vector<float>& matrixX, int nX, float koeffizientX,
                             std::size_t memoryBudget, int workers, int level)
    : matrix(matrixX), n(nX), koeffizient(koeffizientX)
{
	std::size_t own = static_cast<std::size_t>(n - 1) * (n - 1);
	minorMatrix.resize(own);
	own *= sizeof(float);
	std::size_t left = memoryBudget > own ? memoryBudget - own : 0;
	// The minors are of order n-1 with the coefficient 1: their root forms each term from the
	// element itself, as every level below the root does.
	std::size_t dense = DenseLayers::PeakBytes(n - 1);
	if ((dense == 0 || dense > left) && level < kLevels && PeakBytes(n - 1, left, level + 1) != 0)
		inner.reset(new DenseFirstRow(minorMatrix, n - 1, 1.0f, left, workers, level + 1));
	else
		layers = std::make_unique<DenseLayers>(minorMatrix, n - 1, 1.0f, left, workers);
	Restart();
}

std::size_t DenseFirstRow::PeakBytes(int n, std::size_t memoryBudget)
{
	return PeakBytes(n, memoryBudget, 1);
}

std::size_t DenseFirstRow::PeakBytes(int n, std::size_t memoryBudget, int level)
{
	if (n < 3)
		return 0;
	std::size_t own = static_cast<std::size_t>(n - 1) * (n - 1) * sizeof(float);
	if (own >= memoryBudget)
		return 0;
	std::size_t dense = DenseLayers::PeakBytes(n - 1);
	if (dense != 0 && dense <= memoryBudget - own)
		return own + dense;
	if (level >= kLevels)
		return 0;
	std::size_t inner = PeakBytes(n - 1, memoryBudget - own, level + 1);
	return inner == 0 ? 0 : own + inner;
}

void DenseFirstRow::Restart()
{
	minors = 0;
	for (int c = 0; c < n; c++)
		if (SignedElement(c) != 0)
			minors++;
	column = -1;
	value = 0;
}

ExpansionMethod* DenseFirstRow::Minor() const
{
	if (inner)
		return inner.get();
	return layers.get();
}

// The term's factor as the root forms it; a zero one is skipped with its minor.
float DenseFirstRow::SignedElement(int c) const
{
	float ap = matrix[c] * koeffizient;
	return (c & 1) ? -ap : ap;
}

// Copies the next minor that a term needs into the matrix the layers read; false after the last.
bool DenseFirstRow::NextMinor()
{
	for (column++; column < n; column++) {
		if (SignedElement(column) == 0)
			continue;
		float* to = minorMatrix.data();
		for (int r = 1; r < n; r++)
			for (int c = 0; c < n; c++)
				if (c != column)
					*to++ = matrix[c + static_cast<std::size_t>(r) * n];
		if (inner)
			inner->Restart();
		else
			layers->Restart();
		return true;
	}
	return false;
}

bool DenseFirstRow::NextStage(ExpansionStage* stage, const std::atomic<bool>& stop)
{
	if (outOfMemory)
		return false;
	if (column < 0 && !NextMinor())
		return false; // every term is skipped: the sum stays +0
	for (;;) {
		if (Minor()->NextStage(stage, stop)) {
			stage->share /= minors;
			return true;
		}
		if (stop.load())
			return false;
		if (Minor()->GaveUp()) {
			outOfMemory = true;
			return false;
		}
		// In column order, as the literal sum adds them.
		value = value + Minor()->Value() * SignedElement(column);
		if (!NextMinor())
			return false;
	}
}

void DenseFirstRow::RunChunk(long chunk, const std::atomic<bool>& stop)
{
	Minor()->RunChunk(chunk, stop);
}
