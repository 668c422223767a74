// The text shown after a failed file operation: the heading, then the explanation of the status.
#include <zentil.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The explanation is appended straight after this text, so the trailing space belongs to the
// expected result, also when no explanation follows.
const std::string kHeading = "File error occured during a write/read operation: ";

} // namespace

TEST(FileErrorText, EachKnownStatusAppendsItsExplanation)
{
	struct Case {
		status_t status;
		const char* explanation;
	};
	// In the two texts with hex escapes, the escape ends before the "t" only because "t" is no hex
	// digit; a letter from a to f there would be swallowed into the byte.
	const Case cases[] = {
	    {B_BAD_VALUE, "Bad value"},
	    {B_BUSY, "Busy node could not be accessed"},
	    {B_ENTRY_NOT_FOUND, "Entry not found"},
	    {B_FILE_ERROR, "File system error"},
	    {B_FILE_EXISTS, "File already exists"},
	    {B_LINK_LIMIT, "Cyclic loop of links detected"},
	    {B_NAME_TOO_LONG, "Name too long"},
	    {B_NO_MEMORY, "Operation failed due lack of memory"},
	    {B_NO_MORE_FDS, "I looked around and I couldn\xC2\xB4t find any file descriptors"},
	    {B_IS_A_DIRECTORY, "File is Directory?"},
	    {B_NOT_A_DIRECTORY, "Component in the path structure is not a directory"},
	    {B_NOT_ALLOWED, "This medium is read only!"},
	    {B_PERMISSION_DENIED,
	     "This path is difficult, it doesn\xC2\xB4t want you on its property."},
	};
	for (const Case& c : cases) {
		// The comparison is exact, so a changed space or punctuation mark fails. The status is
		// printed in hex to match it with the error constants.
		EXPECT_EQ(std::string(zentil::FileErrorText(c.status).String()), kHeading + c.explanation)
		    << std::hex << c.status;
	}
}

TEST(FileErrorText, OtherStatusesGiveTheHeadingOnly)
{
	// Success gets no explanation either, and B_READ_ONLY_DEVICE gets none although B_NOT_ALLOWED
	// has the read-only text.
	for (status_t status : {B_DEVICE_FULL, B_OK, B_ERROR, B_IO_ERROR, B_READ_ONLY_DEVICE})
		EXPECT_EQ(std::string(zentil::FileErrorText(status).String()), kHeading) << status;
}
