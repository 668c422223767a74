// The framework's cursors: each array is the platform's 16 × 16 one-bit cursor of its picture.
// X: colour and mask bit, o: mask bit only, x: colour bit only, .: neither.
#include <Cursor.h>

#include <gtest/gtest.h>

#include <string>

#include "alQuickAppCursors.h"

namespace {

// The expected picture has 16 strings of 16 characters, in the alphabet given at the top; data
// points at the framework's array and does not own it.
struct CursorPicture {
	const char* name;
	const unsigned char* data;
	// Row first, then column, the same order as bytes 2 and 3 of the array.
	int hotRow, hotColumn;
	const char* rows[16];
};

const CursorPicture kPictures[] = {
    {"zentil_arrow",
     zentil_arrow,
     0,
     0,
     {
         "X...............",
         "XX..............",
         "XoX.............",
         "XooX............",
         "XoooX...........",
         "XooooX..........",
         "XoooooX.........",
         "XooooooX........",
         "XoooooooX.......",
         "XooooooooX......",
         "XoooooooooX.....",
         "XooooXXXXXXX....",
         "XooXXX..........",
         "X.X.............",
         "XX..............",
         "X...............",
     }},
    {"zentil_busy",
     zentil_busy,
     7,
     7,
     {
         "..XXXXXXXXXXXX..",
         "..XXXXXXXXXXXX..",
         "...XooooooooX...",
         "...XooooooooX...",
         "...XooooxxooX...",
         "....XxxxxxxX....",
         ".....XxxxxX.....",
         "......XxxX......",
         "......XooX......",
         ".....XooooX.....",
         "....XooxxooX....",
         "...XooooooooX...",
         "...XoooxxoooX...",
         "...XooxxxxooX...",
         "..XXXXXXXXXXXX..",
         "..XXXXXXXXXXXX..",
     }},
    {"zentil_cross",
     zentil_cross,
     7,
     7,
     {
         "................",
         ".......x........",
         ".......x........",
         ".......x........",
         ".......x........",
         ".......x........",
         ".......x........",
         ".xxxxxxxxxxxxx..",
         ".......x........",
         ".......x........",
         ".......x........",
         ".......x........",
         ".......x........",
         ".......x........",
         "................",
         "................",
     }},
    {"zentil_pen",
     zentil_pen,
     15,
     1,
     {
         "...........XoooX",
         "..........XoooXo",
         ".........XoooXoo",
         "........XoooXooo",
         ".......XoooXoooX",
         "......XoooXoooX.",
         ".....XoooXoooX..",
         "....XXXoXoooX...",
         "...XooXXoooX....",
         "...XooXXXoX.....",
         "...XooooXX......",
         "..XoooooX.......",
         "..XooXXX........",
         ".XXXX...........",
         ".XX.............",
         "................",
     }},
    {"zentil_help",
     zentil_help,
     7,
     1,
     {
         "......XXXXX.....",
         ".....XXXXXXX....",
         "....XXX...XXX...",
         "....XX.....XX...",
         "....XX.....XX...",
         "...........XX...",
         "..........XXX...",
         ".X.......XXX....",
         ".XX.....XXX.....",
         ".XXX....XX......",
         ".XoXX...XX......",
         ".XooXX..........",
         ".XoooXX.........",
         ".XoXXX..XX......",
         ".XXX....XX......",
         ".X..............",
     }},
    {"zentil_ready_arrow",
     zentil_ready_arrow,
     0,
     0,
     {
         "X...............",
         "XXX.............",
         "XooXX...........",
         "XoooXX..........",
         "XooooXX.........",
         "XoooooXXX.......",
         "XoooooooXX......",
         ".XooooooooX.....",
         ".XoooooooXX.....",
         ".XooooooX.......",
         ".XooooooX.......",
         ".XooXXXooX......",
         ".XXX...XoX......",
         ".......XooX.....",
         "........XooX....",
         ".........XoX....",
     }},
};

bool BitAt(const unsigned char* bits, int row, int column)
{
	// A row is two bytes, the left one holding the high bits, so column 0 is bit 15 and column 15
	// is bit 0. The bytes 0x80 0x01 set just the two outermost columns.
	unsigned value = (bits[2 * row] << 8) | bits[2 * row + 1];
	return (value >> (15 - column)) & 1;
}

// Turns one row of both bit planes back into picture text, so that a failed comparison prints
// something readable.
std::string RowOf(const unsigned char* data, int row)
{
	std::string text;
	for (int column = 0; column < 16; column++) {
		// The colour plane starts after the 4 header bytes and takes 16 rows * 2 bytes = 32, so
		// the mask plane starts at 36 and ends before 68.
		bool colour = BitAt(data + 4, row, column);
		bool mask = BitAt(data + 36, row, column);
		// For example, row 5 of zentil_busy has the colour bytes 0x0F 0xF0, columns 4 to 11, and
		// the mask bytes 0x08 0x10, columns 4 and 11. That reads as X at both ends with six x
		// between them.
		text += colour ? (mask ? 'X' : 'x') : (mask ? 'o' : '.');
	}
	return text;
}

TEST(Cursor, EachCursorHoldsItsPictureAndHotSpot)
{
	for (const CursorPicture& picture : kPictures) {
		SCOPED_TRACE(picture.name);
		// The header holds the side length in pixels, the bits per pixel, and then the hot spot's
		// row and column.
		EXPECT_EQ(picture.data[0], 16);
		EXPECT_EQ(picture.data[1], 1);
		EXPECT_EQ(picture.data[2], picture.hotRow);
		EXPECT_EQ(picture.data[3], picture.hotColumn);
		for (int row = 0; row < 16; row++)
			EXPECT_EQ(RowOf(picture.data, row), picture.rows[row]) << "row " << row;
		// Both planes end at 4 + 32 + 32 = 68. These two bytes follow them, so each array must be
		// at least 70 bytes long and end in zeros here.
		EXPECT_EQ(picture.data[68], 0);
		EXPECT_EQ(picture.data[69], 0);
		// The platform must also accept the array as a cursor, beyond the byte by byte comparison.
		EXPECT_EQ(BCursor(picture.data).InitCheck(), B_OK);
	}
}

} // namespace
