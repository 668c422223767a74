// Areas, the clock, sleeping and the processor count.
#include <OS.h>

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

// Calls the area, clock and system information functions directly and checks what they return,
// including for requests they must refuse. The tests share nothing, and the area made here is
// deleted here. Sleeps are checked only against a lower limit, since a thread may always wake
// late.
TEST(KernelMemoryAndTime, AreasAreWholeWritablePages)
{
	void* address = nullptr;
	area_id area = create_area("pages", &address, B_ANY_ADDRESS, 3 * B_PAGE_SIZE, B_NO_LOCK,
	                           B_READ_AREA | B_WRITE_AREA);
	ASSERT_GT(area, 0);
	ASSERT_NE(address, nullptr);
	EXPECT_EQ(reinterpret_cast<uintptr_t>(address) % B_PAGE_SIZE, 0u);
	auto* bytes = static_cast<unsigned char*>(address);
	EXPECT_EQ(bytes[0], 0);
	// First and last byte: a new area reads as zero through to its end.
	EXPECT_EQ(bytes[3 * B_PAGE_SIZE - 1], 0);
	// Writes to all three pages, so a mapping that came out too short would fault here.
	std::memset(bytes, 0xA5, 3 * B_PAGE_SIZE);
	EXPECT_EQ(bytes[2 * B_PAGE_SIZE + 17], 0xA5);
	EXPECT_EQ(delete_area(area), B_OK);
	// The id is used up by the first call, so a second delete is an error.
	EXPECT_EQ(delete_area(area), B_BAD_VALUE);
}

TEST(KernelMemoryAndTime, AreaRequestsThatAreNotWholePagesAreRefused)
{
	struct Case {
		size_t size;
		uint32 addressSpec;
	};
	// The first three sizes are not one or more whole pages. The last size is good, so that row is
	// refused for its address request.
	const Case cases[] = {
	    {0, B_ANY_ADDRESS},
	    {100, B_ANY_ADDRESS},
	    {B_PAGE_SIZE + 1, B_ANY_ADDRESS},
	    {B_PAGE_SIZE, B_EXACT_ADDRESS},
	};
	for (const Case& c : cases) {
		// A recognisable value that is never followed, to show that a refused call writes nothing
		// back.
		void* address = reinterpret_cast<void*>(0x1);
		EXPECT_EQ(create_area("bad", &address, c.addressSpec, c.size, B_NO_LOCK, B_READ_AREA),
		          B_BAD_VALUE)
		    << c.size;
		EXPECT_EQ(address, reinterpret_cast<void*>(0x1)) << "the address is left alone";
	}
	EXPECT_EQ(create_area("bad", nullptr, B_ANY_ADDRESS, B_PAGE_SIZE, B_NO_LOCK, B_READ_AREA),
	          B_BAD_VALUE);
}

TEST(KernelMemoryAndTime, SnoozeSleepsAtLeastTheGivenTimeOnAClockThatOnlyMovesOn)
{
	bigtime_t before = system_time();
	EXPECT_EQ(snooze(3000), B_OK);
	bigtime_t after = system_time();
	EXPECT_GE(after - before, 3000);
	// Takes a point in time, not a duration, so it is given the clock reading plus 1000.
	EXPECT_EQ(snooze_until(after + 1000, B_SYSTEM_TIMEBASE), B_OK);
	EXPECT_GE(system_time(), after + 1000);
	EXPECT_EQ(snooze(0), B_OK);
	EXPECT_EQ(snooze(-5), B_OK);
}

TEST(KernelMemoryAndTime, SystemInfoCountsTheUsableProcessors)
{
	system_info info{};
	ASSERT_EQ(get_system_info(&info), B_OK);
	EXPECT_GE(info.cpu_count, 1u);
	cpu_set_t set;
	ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
	// The affinity mask may hold fewer processors than the machine has, for instance when the
	// process is restricted to some of them.
	EXPECT_EQ(info.cpu_count, static_cast<uint32>(CPU_COUNT(&set)));
	EXPECT_GT(info.max_pages, 0u);
	EXPECT_EQ(get_system_info(nullptr), B_BAD_VALUE);
}
