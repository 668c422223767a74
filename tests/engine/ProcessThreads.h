#pragma once

// The number of threads this process has now, as the kernel lists them.

#include <dirent.h>

namespace engine_test {

inline int CountProcessThreads()
{
	int count = 0;
	if (DIR* tasks = opendir("/proc/self/task")) {
		while (dirent* entry = readdir(tasks))
			count += entry->d_name[0] != '.';
		closedir(tasks);
	}
	return count;
}

} // namespace engine_test
