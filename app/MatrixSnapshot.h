#pragma once

// A copy of a grid's matrix, taken under its window's lock so that no edit lands halfway.

#include <Messenger.h>
#include <SupportDefs.h>

#include <vector>

class KivrelWin;

struct MatrixSnapshot {
	int32 dimension = 0;
	float coefficient = 0;
	// Row after row.
	std::vector<float> entries;
	// The main window that held the grid.
	BMessenger window;
	// The grid's revision of this matrix (MatrixControl::Revision).
	uint64 revision = 0;
};

// B_ENTRY_NOT_FOUND when no open main window holds the grid any more; B_BUSY when its window
// stays locked, since waiting for it could deadlock with a window that waits for the dispatcher.
// The grid is named by its MatrixControl::Identity().
status_t TakeSnapshot(uint64 grid, MatrixSnapshot* snapshot);
