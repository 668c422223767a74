#pragma once

// The expansion top-down, one chunk per first-row column, with the minors that fit in the budget
// kept in a table shared by the workers and every other one computed again when it is met.
// Works at any order and in any budget, down to none at all.

#include "ExpansionMatrix.h"
#include "ExpansionMethod.h"

#include <cstddef>
#include <memory>
#include <vector>

class CachedRecursion : public ExpansionMethod {
public:
	CachedRecursion(const ExpansionMatrix& matrix, std::size_t memoryBudget);
	~CachedRecursion() override;

	bool NextStage(ExpansionStage* stage, const std::atomic<bool>& stop) override;
	void RunChunk(long chunk, const std::atomic<bool>& stop) override;
	float Value() const override;
	// The minor of rows row … n-1 and the columns of `set`, through the table shared by every
	// caller: for a way that hands its deepest sets to the recursion. `set` is restored.
	float MinorOf(int row, std::uint64_t* set, const std::atomic<bool>& stop)
	{
		return Minor(row, set, stop);
	}

private:
	float Minor(int row, std::uint64_t* set, const std::atomic<bool>& stop);
	bool Find(const std::uint64_t* set, float* value) const;
	void Keep(const std::uint64_t* set, float value);
	std::size_t Hash(const std::uint64_t* set) const;

	const ExpansionMatrix& matrix;
	int n;
	int words;
	bool started = false;
	std::vector<float> terms;
	std::vector<char> formed;
	std::vector<int> expanded; // the first-row columns whose terms are formed

	// Open addressing: a slot's state goes empty → being written → kept, once.
	std::size_t slots = 0;
	struct FreeBlock {
		void operator()(unsigned char* block) const;
	};
	// Zeroed by the system page by page as it is first touched, so a large table costs nothing
	// until it is used.
	std::unique_ptr<unsigned char[], FreeBlock> states;
	std::unique_ptr<std::uint64_t[]> keys;
	std::unique_ptr<float[]> values;
};
