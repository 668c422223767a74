#pragma once

// The undo and redo history of one grid's matrix. Each step keeps what it changed: the entries
// and the coefficient that differ when the size stays, both whole matrices when it changes. The
// oldest steps go first once the history holds more than kHistoryBytes.

#include <SupportDefs.h>

#include <cstddef>
#include <deque>
#include <vector>

// A matrix as a whole: dimension, coefficient and the entries row by row.
struct MatrixState {
	int32 dimension = 0;
	float coefficient = 1;
	std::vector<float> entries;

	bool operator==(const MatrixState& other) const = default;
};

class MatrixHistory {
public:
	static constexpr size_t kHistoryBytes = 32u << 20;

	MatrixHistory();

	// One step from `before` to `after`; nothing when they are the same. The steps that were
	// undone are dropped, as in every editor.
	void Record(const MatrixState& before, const MatrixState& after);

	bool CanUndo() const { return undone < steps.size(); }
	bool CanRedo() const { return undone > 0; }
	// Turns `state`, the matrix as the last step left it, into the matrix before that step (or
	// after the next undone one); false, with `state` unchanged, when there is none.
	bool Undo(MatrixState* state);
	bool Redo(MatrixState* state);

	// A number for the matrix as it stands: it comes back when undo or redo return to the same
	// place, and no other matrix of any grid in the process ever has it.
	uint64 Revision() const { return revision; }

	size_t Bytes() const { return bytes; }

private:
	struct Step {
		uint64 before = 0;
		uint64 after = 0;
		float coefficientBefore = 1;
		float coefficientAfter = 1;
		// The same size: the entries that changed, with their values before and after.
		std::vector<uint32> indices;
		std::vector<float> valuesBefore;
		std::vector<float> valuesAfter;
		// A new size: both matrices whole.
		bool resized = false;
		MatrixState stateBefore;
		MatrixState stateAfter;

		size_t Bytes() const;
	};

	static void Apply(const Step& step, bool forward, MatrixState* state);
	void DropOldest();

	// The steps done, oldest first; the last `undone` of them were undone.
	std::deque<Step> steps;
	size_t undone = 0;
	size_t bytes = 0;
	uint64 revision;
};
