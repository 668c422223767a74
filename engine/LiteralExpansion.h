#pragma once

// The literal form as a method: one root per first-row column, the columns' sums added in
// column order afterwards, which gives the bits of a single root over the whole row.

#include "ExpansionMethod.h"

#include <vector>

class LiteralExpansion : public ExpansionMethod {
public:
	LiteralExpansion(const std::vector<float>& matrix, int n, float koeffizient);

	bool NextStage(ExpansionStage* stage, const std::atomic<bool>& stop) override;
	void RunChunk(long chunk, const std::atomic<bool>& stop) override;
	float Value() const override;

private:
	const std::vector<float>& matrix;
	int n;
	float koeffizient;
	bool started = false;
	std::vector<float> columnSums;
};
