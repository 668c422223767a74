// Byte streams: the in-memory streams and the defaults that every positioned stream inherits.
#include <DataIO.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// Passing the length keeps zero bytes inside the contents; a string built from the pointer alone
// would end at the first one.
std::string Contents(const BMallocIO& stream)
{
	return std::string(static_cast<const char*>(stream.Buffer()), stream.BufferLength());
}

// A stream that knows only the four primitives, so the inherited Read, Write and GetSize show.
class FixedStream : public BPositionIO {
public:
	explicit FixedStream(std::string bytes) : bytes(std::move(bytes)) {}

	ssize_t ReadAt(off_t at, void* buffer, size_t size) override
	{
		// This must come before the subtraction below, which is unsigned and would wrap for a
		// position past the end. Reading 4 bytes at 6 of 8 gives 2.
		if (at >= static_cast<off_t>(bytes.size()))
			return 0;
		size_t count = std::min(size, bytes.size() - static_cast<size_t>(at));
		std::memcpy(buffer, bytes.data() + at, count);
		return static_cast<ssize_t>(count);
	}
	ssize_t WriteAt(off_t at, const void* buffer, size_t size) override
	{
		// Growing by `resize` fills a gap between the old end and `at` with zeros.
		if (at + size > bytes.size())
			bytes.resize(at + size);
		std::memcpy(bytes.data() + at, buffer, size);
		return static_cast<ssize_t>(size);
	}
	off_t Seek(off_t offset, uint32 mode) override
	{
		// Every mode other than SEEK_END and SEEK_CUR counts as SEEK_SET, and the result is not
		// checked for range.
		position = mode == SEEK_END   ? static_cast<off_t>(bytes.size()) + offset
		           : mode == SEEK_CUR ? position + offset
		                              : offset;
		return position;
	}
	off_t Position() const override { return position; }

	std::string bytes;
	off_t position = 0;
};

} // namespace

TEST(DataIO, PositionedReadAndWriteGoThroughTheCurrentPosition)
{
	FixedStream stream("abcdefgh");
	char buffer[4] = {};
	stream.Seek(2, SEEK_SET);
	EXPECT_EQ(stream.Read(buffer, 3), 3);
	EXPECT_EQ(std::string(buffer, 3), "cde");
	EXPECT_EQ(stream.Position(), 5);
	// The write starts at 5, where the read stopped: it replaces "fgh" and adds one byte, so 8
	// bytes become 9.
	EXPECT_EQ(stream.Write("XYZW", 4), 4);
	EXPECT_EQ(stream.bytes, "abcdeXYZW");
	EXPECT_EQ(stream.Position(), 9);
	EXPECT_EQ(stream.Read(buffer, 4), 0);
	EXPECT_EQ(stream.Position(), 9);

	off_t size = 0;
	stream.Seek(3, SEEK_SET);
	// `FixedStream` has no size of its own to offer, so the inherited GetSize has to seek to the
	// end and back.
	EXPECT_EQ(stream.GetSize(&size), B_OK);
	EXPECT_EQ(size, 9);
	EXPECT_EQ(stream.Position(), 3) << "measuring must not move the stream";
	// A stream that does not override SetSize cannot be resized.
	EXPECT_EQ(stream.SetSize(1), B_NOT_ALLOWED);
}

TEST(DataIO, MallocStreamGrowsAndFillsGapsWithZeros)
{
	BMallocIO stream;
	// A block smaller than the first write makes the buffer grow beyond one block at once.
	stream.SetBlockSize(3);
	EXPECT_EQ(stream.Write("hello", 5), 5);
	// Bytes 5 to 7 were never written and must read as zero; the sequential position stays at 5.
	EXPECT_EQ(stream.WriteAt(8, "!", 1), 1);
	EXPECT_EQ(Contents(stream), std::string("hello\0\0\0!", 9));
	EXPECT_EQ(stream.Position(), 5);

	char buffer[16] = {};
	// Of the 16 bytes asked for, only 9 - 3 = 6 exist.
	EXPECT_EQ(stream.ReadAt(3, buffer, sizeof buffer), 6);
	EXPECT_EQ(stream.ReadAt(9, buffer, sizeof buffer), 0);
	EXPECT_LT(stream.ReadAt(-1, buffer, 1), 0);

	EXPECT_EQ(stream.SetSize(2), B_OK);
	EXPECT_EQ(Contents(stream), "he");
	EXPECT_EQ(stream.SetSize(4), B_OK);
	EXPECT_EQ(Contents(stream), std::string("he\0\0", 4)) << "old bytes must not come back";
	off_t size = 0;
	EXPECT_EQ(stream.GetSize(&size), B_OK);
	EXPECT_EQ(size, 4);
}

TEST(DataIO, SeekModesAndRefusedTargets)
{
	BMallocIO stream;
	stream.Write("0123456789", 10);
	struct Case {
		off_t start;
		off_t offset;
		uint32 mode;
		off_t expected; // negative: refused, position stays at start
	};
	// From a length of 10 and a start of 5: SEEK_END with -2 gives 8, and 20 is allowed although
	// it is past the end. Refused are 5 - 6 and 10 - 11, both negative, the unknown mode 7, and
	// INT64_MAX + 5, which would overflow.
	const Case cases[] = {
	    {5, 3, SEEK_SET, 3},
	    {5, 3, SEEK_CUR, 8},
	    {5, -2, SEEK_END, 8},
	    {5, 20, SEEK_SET, 20},
	    {5, -6, SEEK_CUR, B_BAD_VALUE},
	    {5, -11, SEEK_END, B_BAD_VALUE},
	    {5, 1, 7, B_BAD_VALUE},
	    {5, INT64_MAX, SEEK_CUR, B_BAD_VALUE},
	};
	for (const Case& c : cases) {
		// Going back to the start each time keeps a case from depending on the one before it.
		stream.Seek(c.start, SEEK_SET);
		off_t result = stream.Seek(c.offset, c.mode);
		EXPECT_EQ(result, c.expected) << c.offset << " mode " << c.mode;
		EXPECT_EQ(stream.Position(), c.expected < 0 ? c.start : c.expected);
	}
	// Writing past the end from a far position pads with zeros.
	stream.Seek(12, SEEK_SET);
	// Bytes 10 and 11 become the padding, so the length is 13.
	stream.Write("x", 1);
	EXPECT_EQ(Contents(stream), std::string("0123456789\0\0x", 13));
}

TEST(DataIO, MemoryStreamStaysInsideItsBuffer)
{
	char memory[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
	BMemoryIO stream(static_cast<void*>(memory), sizeof memory);
	// Only bytes 6 and 7 are left, so the write is cut to two bytes instead of failing.
	EXPECT_EQ(stream.WriteAt(6, "XYZ", 3), 2);
	EXPECT_EQ(std::string(memory, 8), "abcdefXY");
	EXPECT_EQ(stream.WriteAt(8, "Z", 1), 0);

	EXPECT_EQ(stream.SetSize(3), B_OK);
	char buffer[8] = {};
	EXPECT_EQ(stream.ReadAt(0, buffer, 8), 3);
	// The end is the length set above, 3, and not the 8 bytes of the buffer.
	EXPECT_EQ(stream.Seek(0, SEEK_END), 3);
	EXPECT_EQ(stream.Write("Q", 1), 1) << "a shrunk stream grows again up to its buffer";
	EXPECT_EQ(stream.ReadAt(0, buffer, 8), 4);
	EXPECT_EQ(stream.SetSize(9), B_BAD_VALUE);

	const char constant[4] = {'w', 'x', 'y', 'z'};
	// The const pointer selects the read-only constructor, so writing and resizing are refused.
	BMemoryIO readOnly(static_cast<const void*>(constant), sizeof constant);
	EXPECT_EQ(readOnly.Write("a", 1), B_NOT_ALLOWED);
	EXPECT_EQ(readOnly.SetSize(1), B_NOT_ALLOWED);
	// The refused write must not move the position, or the read below would not begin at "w".
	EXPECT_EQ(readOnly.Position(), 0);
	EXPECT_EQ(readOnly.Read(buffer, 8), 4);
	EXPECT_EQ(std::string(buffer, 4), "wxyz");
}
