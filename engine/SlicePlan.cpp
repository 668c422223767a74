#include "SlicePlan.h"

std::vector<ColumnSlice> PlanSlices(int n, uint32 cpus)
{
	std::vector<ColumnSlice> slices;
	if (n < 1)
		return slices;
	// A processor count of 0 would mean no worker at all; one processor is the least there is.
	int processors = cpus == 0 ? 1 : static_cast<int>(cpus);
	int planned = n <= processors ? n : processors;
	int width = n / planned;
	if (width == 0)
		width = 1;
	int start = 0;
	for (int i = 1; i <= planned; i++) {
		int end = i == planned ? n - 1 : start + width - 1;
		slices.push_back({start, end});
		start = end + 1;
	}
	return slices;
}
