// The Wayland backend's arithmetic: a pop-up's place on its parent, double clicks, the scale.
#include <gtest/gtest.h>

#include "server/backend/wayland/WaylandGeometry.h"

namespace {

TEST(WaylandGeometry, APopupOpensAtItsOffsetFromItsParentsNotionalOrigin)
{
	struct Case {
		const char* what;
		BackendRect popup;
		BackendPoint parent;
		PopupPlacement placement;
	};
	// Both edges belong to a frame, so a size is the difference plus one: the first menu runs from
	// 110 to 279, which is 170 units, and opens at 110 - 100 = 10. For the empty frame 4 - 5 + 1
	// gives 0, and the size is raised to 1.
	const Case cases[] = {
	    {"a menu under its menu bar item", {110, 122, 279, 311}, {100, 80}, {10, 42, 170, 190}},
	    {"a parent that is not at the corner", {0, 0, 9, 9}, {0, 0}, {0, 0, 10, 10}},
	    {"a tool tip left of and above the parent",
	     {40, 30, 139, 49},
	     {60, 50},
	     {-20, -20, 100, 20}},
	    {"half units round to the nearest", {10.5f, 20.4f, 20.5f, 30.4f}, {0, 0}, {11, 20, 11, 11}},
	    {"an empty frame is one unit", {5, 5, 4, 4}, {0, 0}, {5, 5, 1, 1}},
	};
	for (const Case& test : cases)
		EXPECT_EQ(PlacePopup(test.popup, test.parent), test.placement) << test.what;
}

TEST(WaylandGeometry, APopupSlidByTheCompositorKeepsItsSizeAtItsNewPlace)
{
	// The last two arguments are the new offset from the parent's origin: left becomes 100 - 5 =
	// 95 and top 80 + 30 = 110. The right edge keeps its distance of 169 from the left one, hence
	// 264.
	BackendRect placed = PlacedPopupFrame({110, 122, 279, 311}, {100, 80}, -5, 30);
	EXPECT_EQ(placed, (BackendRect{95, 110, 264, 299}));
}

TEST(WaylandGeometry, PressesCountAsSdlCountsThem)
{
	// One counter takes the presses in order, so an expected count depends on the press before it.
	// The gap of 501 from 1400 to 1901 starts anew, while the final gap of exactly 500 still
	// counts.
	ClickCounter counter;
	EXPECT_EQ(counter.Press(kBackendPrimaryButton, {10, 10}, 1000), 1);
	EXPECT_EQ(counter.Press(kBackendPrimaryButton, {12, 11}, 1200), 2);
	EXPECT_EQ(counter.Press(kBackendPrimaryButton, {12, 11}, 1400), 3);
	// Too late, too far, or another button: a new first click.
	EXPECT_EQ(counter.Press(kBackendPrimaryButton, {12, 11}, 1901), 1);
	EXPECT_EQ(counter.Press(kBackendPrimaryButton, {60, 11}, 2000), 1);
	EXPECT_EQ(counter.Press(kBackendSecondaryButton, {60, 11}, 2100), 1);
	EXPECT_EQ(counter.Press(kBackendSecondaryButton, {60, 11}, 2600), 2);
}

TEST(WaylandGeometry, ACursorsBitsBecomeSquaresOfTheScaleInBlackWhiteAndClear)
{
	// A row takes two bytes with the highest bit leftmost, so byte 31 is the right half of row 15.
	// The squares expected to be clear rely on the bits not set here being zero.
	ServerCursor shape;
	shape.maskBits[0] = 0xc0;  // row 0: columns 0 and 1 opaque
	shape.colorBits[0] = 0x80; // column 0 black, column 1 white
	shape.maskBits[31] = 0x01; // row 15, column 15: opaque white
	shape.colorBits[2] = 0x80; // colour without mask: clear
	for (int32 scale : {1, 2, 3}) {
		std::vector<uint32> pixels = CursorPixels(shape, scale);
		int32 side = 16 * scale;
		// This must stop the test on failure, because the lookup below indexes without a check.
		ASSERT_EQ(pixels.size(), static_cast<size_t>(side * side));
		auto at = [&](int32 column, int32 row, int32 dx, int32 dy) {
			return pixels[static_cast<size_t>(row * scale + dy) * side + column * scale + dx];
		};
		// Walking a diagonal touches every row and column of a square; at scale 3 the black one is
		// read at (0,2), (1,1) and (2,0).
		for (int32 d = 0; d < scale; d++) {
			EXPECT_EQ(at(0, 0, d, scale - 1 - d), 0xff000000u) << scale;
			EXPECT_EQ(at(1, 0, d, d), 0xffffffffu) << scale;
			EXPECT_EQ(at(2, 0, d, d), 0u) << scale;
			EXPECT_EQ(at(0, 1, d, d), 0u) << scale;
			EXPECT_EQ(at(15, 15, d, d), 0xffffffffu) << scale;
		}
	}
}

TEST(WaylandGeometry, ADroppedListGivesItsLocalFilesDecodedAndLeavesTheRestOut)
{
	struct Case {
		const char* list;
		std::vector<std::string> paths;
	};
	// Lines may end in CR LF or LF alone, and the last may have no ending. An escape yields one
	// byte, so %C3%A4 becomes the two UTF-8 bytes of a single letter.
	const Case cases[] = {
	    {"file:///home/a/m.kivrel\r\n", {"/home/a/m.kivrel"}},
	    {"file:///a%20b/%C3%A4.csv\r\nfile://localhost/x.txt", {"/a b/\xc3\xa4.csv", "/x.txt"}},
	    {"# a comment\nfile:///one\n\nfile:///two\n", {"/one", "/two"}},
	    // Another host's file, another scheme, a broken or a NUL escape: none is a local path.
	    {"file://elsewhere/x\r\nhttps://example.org/m.csv\r\nfile:///bad%2\r\nfile:///nul%00x\r\n",
	     {}},
	    {"", {}},
	};
	for (const Case& each : cases)
		EXPECT_EQ(DroppedPaths(each.list), each.paths) << each.list;
}

} // namespace
