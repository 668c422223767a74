#pragma once

// Every minor bottom-up as the dense layers do, for a budget that holds no middle layer: the
// layers up to a kept layer of `kept` columns, far enough above the middle to fit, come from
// families of minors that each leave out `excluded` columns. A family is the dense layers of
// the matrix without those columns and its top `excluded` rows, of order n - excluded, stopped
// at the kept layer; its sets of that layer are copied into the kept layer. The families are
// the `excluded`-sets inside groups of columns: with g groups and n - kept > g·(excluded - 1),
// every kept set leaves out at least `excluded` columns of one group, so some family holds it.
// Above the kept layer the layers are small again and are computed whole, two at a time.
// Where n - kept - 1 = g·(excluded - 1) the same families also hold nearly every set of the
// layer above, which is then the one kept whole (Plan::lifted).
//
// Each minor is computed as the dense layers compute it, so the value is theirs bit for bit;
// what the families share below the kept layer is computed once per family. One family needs
// about 2^-excluded of the whole matrix's memory.

#include "BinomialTable.h"
#include "DenseLayers.h"
#include "ExpansionMethod.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class DenseCover : public ExpansionMethod {
public:
	struct Plan {
		int excluded = 0;    // columns each family leaves out; 0: no plan fits
		int kept = 0;        // the size of the families' last layer's sets
		bool tables = false; // the families' dense layers have room for their lanes' tables
		// The layer kept whole is one above the families' last: its sets that no family holds
		// leave out excluded - 1 columns of every group, and their minors, which leave out
		// `excluded` of one group, are kept aside from the families' last layer.
		bool lifted = false;
		// The estimated time, in the dense layers' multiply-adds as a whole dense run spends them.
		double cost = 0;
	};

	DenseCover(const std::vector<float>& matrix, int n, float koeffizient, std::size_t memoryBudget,
	           int workers);
	DenseCover(const std::vector<float>& matrix, int n, float koeffizient, std::size_t memoryBudget,
	           int workers, Plan plan);

	// The cheapest plan whose peak memory fits the budget; excluded = 0 where none does.
	static Plan Choose(int n, std::size_t memoryBudget);
	static std::size_t PeakBytes(int n, const Plan& plan);
	// Where the dense layers do not fit: whether this way costs less than the first row's
	// minors each by dense layers (one level, or two where one does not fit).
	static bool Beats(int n, std::size_t memoryBudget);
	// The families' left-out columns, as masks.
	static std::vector<std::uint64_t> Families(int n, const Plan& plan);

	bool NextStage(ExpansionStage* stage, const std::atomic<bool>& stop) override;
	void RunChunk(long chunk, const std::atomic<bool>& stop) override;
	float Value() const override { return value; }
	bool GaveUp() const override { return outOfMemory; }

private:
	enum class Phase { start, family, copy, aside, lift, fill, layers, done };

	bool NextFamily();
	bool StartLayers();
	void Publish(ExpansionStage* stage, std::uint64_t sets, double terms);
	void CopyKept(std::uint64_t first, std::uint64_t last) const;
	void KeepAside(std::uint64_t first, std::uint64_t last) const;
	void Lift(std::uint64_t first, std::uint64_t last) const;
	void Fill(std::uint64_t first, std::uint64_t last) const;
	std::uint64_t AsideIndex(std::uint64_t left) const;
	float FamilyMinor(std::uint64_t rank) const;
	void RunLayer(std::uint64_t first, std::uint64_t last) const;
	void Root();

	const std::vector<float>& matrix;
	int n;
	float koeffizient;
	std::size_t budget;
	int workers;
	Plan plan;
	BinomialTable binomials;
	std::vector<std::uint64_t> families;
	double allTerms = 0;
	double familyTerms = 0; // the share of all terms that each family is given
	double familyDone = 0;  // of it, what the current family's stages have reported

	Phase phase = Phase::start;
	std::size_t family = 0;                        // the current family, once started
	int order = 0;                                 // the families' order
	int familyColumns[BinomialTable::kLimit] = {}; // a family's columns, by its own numbering
	// The groups of columns as runs [groupStart[g], groupStart[g + 1]), and for the lifted
	// plan the minors kept aside, by the group with `excluded` columns left out and the
	// left-out columns' ranks within each group.
	int groups = 0;
	int groupStart[BinomialTable::kLimit + 1] = {};
	std::uint64_t asideOffset[BinomialTable::kLimit + 1] = {};
	std::unique_ptr<float[]> aside;
	std::vector<float> familyMatrix;
	std::unique_ptr<DenseLayers> layers;
	// The kept layer and the layers above it in colex order over all columns, two at a time:
	// `lower` is read while `upper` is written.
	std::unique_ptr<float[]> arrays[2];
	const float* lower = nullptr;
	float* upper = nullptr;
	int size = 0; // the sets being written: the family's kept sets, or a layer's
	std::uint64_t sets = 0;
	std::uint64_t setsPerChunk = 1;
	bool outOfMemory = false;
	float value = 0;
};
