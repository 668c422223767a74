/*
 * Searches the open main windows for the one whose grid has the wanted identity and copies its
 * matrix while the search's lock is still held, so that size, entries and revision belong to one
 * state.
 */
#include "MatrixSnapshot.h"

#include <Errors.h>
#include <Looper.h>
#include <Messenger.h>
#include <Window.h>

#include "KivrelWin.h"
#include "MainWindowRegistry.h"
#include "MatrixFunctionality.h"

namespace {

constexpr bigtime_t kLockPatience = 2000000;

// Each open main window in turn, locked while `visit` looks at it; stops when visit says so.
template <typename Visit> status_t VisitMainWindows(Visit visit)
{
	status_t result = B_ENTRY_NOT_FOUND;
	for (const BMessenger& messenger : MainWindowRegistry::Messengers()) {
		if (messenger.LockTargetWithTimeout(kLockPatience) != B_OK) {
			// A window that stays locked does not end the search, but without a later match the
			// answer is B_BUSY, since the skipped window may hold the grid.
			result = B_BUSY;
			continue;
		}
		BLooper* looper = nullptr;
		messenger.Target(&looper);
		auto* window = dynamic_cast<KivrelWin*>(looper);
		bool done = window != nullptr && visit(window);
		// A matching window stays locked for the caller, who must unlock it.
		if (looper != nullptr && !done)
			looper->Unlock();
		if (done)
			return B_OK;
	}
	return result;
}

} // namespace

status_t TakeSnapshot(uint64 identity, MatrixSnapshot* snapshot)
{
	KivrelWin* holder = nullptr;
	status_t status = VisitMainWindows([&](KivrelWin* window) {
		if (window->mxCon == nullptr || window->mxCon->Identity() != identity)
			return false;
		holder = window;
		return true;
	});
	if (status != B_OK)
		return status;
	MatrixControl* grid = holder->mxCon;
	snapshot->dimension = grid->matrix_dimension;
	snapshot->coefficient = grid->Koeffizient;
	size_t count = static_cast<size_t>(grid->matrix_dimension) * grid->matrix_dimension;
	snapshot->entries.resize(count);
	for (int32 row = 0; row < grid->matrix_dimension; row++) {
		// With dimension 3, column 2 of row 1 lands at index 2 + 1 * 3 = 5.
		for (int32 column = 0; column < grid->matrix_dimension; column++)
			snapshot->entries[column + row * grid->matrix_dimension] =
			    grid->GetAtPosition(column, row);
	}
	snapshot->window = BMessenger(holder);
	snapshot->revision = grid->Revision();
	holder->Unlock();
	return B_OK;
}
