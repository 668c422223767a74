/*
 * Pins down what alBitmap does to single pixels and to its pixel memory: byte order, blending, the
 * anti-aliased spread, colour codes, clipping, whole-image fills and the adoption of outside
 * memory. A test usually prepares a small image with a known background, runs one operation, and
 * reads channels back or compares the changed pixels with an expected block. The current colour
 * and the anti-aliasing switch are state of the image, so they have to be set before the SetPixel
 * calls that depend on them. Blending and colour codes run from tables of cases, and derived
 * classes show which virtual calls the primitives go through.
 */
#include <gtest/gtest.h>

#include <alBitmap.h>

#include "RasterTestSupport.h"

using raster_test::Block;
using raster_test::ChangedPixels;

namespace {

// Holds ints, not unsigned chars, because a stream prints an unsigned char as a character and a
// failure message would be unreadable.
struct Channels {
	int red, green, blue, alpha;
	bool operator==(const Channels&) const = default;
};

// Has to live in the namespace of Channels, so that argument-dependent lookup finds it when the
// test framework prints a mismatch.
std::ostream& operator<<(std::ostream& out, const Channels& c)
{
	return out << "(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
}

// The zeros matter for a position outside the image: GetPixel leaves its outputs untouched there,
// so the result is (0, 0, 0, 0).
Channels ChannelsAt(alBitmap& image, int x, int y)
{
	unsigned char r = 0, g = 0, b = 0, a = 0;
	image.GetPixel(x, y, &r, &g, &b, &a);
	return {r, g, b, a};
}

TEST(PixelStore, PixelWordIsBlueGreenRedAlphaInMemory)
{
	alBitmap image(3, 2);
	image.CopyPixel(2, 1, 10, 20, 30, 40);
	const unsigned char* bytes = static_cast<const unsigned char*>(image.Bits());
	// Rows follow each other without padding: (2 + 1 * 3) * 4 = 20, the start of the last pixel.
	const unsigned char* pixel = bytes + (2 + 1 * 3) * 4;
	EXPECT_EQ(pixel[0], 30);
	EXPECT_EQ(pixel[1], 20);
	EXPECT_EQ(pixel[2], 10);
	EXPECT_EQ(pixel[3], 40);
	// Read as a word, alpha is on top: 40 = 0x28, red 10 = 0x0A, green 20 = 0x14, blue 30 = 0x1E.
	EXPECT_EQ(image.GetPixel(2, 1), 0x280A141Eu);
	EXPECT_EQ(image.Unify(10, 20, 30, 40), 0x280A141Eu);
}

// The colour below is stored unblended with CopyPixel, the drawn one is blended over it, and both
// forms of SetPixel must give the expected one.
struct BlendCase {
	const char* name;
	Channels below;
	Channels drawn;
	Channels expected;
};

class Blending : public testing::TestWithParam<BlendCase> {};

// The shift rounds toward minus infinity, so a full-alpha blend never quite reaches white but
// does reach black.
TEST_P(Blending, ChannelsFollowTheSignedShift)
{
	// Each colour channel becomes below + ((drawn - below) * alpha >> 8). White on black gives
	// 65025 >> 8 = 254; black on white gives -65025 >> 8 = -255, which does reach 0.
	const BlendCase& c = GetParam();
	alBitmap image(1, 1);
	image.CopyPixel(0, 0, c.below.red, c.below.green, c.below.blue, c.below.alpha);
	image.SetPixel(0, 0, c.drawn.red, c.drawn.green, c.drawn.blue, c.drawn.alpha);
	EXPECT_EQ(ChannelsAt(image, 0, 0), c.expected);

	// The same blend through the current colour; the two paths must not drift apart.
	alBitmap current(1, 1);
	current.CopyPixel(0, 0, c.below.red, c.below.green, c.below.blue, c.below.alpha);
	current.SetColor(c.drawn.red, c.drawn.green, c.drawn.blue, c.drawn.alpha);
	current.SetPixel(0, 0);
	EXPECT_EQ(ChannelsAt(current, 0, 0), c.expected);
}

// HalfRedOnBlue: red 0 + (255 * 128 >> 8) = 127, blue 200 + (-200 * 128 >> 8) = 100, alpha 0 +
// 128. The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Blending,
    testing::Values(
        BlendCase{"WhiteOnBlack", {0, 0, 0, 255}, {255, 255, 255, 255}, {254, 254, 254, 255}},
        BlendCase{"BlackOnWhite", {255, 255, 255, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}},
        BlendCase{
            "AlphaZeroChangesNothing", {10, 100, 200, 30}, {255, 0, 0, 0}, {10, 100, 200, 30}},
        BlendCase{"HalfRedOnBlue", {0, 0, 200, 0}, {255, 0, 0, 128}, {127, 0, 100, 128}},
        BlendCase{"AlphaSaturates", {0, 0, 0, 200}, {0, 0, 0, 100}, {0, 0, 0, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PixelStore, AlphaAccumulatesAndSaturates)
{
	alBitmap image(1, 1);
	image.ClearBitmap(0u);
	image.SetPixel(0, 0, 0, 0, 0, 200);
	image.SetPixel(0, 0, 0, 0, 0, 200);
	// 200 + 200 = 400 stops at 255; wrapped to a byte it would be 144.
	EXPECT_EQ(ChannelsAt(image, 0, 0).alpha, 255);

	// CopyAlpha replaces the alpha while SetAlpha adds to it: 100 + 200 is capped at 255, and 100
	// + 20 further down gives 120.
	image.CopyAlpha(0, 0, 100);
	image.SetAlpha(0, 0, 200);
	EXPECT_EQ(ChannelsAt(image, 0, 0).alpha, 255);
	image.CopyAlpha(0, 0, 100);
	image.SetAlpha(0, 0, 20);
	unsigned char alpha = 0;
	image.GetAlpha(0, 0, &alpha);
	EXPECT_EQ(alpha, 120);
}

// A single opaque black pixel on white: the pixel itself, then a spread of weight 255 / 2.
TEST(PixelStore, AntiAliasingSpreadsOverTheBlockAndClipsInCorners)
{
	alBitmap image(5, 5);
	image.ClearBitmap();
	image.SetAntiAliasing(true);
	image.SetColor(0, 0, 0, 255);
	image.SetPixel(2, 2);
	EXPECT_EQ(ChangedPixels(image, 0xFFFFFFFF), Block(1, 1, 3, 3));
	EXPECT_EQ(ChannelsAt(image, 2, 2), (Channels{0, 0, 0, 255}));
	// Weight 127 on white: 255 + (-255 * 127 >> 8) = 255 - 127 = 128, since -126.5 rounds down.
	// The alpha was full already and stays so.
	EXPECT_EQ(ChannelsAt(image, 1, 1), (Channels{128, 128, 128, 255}));

	alBitmap corner(5, 5);
	corner.ClearBitmap();
	corner.SetAntiAliasing(true);
	corner.SetColor(0, 0, 0, 255);
	corner.SetPixel(0, 0);
	// Of the nine pixels around the corner, four lie inside the image; the others must be dropped,
	// not wrapped into a neighbouring row.
	EXPECT_EQ(ChangedPixels(corner, 0xFFFFFFFF), Block(0, 0, 1, 1));

	// The channel form spreads with an eighth of the alpha: 255 / 8 = 31.
	alBitmap channelForm(3, 3);
	channelForm.ClearBitmap(0u);
	channelForm.SetAntiAliasing(true);
	channelForm.SetPixel(1, 1, 255, 255, 255, 255);
	// The centre has become 254 by its own blend, and the neighbour gets (254 * 31) >> 8 = 30 from
	// it.
	EXPECT_EQ(ChannelsAt(channelForm, 0, 0), (Channels{30, 30, 30, 31}));
	EXPECT_EQ(ChannelsAt(channelForm, 1, 1), (Channels{254, 254, 254, 255}));
}

// White of alpha 100 on (0, 0, 0, 0): the pixel becomes (255 * 100) >> 8 = 99 with alpha 100; the
// spread then takes those channels once, with weight 100 / 2 = 50 for the current colour's form
// (100 / 8 = 12 for the channel form), and gives it to all nine pixels, the centre too.
TEST(PixelStore, TheSpreadTakesTheCentresNewChannelsOnceAndReachesTheCentreToo)
{
	struct Case {
		const char* form;
		bool currentColour;
		// Packed words with alpha on top. 0x96636363 is alpha 150 = 100 + 50 over channels of 99,
		// and 0x32131313 is alpha 50 over (99 * 50) >> 8 = 19. With weight 12 the same sums give
		// alpha 112 and channels of (99 * 12) >> 8 = 4.
		unsigned int centre, neighbour;
	};
	// Centre: 99 + ((99 - 99) * w >> 8) = 99, alpha 100 + w; neighbour: (99 * w) >> 8, alpha w.
	const Case cases[] = {
	    {"current colour", true, 0x96636363u, 0x32131313u},
	    {"channels", false, 0x70636363u, 0x0C040404u},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.form);
		alBitmap image(5, 5);
		image.ClearBitmap(0u);
		image.SetAntiAliasing(true);
		image.SetColor(255, 255, 255, 100);
		if (c.currentColour)
			image.SetPixel(2, 2);
		else
			image.SetPixel(2, 2, 255, 255, 255, 100);
		for (int y = 0; y < 5; y++) {
			for (int x = 0; x < 5; x++) {
				// The 3 by 3 block around (2, 2); beyond it the background must be untouched.
				bool near = x >= 1 && x <= 3 && y >= 1 && y <= 3;
				unsigned int expected = x == 2 && y == 2 ? c.centre : near ? c.neighbour : 0u;
				EXPECT_EQ(image.GetPixel(x, y), expected) << x << "," << y;
			}
		}
	}
}

TEST(PixelStore, PositionsOutsideAreSkippedEverywhere)
{
	alBitmap image(4, 3);
	image.ClearBitmap(0x11223344u);
	// The extreme values catch arithmetic done before the bounds check: INT_MAX + 1 or a row
	// number times the width would overflow.
	const int outside[][2] = {
	    {-1, 0},      {0, -1},     {4, 0}, {0, 3}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX},
	    {INT_MAX, 0}, {0, INT_MIN}};
	for (const auto& p : outside) {
		image.SetAntiAliasing(false);
		image.CopyPixel(p[0], p[1], 1, 2, 3, 4);
		image.CopyPixel(p[0], p[1], 0u);
		image.CopyPixel(p[0], p[1]);
		image.SetPixel(p[0], p[1]);
		// With the spread on, a centre at (-1, 0) has neighbours in column 0 of the image. They
		// must stay as they are: a centre outside draws nothing at all.
		image.SetAntiAliasing(true);
		image.SetPixel(p[0], p[1], 9, 9, 9, 255);
		image.CopyAlpha(p[0], p[1], 0);
		image.SetAlpha(p[0], p[1], 255);
		EXPECT_EQ(image.GetPixel(p[0], p[1]), 0u);
		// The form with pointers reports an outside position by leaving its outputs alone, whereas
		// the form returning a word gives 0.
		unsigned char r = 7, g = 7, b = 7, a = 7;
		image.GetPixel(p[0], p[1], &r, &g, &b, &a);
		image.GetAlpha(p[0], p[1], &a);
		EXPECT_EQ(Channels(r, g, b, a), (Channels{7, 7, 7, 7}));
	}
	EXPECT_TRUE(ChangedPixels(image, 0x11223344u).empty());
}

struct ColorCodeCase {
	unsigned int code;
	Channels expected;
};

class ColorCodes : public testing::TestWithParam<ColorCodeCase> {};

// Each case starts from the colour (1, 2, 3, 4), so that kept channels show.
TEST_P(ColorCodes, DecodeColourAndLevel)
{
	alBitmap image(1, 1);
	image.SetColor(1, 2, 3, 4);
	image.SetColor(GetParam().code);
	Channels got{};
	unsigned char r, g, b, a;
	image.GetColor(&r, &g, &b, &a);
	got = {r, g, b, a};
	EXPECT_EQ(got, GetParam().expected);
	// The packed word has to follow the four channels at every change of colour, or the two would
	// describe different colours.
	EXPECT_EQ(image.color_data, image.Unify(r, g, b, a));
}

// The low byte picks the colour; 36 and 255 name none and keep red, green and blue. The part above
// picks the alpha: 0 is opaque, GLASS 45, HALFTONE 128, HARDTOSEE 210, while an unnamed level such
// as 0x200 keeps the alpha in force. So 36 + 0x200 leaves (1, 2, 3, 4) unchanged.
INSTANTIATE_TEST_SUITE_P(Table, ColorCodes,
                         testing::Values(ColorCodeCase{0, {0, 0, 0, 255}},
                                         ColorCodeCase{36, {1, 2, 3, 255}},
                                         ColorCodeCase{255 + GLASS, {1, 2, 3, 45}},
                                         ColorCodeCase{WHITE + 0x200, {255, 255, 255, 255}},
                                         // Colour 0 is (0, 0, 0, 0) and an unnamed level keeps
                                         // that alpha: only a level of 0 means opaque.
                                         ColorCodeCase{0 + 0x200, {0, 0, 0, 0}},
                                         ColorCodeCase{BLACK + 0x400, {0, 0, 0, 255}},
                                         ColorCodeCase{36 + 0x200, {1, 2, 3, 4}},
                                         ColorCodeCase{TRANSPARENT, {0, 0, 0, 0}},
                                         ColorCodeCase{WHITE + GLASS, {255, 255, 255, 45}},
                                         ColorCodeCase{RED, {200, 0, 0, 255}},
                                         ColorCodeCase{RED + HALFTONE, {200, 0, 0, 128}},
                                         ColorCodeCase{DARK_PINK + HARDTOSEE, {180, 100, 180, 210}},
                                         ColorCodeCase{BRIGHT_VIOLETE, {200, 0, 255, 255}},
                                         ColorCodeCase{DARK_ORANGE + OPAQUE, {220, 150, 0, 255}},
                                         ColorCodeCase{GREY + 0x10000, {128, 128, 128, 255}}));

// Levels have an empty low byte, so adding one to a colour leaves the colour number intact: WHITE
// + GLASS is 0x301.
TEST(PixelStore, NamedConstantsHaveTheirCodes)
{
	EXPECT_EQ(WHITE, 1u);
	EXPECT_EQ(BLACK, 5u);
	EXPECT_EQ(RED, 10u);
	EXPECT_EQ(DARK_ORANGE, 35u);
	EXPECT_EQ(TRANSPARENT, 0x100u);
	EXPECT_EQ(GLASS, 0x300u);
	EXPECT_EQ(HALFTONE, 0x500u);
	EXPECT_EQ(HARDTOSEE, 0x700u);
	EXPECT_EQ(OPAQUE, 0x900u);
}

TEST(PixelStore, HLineDrawsFromTheSmallerToTheLargerEnd)
{
	raster_test::RecordingBitmap image(8, 4);
	// The arguments are one end, the row and the other end. Given 5 and then 1, the calls still
	// run from 1 up to 5, both ends included.
	image.HLine(5, 2, 1);
	EXPECT_EQ(image.calls,
	          (std::vector<raster_test::Pixel>{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}));
	EXPECT_EQ(ChangedPixels(image, 0xFF000000), Block(1, 2, 5, 2));

	// A run reaching far beyond the image draws its visible part and nothing else.
	raster_test::RecordingBitmap wide(8, 4);
	// Clipping has to come before the loop: walking the whole int range would take billions of
	// steps, and a counter could not pass INT_MAX. The second run lies on a row outside and adds
	// nothing.
	wide.HLine(INT_MIN, 1, INT_MAX);
	wide.HLine(INT_MIN, INT_MAX, INT_MAX);
	EXPECT_EQ(ChangedPixels(wide, 0xFF000000), Block(0, 1, 7, 1));
}

TEST(PixelStore, WholeImageFillsAndAlpha)
{
	alBitmap image(3, 2);
	image.ClearBitmap();
	EXPECT_TRUE(ChangedPixels(image, 0xFFFFFFFF).empty());
	image.ClearBitmap(10, 20, 30, 40);
	EXPECT_TRUE(ChangedPixels(image, 0x280A141E).empty());
	image.MakeBitmapAlpha(0x1FF);
	EXPECT_TRUE(ChangedPixels(image, 0xFF0A141E).empty());
	// Only the low 8 bits are the alpha; the colour stays.
	image.MakeBitmapAlpha(0x1234);
	EXPECT_TRUE(ChangedPixels(image, 0x340A141E).empty());
	image.MakeBitmapAlpha(0xFFFFFF00u);
	EXPECT_TRUE(ChangedPixels(image, 0x000A141E).empty());
}

TEST(PixelStore, ConstructionSetsTheDocumentedStart)
{
	alBitmap image(7, 5);
	EXPECT_EQ(image.GetWidth(), 7);
	EXPECT_EQ(image.GetHeight(), 5);
	EXPECT_EQ(image.originx, 0);
	EXPECT_EQ(image.originy, 0);
	EXPECT_FALSE(image.IsAntiAliasing());
	EXPECT_FALSE(image.IsSavingChanges());
	// The store for changes exists from the start, although saving is off and the limit is 0.
	EXPECT_EQ(image.max_saveable_changes, 0);
	EXPECT_NE(image.saved_changes, nullptr);

	// A negative size is an empty image, never a wrapped-around allocation.
	alBitmap negative(-3, 4);
	// The width is raised from -3 to 0. With no columns, even (0, 0) is outside: drawing there is
	// skipped and reading gives 0.
	EXPECT_EQ(negative.GetWidth(), 0);
	negative.SetPixel(0, 0);
	EXPECT_EQ(negative.GetPixel(0, 0), 0u);
}

TEST(PixelStore, SetBitsTakesTheNewMemory)
{
	alBitmap image(2, 2);
	// The image goes on using this very array, as the Bits() check shows, and the test does not
	// delete it after handing it over. The parentheses zero its 12 bytes.
	unsigned char* pixels = new unsigned char[3 * 1 * 4]();
	// Byte 2 of pixel 2 is its red channel, which sits in bits 16 to 23 of the word.
	pixels[2 * 4 + 2] = 99;
	image.SetBits(pixels, 3, 1);
	EXPECT_EQ(image.GetWidth(), 3);
	EXPECT_EQ(image.GetHeight(), 1);
	EXPECT_EQ(image.Bits(), pixels);
	EXPECT_EQ(image.GetPixel(2, 0), 99u << 16);

	// Without memory there are no pixels, whatever size is claimed.
	image.SetBits(nullptr, 10, 10);
	// A width of 0 puts every position outside, so the SetPixel that follows never reaches the
	// null memory.
	EXPECT_EQ(image.GetWidth(), 0);
	image.SetPixel(1, 1);
}

TEST(PixelStore, SetBitsWithItsOwnMemoryOnlyReshapes)
{
	alBitmap image(4, 2);
	for (int i = 0; i < 8; i++)
		image.CopyPixel(i % 4, i / 4, static_cast<unsigned int>(i + 1));
	// The image gets its own pointer back, so it must not release that memory. The eight pixels
	// keep their order: (1, 3) is now index 1 + 3 * 2 = 7, which holds 8, and (0, 1) is index 2,
	// which holds 3.
	image.SetBits(image.Bits(), 2, 4);
	EXPECT_EQ(image.GetWidth(), 2);
	EXPECT_EQ(image.GetHeight(), 4);
	EXPECT_EQ(image.GetPixel(1, 3), 8u);
	EXPECT_EQ(image.GetPixel(0, 1), 3u);

	// More pixels than the memory holds: the shape stays.
	image.SetBits(image.Bits(), 3, 3);
	// 3 by 3 needs 9 pixels and the memory holds 8, so the call is refused as a whole and the 2 by
	// 4 shape survives.
	EXPECT_EQ(image.GetWidth(), 2);
	EXPECT_EQ(image.GetHeight(), 4);
	EXPECT_EQ(image.GetPixel(1, 3), 8u);
}

// A derived image that changes the pixel operation changes what the primitives draw.
class InvertingBitmap : public alBitmap {
public:
	using alBitmap::alBitmap;
	// Ignores the current colour and stores a fixed word. An override hides the other overloads of
	// its name, so the using line below brings the channel form back.
	void SetPixel(int x, int y) override { CopyPixel(x, y, 0xFF00FF00u); }
	using alBitmap::SetPixel;
	// A constant no real packing would give here, so its appearance in color_data proves that
	// SetColor packs through the virtual Unify.
	unsigned int Unify(unsigned char, unsigned char, unsigned char, unsigned char) override
	{
		return 0x12345678u;
	}
};

TEST(PixelStore, DerivedPixelOperationsChangeThePrimitives)
{
	InvertingBitmap image(6, 6);
	image.ClearBitmap(0u);
	// The filled rectangle has to reach its pixels through the virtual SetPixel; writing to memory
	// directly would bypass the override.
	image.Rectangle(1, 1, 4, 4, true);
	EXPECT_EQ(ChangedPixels(image, 0u), Block(1, 1, 4, 4));
	EXPECT_EQ(image.GetPixel(2, 2), 0xFF00FF00u);
	image.SetColor(RED);
	EXPECT_EQ(image.color_data, 0x12345678u);
}

} // namespace
