#include "DenseFirstRow.h"

DenseFirstRow::DenseFirstRow(const std::vector<float>& matrixX, int nX, float koeffizientX,
                             std::size_t memoryBudget, int workers)
    : matrix(matrixX), n(nX), koeffizient(koeffizientX)
{
	for (int c = 0; c < n; c++)
		if (SignedElement(c) != 0)
			minors++;
	minorMatrix.resize(static_cast<std::size_t>(n - 1) * (n - 1));
	// The minors are of order n-1 with the coefficient 1: their root forms each term from the
	// element itself, as every level below the root does.
	layers = std::make_unique<DenseLayers>(minorMatrix, n - 1, 1.0f, memoryBudget, workers);
}

std::size_t DenseFirstRow::PeakBytes(int n)
{
	if (n < 3)
		return 0;
	std::size_t layers = DenseLayers::PeakBytes(n - 1);
	if (layers == 0)
		return 0;
	return layers + static_cast<std::size_t>(n - 1) * (n - 1) * sizeof(float);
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
		if (layers->NextStage(stage, stop)) {
			stage->share /= minors;
			return true;
		}
		if (stop.load())
			return false;
		if (layers->GaveUp()) {
			outOfMemory = true;
			return false;
		}
		// In column order, as the literal sum adds them.
		value = value + layers->Value() * SignedElement(column);
		if (!NextMinor())
			return false;
	}
}

void DenseFirstRow::RunChunk(long chunk, const std::atomic<bool>& stop)
{
	layers->RunChunk(chunk, stop);
}
