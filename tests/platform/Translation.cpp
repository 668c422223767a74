// The translation kit: image data recognised and decoded by the image library into B_RGB32
// bitmaps, raw colour-mapped icons, and the bitmap stream form.
#include <BitmapStream.h>
#include <TranslationUtils.h>
#include <TranslatorRoster.h>

#include <Bitmap.h>
#include <DataIO.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "StorageTestFolders.h"
#include <ColorMap8.h>

namespace {

// Three by two pixels, red, green, blue, alpha each; the alpha steps through 255, 128 and 0.
const uint8 kPixels[6][4] = {
    {255, 0, 0, 255},     {0, 255, 0, 128}, {0, 0, 255, 0},
    {255, 255, 255, 255}, {0, 0, 0, 64},    {10, 20, 30, 200},
};

// The opaque form holds 24 bits a pixel and no alpha; the other two hold 32 bits with alpha.
enum class Encoding { OpaqueBmp, AlphaBmp, Png };

// The pixels encoded by the image library itself, as a file would hold them.
std::string Encoded(Encoding encoding)
{
	bool alpha = encoding != Encoding::OpaqueBmp;
	// Both formats are defined by the order of bytes in memory (red, green, blue, then alpha), so
	// the rows of kPixels can be copied in unchanged on any machine.
	SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
	    0, 3, 2, alpha ? 32 : 24, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
	for (int i = 0; i < 6; i++) {
		// Rows are stepped by the surface's pitch, which may include padding: three 24-bit pixels
		// take 9 bytes, but a row can be longer. Pixel 4 is row 1, column 1.
		uint8* pixel = static_cast<uint8*>(surface->pixels) + (i / 3) * surface->pitch +
		               (i % 3) * (alpha ? 4 : 3);
		std::memcpy(pixel, kPixels[i], alpha ? 4 : 3);
	}
	storage_test::ScratchFolder scratch;
	std::string path = scratch / "image";
	if (encoding == Encoding::Png)
		IMG_SavePNG(surface, path.c_str());
	else
		SDL_SaveBMP(surface, path.c_str());
	SDL_FreeSurface(surface);
	// The bytes are read into the result before the scratch folder goes out of scope and deletes
	// the file.
	return storage_test::ReadBytes(path);
}

// A null bitmap ends this function only, not the calling test. Without alpha the pixels must come
// out fully opaque, whatever alpha kPixels gives.
void ExpectPixels(const BBitmap* bitmap, bool alpha)
{
	ASSERT_NE(bitmap, nullptr);
	EXPECT_EQ(bitmap->ColorSpace(), B_RGB32);
	EXPECT_EQ(bitmap->Bounds(), BRect(0, 0, 2, 1));
	for (int i = 0; i < 6; i++) {
		const uint8* pixel = static_cast<const uint8*>(bitmap->Bits()) +
		                     (i / 3) * bitmap->BytesPerRow() + (i % 3) * 4;
		const uint8* want = kPixels[i];
		// B_RGB32 stores blue, green, red, alpha in memory. The last pixel, 10, 20, 30, 200, is
		// therefore expected as 30, 20, 10, 200.
		uint8 expected[4] = {want[2], want[1], want[0], static_cast<uint8>(alpha ? want[3] : 255)};
		EXPECT_EQ(std::memcmp(pixel, expected, 4), 0)
		    << "pixel " << i << ": " << int(pixel[0]) << " " << int(pixel[1]) << " "
		    << int(pixel[2]) << " " << int(pixel[3]);
	}
}

// A stream that, like some callers' streams, ignores the offset of a seek from the end.
class EndIgnoringStream : public BMemoryIO {
public:
	EndIgnoringStream(const std::string& bytes)
	    : BMemoryIO(static_cast<const void*>(bytes.data()), bytes.size()), length(bytes.size())
	{
	}
	off_t Seek(off_t offset, uint32 mode) override
	{
		// Seeking to -4 from the end lands on the end itself and not four bytes before it. Code
		// that finds the size by seeking to the end with offset 0 still works.
		return mode == SEEK_END ? BMemoryIO::Seek(static_cast<off_t>(length), SEEK_SET)
		                        : BMemoryIO::Seek(offset, mode);
	}
	size_t length;
};

} // namespace

TEST(Translation, DecodesBmpWithAndWithoutAlphaAndPng)
{
	struct Case {
		Encoding encoding;
		bool alpha;
		const char* mime;
	};
	const Case cases[] = {
	    {Encoding::OpaqueBmp, false, "image/bmp"},
	    {Encoding::AlphaBmp, true, "image/bmp"},
	    {Encoding::Png, true, "image/png"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.mime);
		std::string bytes = Encoded(c.encoding);
		ASSERT_FALSE(bytes.empty());
		// The cast selects the read-only constructor; a plain char pointer would convert to the
		// writable one.
		BMemoryIO stream(static_cast<const void*>(bytes.data()), bytes.size());
		translator_info info;
		ASSERT_EQ(BTranslatorRoster::Default()->Identify(&stream, nullptr, &info), B_OK);
		EXPECT_STREQ(info.MIME, c.mime);
		EXPECT_EQ(info.group, static_cast<type_code>(B_TRANSLATOR_BITMAP));
		// Identify has to put the position back, because the same stream is decoded next from
		// wherever it stands.
		EXPECT_EQ(stream.Position(), 0) << "identifying reads nothing away";

		std::unique_ptr<BBitmap> bitmap(BTranslationUtils::GetBitmap(&stream));
		ExpectPixels(bitmap.get(), c.alpha);

		// The same through a stream whose Seek ignores offsets from the end.
		EndIgnoringStream quirky(bytes);
		std::unique_ptr<BBitmap> again(BTranslationUtils::GetBitmap(&quirky));
		ExpectPixels(again.get(), c.alpha);
	}
}

// The image begins at byte 6, after the prefix, so offsets inside the BMP have to count from the
// position the stream was handed over at and not from its start.
TEST(Translation, ReadsFromTheStreamsPosition)
{
	std::string bytes = "prefix" + Encoded(Encoding::AlphaBmp);
	BMemoryIO stream(static_cast<const void*>(bytes.data()), bytes.size());
	stream.Seek(6, SEEK_SET);
	std::unique_ptr<BBitmap> bitmap(BTranslationUtils::GetBitmap(&stream));
	ExpectPixels(bitmap.get(), true);
}

// Two failures are told apart. Data that no format recognises gives B_NO_TRANSLATOR; data with a
// known signature that cannot be decoded gives B_ILLEGAL_DATA.
TEST(Translation, UnknownOrBrokenDataGivesNothing)
{
	std::string png = Encoded(Encoding::Png);
	struct Case {
		const char* what;
		std::string bytes;
		status_t translated;
	};
	// 1023 bytes is one short of a 32 by 32 icon. The first 33 bytes of a PNG are its 8-byte
	// signature and the 25-byte header chunk, so both damaged PNGs still look genuine at the
	// start.
	const Case cases[] = {
	    {"empty", "", B_NO_TRANSLATOR},
	    {"text", "just some words, no picture at all", B_NO_TRANSLATOR},
	    {"almost an icon", std::string(1023, '\x01'), B_NO_TRANSLATOR},
	    {"cut PNG", png.substr(0, 40), B_ILLEGAL_DATA},
	    {"PNG with a broken body", png.substr(0, 33) + std::string(png.size() - 33, '\xff'),
	     B_ILLEGAL_DATA},
	    {"BMP signature only", std::string("BM") + std::string(60, '\0'), B_ILLEGAL_DATA},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		BMemoryIO stream(static_cast<const void*>(c.bytes.data()), c.bytes.size());
		EXPECT_EQ(BTranslationUtils::GetBitmap(&stream), nullptr);
		// A new stream, since the failed attempt above may have left the first one's position
		// anywhere.
		BMemoryIO again(static_cast<const void*>(c.bytes.data()), c.bytes.size());
		BBitmapStream target;
		EXPECT_EQ(BTranslatorRoster::Default()->Translate(&again, nullptr, nullptr, &target,
		                                                  B_TRANSLATOR_BITMAP),
		          c.translated);
		BBitmap* none = nullptr;
		EXPECT_EQ(target.DetachBitmap(&none), B_ERROR);
	}
	// The cast names the stream overload for the null pointer.
	EXPECT_EQ(BTranslationUtils::GetBitmap(static_cast<BPositionIO*>(nullptr)), nullptr);
	EXPECT_EQ(BTranslationUtils::GetBitmapFile("/nonexistent/picture.png"), nullptr);
}

TEST(Translation, TranslatesIntoTheBitmapStreamForm)
{
	std::string bytes = Encoded(Encoding::Png);
	BMemoryIO source(static_cast<const void*>(bytes.data()), bytes.size());
	BBitmapStream stream;
	ASSERT_EQ(BTranslatorRoster::Default()->Translate(&source, nullptr, nullptr, &stream,
	                                                  B_TRANSLATOR_BITMAP),
	          B_OK);
	BBitmap* bitmap = nullptr;
	ASSERT_EQ(stream.DetachBitmap(&bitmap), B_OK);
	// Detaching passes ownership to the caller, so the bitmap is held here before anything else
	// can fail.
	std::unique_ptr<BBitmap> owned(bitmap);
	ExpectPixels(owned.get(), true);
	EXPECT_EQ(stream.DetachBitmap(&bitmap), B_ERROR) << "a bitmap is handed out once";

	// Any stream takes the form: a big-endian header, then the pixels.
	BMemoryIO again(static_cast<const void*>(bytes.data()), bytes.size());
	BMallocIO plain;
	// An output type of 0 asks for no particular form and gives the same bitmap form as
	// B_TRANSLATOR_BITMAP.
	ASSERT_EQ(BTranslatorRoster::Default()->Translate(&again, nullptr, nullptr, &plain, 0), B_OK);
	ASSERT_EQ(plain.BufferLength(), kTranslatorBitmapHeaderSize + 3 * 2 * 4);
	const uint8* form = static_cast<const uint8*>(plain.Buffer());
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(form), 4), "bits");
	// The header's numbers are 32 bits, big-endian, so small values show in their last byte: 3
	// pixels of 4 bytes make 12 in byte 23, and two such rows make 24 in byte 31.
	EXPECT_EQ(form[23], 12) << "row bytes";
	EXPECT_EQ(form[31], 24) << "data size";
	// The pixels follow the header with blue first, so red is the third byte.
	EXPECT_EQ(form[kTranslatorBitmapHeaderSize + 2], 255) << "first pixel's red";

	BMemoryIO other(static_cast<const void*>(bytes.data()), bytes.size());
	EXPECT_EQ(BTranslatorRoster::Default()->Translate(&other, nullptr, nullptr, &plain, 'TEXT'),
	          B_NO_TRANSLATOR);
}

TEST(Translation, BitmapStreamRefusesHeadersNoBitmapCanFollow)
{
	BBitmap* source = new BBitmap(BRect(0, 0, 1, 1), B_RGB32);
	std::memset(source->Bits(), 0x5a, source->BitsLength());
	BBitmapStream original(source);
	// The 32 header bytes are followed by 2 by 2 pixels of 4 bytes, which makes 48 in all, the
	// size of the buffers below.
	EXPECT_EQ(original.Size(), 32 + 16);
	uint8 form[48];
	ASSERT_EQ(original.ReadAt(0, form, sizeof form), 48);

	struct Case {
		const char* what;
		size_t offset;
		uint8 value;
	};
	// Each case bends one byte of a good header. Two pixels need 8 bytes a row, so 7 contradicts
	// the bounds, and two rows need 16 bytes, so 15 is too few.
	const Case cases[] = {
	    {"wrong magic", 0, 'x'},
	    {"row bytes not those of the bounds", 23, 7},
	    {"data size too small", 31, 15},
	    {"unknown colour space", 27, 0x77},
	};
	for (const Case& c : cases) {
		uint8 bent[48];
		std::memcpy(bent, form, sizeof bent);
		bent[c.offset] = c.value;
		BBitmapStream target;
		EXPECT_EQ(target.Write(bent, sizeof bent), B_BAD_DATA) << c.what;
		BBitmap* none = nullptr;
		EXPECT_EQ(target.DetachBitmap(&none), B_ERROR) << c.what;
	}
	// Written in pieces, and with more than the pixels: the extra bytes are not taken.
	BBitmapStream copy;
	// The first piece ends inside the header, so the stream has to collect header bytes across
	// writes before it can judge them. The second piece completes the 48 bytes.
	EXPECT_EQ(copy.Write(form, 10), 10);
	EXPECT_EQ(copy.Write(form + 10, 38), 38);
	// Surplus data is answered with 0 bytes taken and not with an error, and the finished bitmap
	// can still be detached.
	EXPECT_EQ(copy.Write("extra", 5), 0);
	BBitmap* built = nullptr;
	ASSERT_EQ(copy.DetachBitmap(&built), B_OK);
	std::unique_ptr<BBitmap> owned(built);
	EXPECT_EQ(std::memcmp(owned->Bits(), source->Bits(), 16), 0);
}

// A raw icon has no header, just one palette index for each pixel: 1024 bytes for side 32 and 256
// for side 16.
TEST(Translation, RawColourMappedIconsBecomeBitmaps)
{
	for (int side : {32, 16}) {
		SCOPED_TRACE(side);
		std::string indices(static_cast<size_t>(side * side), '\0');
		// The indices count up and wrap at 256, so the first 256 pixels hold their own position as
		// index. The small icon covers the palette once, the large one four times.
		for (size_t i = 0; i < indices.size(); i++)
			indices[i] = static_cast<char>(i % 256);
		BMemoryIO stream(static_cast<const void*>(indices.data()), indices.size());
		std::unique_ptr<BBitmap> icon(BTranslationUtils::GetBitmap(&stream));
		ASSERT_NE(icon, nullptr);
		EXPECT_EQ(icon->Bounds(), BRect(0, 0, side - 1, side - 1));
		EXPECT_EQ(icon->ColorSpace(), B_RGB32);
		for (int index : {0, 100, 215, 230, 255}) {
			// Index 230 is at row 7, column 6 of the large icon and at row 14, column 6 of the
			// small one.
			const uint8* pixel = static_cast<const uint8*>(icon->Bits()) +
			                     (index / side) * icon->BytesPerRow() + (index % side) * 4;
			const ColorMap8::Color& color = ColorMap8::kColors[index];
			EXPECT_EQ(pixel[0], color.blue) << index;
			EXPECT_EQ(pixel[1], color.green) << index;
			EXPECT_EQ(pixel[2], color.red) << index;
			// The transparent index is the one entry that becomes alpha 0; its colour bytes are
			// still taken from the palette.
			EXPECT_EQ(pixel[3], index == ColorMap8::kTransparentIndex ? 0 : 255) << index;
		}
	}
}
