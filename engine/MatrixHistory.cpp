/*
 * Keeps the differences between matrix states as a list of steps and walks it both ways. Record
 * compares two states and appends a step, Undo and Redo choose one by counting back over the
 * undone steps, and Apply writes one side of it into the caller's state. That state must be the
 * one the history last left, since a step of unchanged size holds only the entries that differ.
 */
#include "MatrixHistory.h"

#include <atomic>
#include <cstring>

namespace {

uint64 NextRevision()
{
	// One counter for the whole process, atomic so that histories on different threads never draw
	// the same number.
	static std::atomic<uint64> last{0};
	return ++last;
}

// Bitwise, so that -0 for 0 or one NaN for another is a change too.
bool SameBits(float a, float b)
{
	return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

MatrixHistory::MatrixHistory() : revision(NextRevision()) {}

size_t MatrixHistory::Step::Bytes() const
{
	// Counts sizes, not capacities, so a step weighs the same when it is added and when it is
	// removed.
	return sizeof(Step) + indices.size() * sizeof(uint32) +
	       (valuesBefore.size() + valuesAfter.size() + stateBefore.entries.size() +
	        stateAfter.entries.size()) *
	           sizeof(float);
}

void MatrixHistory::Record(const MatrixState& before, const MatrixState& after)
{
	Step step;
	step.coefficientBefore = before.coefficient;
	step.coefficientAfter = after.coefficient;
	if (before.dimension != after.dimension || before.entries.size() != after.entries.size()) {
		step.resized = true;
		step.stateBefore = before;
		step.stateAfter = after;
	} else {
		for (size_t i = 0; i < before.entries.size(); i++) {
			if (SameBits(before.entries[i], after.entries[i]))
				continue;
			step.indices.push_back(static_cast<uint32>(i));
			step.valuesBefore.push_back(before.entries[i]);
			step.valuesAfter.push_back(after.entries[i]);
		}
		if (step.indices.empty() && SameBits(before.coefficient, after.coefficient))
			return;
	}
	// Clearing these first also brings undone to 0, so DropOldest below cannot remove a step that
	// is still counted as undone.
	while (undone > 0) {
		bytes -= steps.back().Bytes();
		steps.pop_back();
		undone--;
	}
	step.before = revision;
	step.after = NextRevision();
	revision = step.after;
	// Must come before the move, which empties the step's vectors.
	bytes += step.Bytes();
	steps.push_back(std::move(step));
	// The newest step stays even when it alone is larger than the budget.
	while (bytes > kHistoryBytes && steps.size() > 1)
		DropOldest();
}

void MatrixHistory::DropOldest()
{
	bytes -= steps.front().Bytes();
	steps.pop_front();
}

void MatrixHistory::Apply(const Step& step, bool forward, MatrixState* state)
{
	if (step.resized) {
		*state = forward ? step.stateAfter : step.stateBefore;
		return;
	}
	const std::vector<float>& values = forward ? step.valuesAfter : step.valuesBefore;
	for (size_t i = 0; i < step.indices.size(); i++) {
		if (step.indices[i] < state->entries.size())
			state->entries[step.indices[i]] = values[i];
	}
	state->coefficient = forward ? step.coefficientAfter : step.coefficientBefore;
}

bool MatrixHistory::Undo(MatrixState* state)
{
	if (!CanUndo())
		return false;
	// With 5 steps and 2 undone this is index 2, the newest step still in force.
	const Step& step = steps[steps.size() - 1 - undone];
	Apply(step, false, state);
	revision = step.before;
	undone++;
	return true;
}

bool MatrixHistory::Redo(MatrixState* state)
{
	if (!CanRedo())
		return false;
	// Lowered before indexing: with 5 steps and 2 undone the index becomes 3, the step undone
	// last.
	undone--;
	const Step& step = steps[steps.size() - 1 - undone];
	Apply(step, true, state);
	revision = step.after;
	return true;
}
