// Memory areas: anonymous private mappings of whole pages.

#include <OS.h>

#include "KernelState.h"

#include <sys/mman.h>

area_id create_area(const char* name, void** startAddress, uint32 addressSpec, size_t size,
                    uint32 lock, uint32 protection)
{
	(void)lock; // Pages are never swapped out behind the caller's back in a way it could see.
	if (startAddress == nullptr || addressSpec != B_ANY_ADDRESS || size == 0 ||
	    size % B_PAGE_SIZE != 0)
		return B_BAD_VALUE;
	int access = PROT_NONE;
	if ((protection & B_READ_AREA) != 0)
		access |= PROT_READ;
	if ((protection & B_WRITE_AREA) != 0)
		access |= PROT_WRITE;
	void* address = mmap(nullptr, size, access, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
	if (address == MAP_FAILED)
		return B_NO_MEMORY;
	KernelState& kernel = KernelState::Instance();
	std::lock_guard<std::mutex> guard(kernel.Mutex());
	*startAddress = address;
	return kernel.AddArea(Area{name != nullptr ? name : "", address, size});
}

status_t delete_area(area_id area)
{
	KernelState& kernel = KernelState::Instance();
	Area taken;
	{
		std::lock_guard<std::mutex> guard(kernel.Mutex());
		if (!kernel.TakeArea(area, &taken))
			return B_BAD_VALUE;
	}
	munmap(taken.address, taken.size);
	return B_OK;
}
