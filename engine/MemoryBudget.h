#pragma once

// The memory an expansion may take when nobody says how much: what the machine, the process's
// limits and its control group leave to it.

#include <cstddef>
#include <limits>

struct MemoryFacts {
	static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

	std::size_t physical = 0;         // bytes of the machine's memory; 0 when unknown
	std::size_t resident = 0;         // what the process holds of it
	std::size_t addressLimit = kNone; // RLIMIT_AS
	std::size_t addressUsed = 0;      // the process's mapped address space
	std::size_t dataLimit = kNone;    // RLIMIT_DATA
	std::size_t dataUsed = 0;         // the process's data segment and private mappings
	std::size_t cgroupLimit = kNone;  // the tightest memory limit of the control groups it is in
	std::size_t cgroupUsed = 0;       // what that group already uses
};

// The smallest of a quarter of physical memory, 1 GiB, the address-space and data limits and
// the control group's limit, each less what the process (or its group) already uses; of a limit
// only half of what is left, as the rest of the program (the workers' stacks, the allocator's
// arenas, windows) takes from the same room. At least 1 byte: the recursion that keeps nothing.
std::size_t MemoryBudgetFrom(const MemoryFacts& facts);

// This process's facts, from sysconf, getrlimit, /proc/self and the control groups (v2
// memory.max and memory.current, v1 memory.limit_in_bytes and memory.usage_in_bytes).
MemoryFacts ReadMemoryFacts();
