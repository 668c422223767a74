#include "LiteralExpansion.h"

#include "Determinante.h"

LiteralExpansion::LiteralExpansion(const std::vector<float>& matrixX, int nX, float koeffizientX)
    : matrix(matrixX), n(nX), koeffizient(koeffizientX), columnSums(nX, 0.0f)
{
}

bool LiteralExpansion::NextStage(ExpansionStage* stage, const std::atomic<bool>&)
{
	if (started)
		return false;
	started = true;
	stage->chunks = n;
	stage->share = 1;
	return true;
}

void LiteralExpansion::RunChunk(long chunk, const std::atomic<bool>& stop)
{
	auto* root = new Determinante(n);
	root->Matrix = matrix.data();
	root->Koeffizient = koeffizient;
	root->Range_start = static_cast<int>(chunk);
	root->Range_end = static_cast<int>(chunk);
	root->StopFlag = &stop;
	columnSums[chunk] = root->CalculateDeterminante();
}

float LiteralExpansion::Value() const
{
	// A column's sum is 0 + its term, and a running sum is never -0, so adding the sums in
	// column order is adding the terms in column order.
	float result = 0;
	for (float sum : columnSums)
		result = result + sum;
	return result;
}
