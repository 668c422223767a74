// A resource copied into its own memory area and read as a stream, with the stream's own rules
// for seeking, reading past the end and writing.
#include <alResourceFile.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// Loads 'DATA' resources of the running executable into alResourceFile objects and uses them as
// streams. The tests cover the size of the copy and of its memory, the empty state after a failed
// load, and how seeking, reading and writing move the position. Most stream tests use resource 4,
// the 64 characters of kAlphabet, so an offset in the stream is also an index into that string.
// Several rules differ from an ordinary BPositionIO, and some calls go through the platform's base
// class, which relies on the overridden ReadAt and WriteAt.
const char* const kSelf = "/proc/self/exe";
const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

TEST(ResourceFile, CopiesTheResourceIntoAnAreaWithAPageToSpare)
{
	struct Case {
		int32 id;
		size_t size;
		uint32 memspace;
		char firstByte;
	};
	// The memory is whole 4096-byte pages, one more than the data fills completely. 4096 bytes
	// fill one page and get two, 8192; 6454 also fill one and get 8192; 1024 and 64 fill none and
	// get 4096.
	const Case cases[] = {
	    {1, 4096, 8192, 7},
	    {2, 6454, 8192, 1},
	    {3, 1024, 4096, 2},
	    {4, 64, 4096, 'A'},
	};
	for (const Case& c : cases) {
		alResourceFile resource(kSelf, 'DATA', c.id);
		EXPECT_EQ(resource.size, c.size) << c.id;
		EXPECT_EQ(resource.memspace, c.memspace) << c.id;
		EXPECT_EQ(resource.position, 0u);
		// The checks below read through this pointer, so a failed load has to end the test here.
		ASSERT_NE(resource.zeiger, nullptr);
		EXPECT_GE(resource.ma, 0);
		// The alphabet starts with 'A' but ends with '/'; the other resources have the same byte
		// at both ends.
		EXPECT_EQ(static_cast<const char*>(resource.zeiger)[c.size - 1],
		          c.firstByte == 'A' ? '/' : c.firstByte);
		EXPECT_EQ(static_cast<const char*>(resource.zeiger)[0], c.firstByte);
	}
	alResourceFile alphabet(kSelf, 'DATA', 4);
	EXPECT_EQ(std::string(static_cast<const char*>(alphabet.zeiger), alphabet.size), kAlphabet);
}

TEST(ResourceFile, HoldsNothingWithoutAResourceToLoad)
{
	struct Case {
		const char* what;
		const char* file;
		int32 type;
		int32 id;
	};
	// The absent type holds only while this executable carries no 'BMPX' resource 1.
	// ResourceBitmap.cpp expects to find one in its own executable, so the two cannot be linked
	// into one program.
	const Case cases[] = {
	    {"absent id", kSelf, 'DATA', 99},
	    {"absent type", kSelf, 'BMPX', 1},
	    {"resource of size 0", kSelf, 'DATA', 5},
	    {"missing file", "/nonexistent/program", 'DATA', 1},
	    {"file that is no executable", KIVREL_SOURCE_DIR "/tests/framework/ResourceFile.rdef",
	     'DATA', 1},
	    {"executable without resources", "/bin/sh", 'DATA', 1},
	    {"no file name", nullptr, 'DATA', 1},
	};
	for (const Case& c : cases) {
		alResourceFile resource(c.file, c.type, c.id);
		EXPECT_EQ(resource.size, 0u) << c.what;
		EXPECT_EQ(resource.zeiger, nullptr) << c.what;
		EXPECT_EQ(resource.memspace, 0u) << c.what;
		char buffer[4];
		// An empty object reads as a stream already at its end: 0 bytes, not an error.
		EXPECT_EQ(resource.Read(buffer, sizeof buffer), 0) << c.what;
		EXPECT_EQ(resource.Position(), 0) << c.what;
	}
}

TEST(ResourceFile, SeekFollowsItsOwnRules)
{
	alResourceFile resource(kSelf, 'DATA', 4);
	const off_t size = static_cast<off_t>(resource.size);
	struct Case {
		const char* what;
		off_t start;
		off_t offset;
		uint32 mode;
		off_t expected;
	};
	// With a size of 64, moving 50 on from 54 would give 104 and is held at 64, while moving 50
	// back from 10 is held at 0. An absolute seek has no such limit: it accepts 164, and an offset
	// of 2^32 + 3 is cut to 3.
	const Case cases[] = {
	    {"from the end ignores the offset", 5, 10, SEEK_END, size},
	    {"from the end, backwards, too", 5, -10, SEEK_END, size},
	    {"set is not limited", 0, size + 100, SEEK_SET, size + 100},
	    {"set takes the low 32 bits", 0, (off_t(1) << 32) + 3, SEEK_SET, 3},
	    {"current stops at the end", size - 10, 50, SEEK_CUR, size},
	    {"current moves within", 10, 5, SEEK_CUR, 15},
	    {"current backwards stops at the start", 10, -50, SEEK_CUR, 0},
	    {"another mode leaves the position", 7, 3, 9, 7},
	};
	for (const Case& c : cases) {
		// An absolute seek sets the start because it does not depend on where the previous case
		// ended.
		resource.Seek(c.start, SEEK_SET);
		EXPECT_EQ(resource.Seek(c.offset, c.mode), c.expected) << c.what;
		EXPECT_EQ(resource.Position(), c.expected) << c.what;
	}
	off_t measured = 0;
	// Measuring the size must not disturb the position.
	resource.Seek(20, SEEK_SET);
	EXPECT_EQ(resource.GetSize(&measured), B_OK);
	EXPECT_EQ(measured, size);
	EXPECT_EQ(resource.Position(), 20);
}

TEST(ResourceFile, ReadsStopAtTheEnd)
{
	alResourceFile resource(kSelf, 'DATA', 4);
	const off_t size = static_cast<off_t>(resource.size);
	char buffer[128] = {};

	// Position 34 of 64: of the 100 bytes asked for, 30 are left.
	resource.Seek(size - 30, SEEK_SET);
	EXPECT_EQ(resource.Read(buffer, 100), 30);
	EXPECT_EQ(std::string(buffer, 30), kAlphabet.substr(34));
	EXPECT_EQ(resource.Position(), size);
	EXPECT_EQ(resource.Read(buffer, 100), 0);
	EXPECT_EQ(resource.Position(), size);

	EXPECT_EQ(resource.ReadAt(0, buffer, 16), 16);
	EXPECT_EQ(std::string(buffer, 16), kAlphabet.substr(0, 16));
	EXPECT_EQ(resource.Position(), 16) << "ReadAt leaves the position where the read ended";

	// A position past the end is kept: the read gives nothing and does not pull it back to the
	// end.
	resource.Seek(size + 100, SEEK_SET);
	EXPECT_EQ(resource.Read(buffer, 10), 0);
	EXPECT_EQ(resource.Position(), size + 100);

	resource.Seek(3, SEEK_SET);
	// A null buffer is refused with -1 and leaves the position where it was.
	EXPECT_EQ(resource.Read(nullptr, 10), -1);
	EXPECT_EQ(resource.Position(), 3);

	// The platform's sequential read goes through ReadAt at the position.
	BPositionIO& stream = resource;
	stream.Seek(60, SEEK_SET);
	// Naming the base class bypasses alResourceFile's own Read. From position 60, 4 of the 64
	// bytes are left.
	EXPECT_EQ(stream.BPositionIO::Read(buffer, 10), 4);
}

TEST(ResourceFile, WritesNeverGrowTheData)
{
	alResourceFile resource(kSelf, 'DATA', 4);
	const off_t size = static_cast<off_t>(resource.size);
	// Writing starts at 61 with room for three bytes, so "xyz" replaces "9+/" and "12" is dropped.
	// Like ReadAt, WriteAt leaves the position behind the last byte it handled.
	EXPECT_EQ(resource.WriteAt(size - 3, "xyz12", 5), 3);
	EXPECT_EQ(resource.Position(), size);
	EXPECT_EQ(std::string(static_cast<const char*>(resource.zeiger) + size - 4, 4), "8xyz");
	EXPECT_EQ(resource.WriteAt(size, "!", 1), 0);
	EXPECT_EQ(resource.size, static_cast<size_t>(size));

	// Write is the platform's own: it writes at the position through WriteAt.
	resource.Seek(0, SEEK_SET);
	EXPECT_EQ(resource.Write("ab", 2), 2);
	EXPECT_EQ(resource.Position(), 2);
	// The third character is still the original 'C', so just two bytes were replaced.
	EXPECT_EQ(std::string(static_cast<const char*>(resource.zeiger), 3), "abC");
	EXPECT_EQ(resource.SetSize(10), B_NOT_ALLOWED);
}
