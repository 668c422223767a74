// The status codes are part of what callers and stored data rely on: their values are fixed.
#include <SupportDefs.h>

#include <gtest/gtest.h>

TEST(StatusCodes, KeepTheValuesCallersRelyOn)
{
	struct Case {
		status_t code;
		uint32 value;
	};
	const Case cases[] = {
	    {B_NO_MEMORY, 0x80000000},       {B_PERMISSION_DENIED, 0x80000002},
	    {B_BAD_VALUE, 0x80000005},       {B_BUSY, 0x8000000E},
	    {B_NOT_ALLOWED, 0x8000000F},     {B_NO_MORE_THREADS, 0x80001101},
	    {B_FILE_ERROR, 0x80006000},      {B_FILE_EXISTS, 0x80006002},
	    {B_ENTRY_NOT_FOUND, 0x80006003}, {B_NAME_TOO_LONG, 0x80006004},
	    {B_NOT_A_DIRECTORY, 0x80006005}, {B_IS_A_DIRECTORY, 0x80006009},
	    {B_NO_MORE_FDS, 0x8000600A},     {B_LINK_LIMIT, 0x8000600C},
	};
	for (const Case& c : cases)
		EXPECT_EQ(static_cast<uint32>(c.code), c.value);
	EXPECT_LT(B_DEVICE_FULL, 0);
	EXPECT_EQ(B_OK, 0);
}
