#pragma once

// How the first row is shared out: as many workers as processors but no more than columns,
// slices of equal width, the remainder to the last one.

#include <SupportDefs.h>

#include <vector>

struct ColumnSlice
{
	int first;
	int last;  // inclusive
};

std::vector<ColumnSlice> PlanSlices(int n, uint32 cpus);
