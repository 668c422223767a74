/*
 * Works out how many bytes a calculation may use from what the system reports. ReadMemoryFacts
 * gathers physical memory, process limits, current use and control group limits into one
 * MemoryFacts, and MemoryBudgetFrom reduces that to a number without touching the system. A fact
 * that cannot be read keeps its default, which either drops that bound or counts the use as 0.
 */
#include "MemoryBudget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::size_t kGibibyte = std::size_t(1) << 30;

// Stops at 0, since an unsigned difference would wrap to a huge budget once the use exceeds the
// limit.
std::size_t Less(std::size_t limit, std::size_t used)
{
	return limit > used ? limit - used : 0;
}

std::size_t Limit(rlim_t value)
{
	if (value == RLIM_INFINITY || value >= static_cast<rlim_t>(MemoryFacts::kNone))
		return MemoryFacts::kNone;
	return static_cast<std::size_t>(value);
}

// A number of bytes from a control group's file; "max" and anything unreadable are no limit.
bool ReadBytes(const std::string& path, std::size_t* bytes)
{
	std::ifstream file(path);
	std::string text;
	if (!(file >> text) || text == "max")
		return false;
	// stoull throws when the text is no number or does not fit; both count as no limit.
	try {
		unsigned long long value = std::stoull(text);
		*bytes = static_cast<std::size_t>(std::min<unsigned long long>(value, MemoryFacts::kNone));
	} catch (...) {
		return false;
	}
	return true;
}

// The group and every group above it: the tightest limit and its group's use.
void ReadGroups(const std::string& mount, std::string group, const char* limitFile,
                const char* usageFile, MemoryFacts* facts)
{
	// Goes from the group up to the mount's root: /a/b, then /a, then /. An empty group reads the
	// mount itself once and ends. Since only a strictly smaller limit replaces the one held, the
	// group visited first keeps its place on a tie.
	for (;;) {
		std::string directory = mount + group;
		std::size_t limit = 0;
		if (ReadBytes(directory + "/" + limitFile, &limit) && limit < facts->cgroupLimit) {
			facts->cgroupLimit = limit;
			std::size_t used = 0;
			facts->cgroupUsed = ReadBytes(directory + "/" + usageFile, &used) ? used : 0;
		}
		if (group.empty() || group == "/")
			break;
		std::size_t slash = group.find_last_of('/');
		group = slash == std::string::npos || slash == 0 ? "/" : group.substr(0, slash);
	}
}

void ReadControlGroups(MemoryFacts* facts)
{
	std::ifstream groups("/proc/self/cgroup");
	std::string line;
	while (std::getline(groups, line)) {
		// hierarchy-ID:controllers:path
		std::size_t first = line.find(':');
		// A line such as 0::/a has its colons at 1 and 2, so the controllers are empty, which
		// marks version 2, and the path is /a.
		std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
		if (second == std::string::npos)
			continue;
		std::string controllers = line.substr(first + 1, second - first - 1);
		std::string path = line.substr(second + 1);
		if (controllers.empty()) {
			ReadGroups("/sys/fs/cgroup", path, "memory.max", "memory.current", facts);
			// Inside a container the group's own path may not be mounted: its root is.
			ReadGroups("/sys/fs/cgroup", "", "memory.max", "memory.current", facts);
		} else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
			ReadGroups("/sys/fs/cgroup/memory", path, "memory.limit_in_bytes",
			           "memory.usage_in_bytes", facts);
			ReadGroups("/sys/fs/cgroup/memory", "", "memory.limit_in_bytes",
			           "memory.usage_in_bytes", facts);
		}
	}
}

void ReadStatus(MemoryFacts* facts)
{
	std::ifstream status("/proc/self/status");
	std::string line;
	while (std::getline(status, line)) {
		std::istringstream fields(line);
		std::string name;
		std::size_t kibibytes = 0;
		// Lines whose second field is not a number, such as the process name, usually fail here
		// and are passed over.
		if (!(fields >> name >> kibibytes))
			continue;
		if (name == "VmSize:")
			facts->addressUsed = kibibytes * 1024;
		else if (name == "VmData:")
			facts->dataUsed = kibibytes * 1024;
		else if (name == "VmRSS:")
			facts->resident = kibibytes * 1024;
	}
}

} // namespace

std::size_t MemoryBudgetFrom(const MemoryFacts& facts)
{
	// For example, with 200 MiB resident the first bound is 824 MiB; 2 GiB of physical memory
	// lowers it to 512 - 200 = 312 MiB, and an address limit of 1 GiB with 600 MiB mapped to 424 /
	// 2 = 212 MiB.
	std::size_t budget = Less(kGibibyte, facts.resident);
	if (facts.physical != 0)
		budget = std::min(budget, Less(facts.physical / 4, facts.resident));
	if (facts.addressLimit != MemoryFacts::kNone)
		budget = std::min(budget, Less(facts.addressLimit, facts.addressUsed) / 2);
	if (facts.dataLimit != MemoryFacts::kNone)
		budget = std::min(budget, Less(facts.dataLimit, facts.dataUsed) / 2);
	if (facts.cgroupLimit != MemoryFacts::kNone)
		budget = std::min(budget, Less(facts.cgroupLimit, facts.cgroupUsed) / 2);
	return std::max<std::size_t>(budget, 1);
}

MemoryFacts ReadMemoryFacts()
{
	MemoryFacts facts;
	long pages = sysconf(_SC_PHYS_PAGES);
	long pageSize = sysconf(_SC_PAGE_SIZE);
	// sysconf gives -1 on failure; physical then stays 0 and its bound is skipped.
	if (pages > 0 && pageSize > 0)
		facts.physical = static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
	rlimit limit{};
	if (getrlimit(RLIMIT_AS, &limit) == 0)
		facts.addressLimit = Limit(limit.rlim_cur);
	if (getrlimit(RLIMIT_DATA, &limit) == 0)
		facts.dataLimit = Limit(limit.rlim_cur);
	ReadStatus(&facts);
	ReadControlGroups(&facts);
	return facts;
}
