// Runs a sequence of the image's operations, chosen and parameterised by the input bytes, on a
// small image. Coordinates of the cheap operations may take any value; sizes that decide how much
// is allocated or how many rows a walk takes are kept small, so that a run stays fast.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <Bitmap.h>
#include <Region.h>
#include <alBitmap.h>

namespace {

// Hands out the input bytes from front to back. Once they run out each further byte reads as 0, so
// an operation begun near the end still gets all its arguments.
class Input {
public:
	Input(const uint8_t* data, size_t size) : fData(data), fSize(size) {}

	bool Empty() const { return fPosition >= fSize; }
	uint8_t Byte() { return fPosition < fSize ? fData[fPosition++] : 0; }
	// Least significant byte first: 1, 2, 0, 0 gives 0x0201 = 513.
	int32_t Int32()
	{
		uint32_t value = 0;
		for (int i = 0; i < 4; i++)
			value |= uint32_t(Byte()) << (8 * i);
		return static_cast<int32_t>(value);
	}
	// Mostly small values around the image, sometimes the extremes.
	int Coordinate()
	{
		// Of the 256 kinds, 200 give -128..127, 40 give a 16-bit value and the last 16 any 32-bit
		// value.
		uint8_t kind = Byte();
		if (kind < 200)
			return int(int8_t(Byte()));
		if (kind < 240)
			return int(int16_t(Byte() | Byte() << 8));
		return Int32();
	}
	// The remainder keeps the sign of the 16-bit value, so the result lies in -limit..limit, not
	// 0..limit: -100 with limit 80 gives -100 % 81 = -19. Callers that need a positive size must
	// check for it.
	int Small(int limit) { return int(int16_t(Byte() | Byte() << 8)) % (limit + 1); }
	float Float()
	{
		// Kinds below 220 give -128 up to just under 128 in steps of 1/256; the others take any
		// bit pattern, infinities and NaN included.
		uint8_t kind = Byte();
		if (kind < 220)
			return float(int8_t(Byte())) + float(Byte()) / 256;
		uint32_t bits = uint32_t(Int32());
		float value;
		std::memcpy(&value, &bits, sizeof value);
		return value;
	}
	// A float that stays within a few thousand, for polygons whose fills walk every row.
	float BoundedFloat()
	{
		float value = Float();
		// The negated test also replaces NaN, for which both comparisons are false.
		if (!(value > -4000 && value < 4000))
			return float(int8_t(Byte()));
		return value;
	}

private:
	const uint8_t* fData;
	size_t fSize;
	size_t fPosition = 0;
};

// Keeps the image small after operations that may grow it.
void KeepSmall(alBitmap& image)
{
	// Either side above 96 brings the whole image back to a small fixed size, so that growth
	// cannot build up over repeated rotations.
	if (image.GetWidth() > 96 || image.GetHeight() > 96)
		image.Resize(BRect(0, 0, 47, 31));
}

// Up to 12 points, with the array of pointers to them that the image's polygon calls take. The
// pointers lead into this object's own vector, so a copy's list would still refer to the
// original's points.
struct Polygon {
	std::vector<BPoint> points;
	std::vector<BPoint*> list;

	Polygon(Input& in, bool bounded)
	{
		int count = in.Byte() % 13;
		// Sized once, before an address is taken: growing the vector later could move the points
		// and leave the list dangling. A count of 0 is possible and gives an empty polygon.
		points.resize(size_t(count));
		for (BPoint& point : points) {
			point.x = bounded ? in.BoundedFloat() : in.Float();
			point.y = bounded ? in.BoundedFloat() : in.Float();
			list.push_back(&point);
		}
	}
	int Count() const { return int(list.size()); }
};

// Since Small can be negative, the corner lies in -80..80 and the right and bottom edges up to 64
// to either side of it, so inverted rectangles come out as well.
BRect SmallRect(Input& in)
{
	float left = float(in.Small(80));
	float top = float(in.Small(80));
	return BRect(left, top, left + float(in.Small(64)), top + float(in.Small(64)));
}

// Carries out one operation picked by the next byte. The bitmaps live on from call to call, so an
// operation meets whatever size, settings and saved changes the earlier ones left.
void RunOne(alBitmap& image, alBitmap& other, BBitmap& platform, Input& in)
{
	// The modulus must match the number of cases, 0 to 43: byte 50 gives case 6. Changing it gives
	// existing corpus inputs another meaning.
	switch (in.Byte() % 44) {
	case 0:
		image.SetPixel(in.Coordinate(), in.Coordinate());
		break;
	case 1:
		image.SetPixel(in.Coordinate(), in.Coordinate(), in.Byte(), in.Byte(), in.Byte(),
		               in.Byte());
		break;
	case 2:
		image.CopyPixel(in.Coordinate(), in.Coordinate(), uint32_t(in.Int32()));
		break;
	case 3:
		image.CopyPixel(in.Coordinate(), in.Coordinate());
		break;
	case 4: {
		// The results are not looked at; the calls are made for the reads they do.
		unsigned char r, g, b, a;
		image.GetPixel(in.Coordinate(), in.Coordinate(), &r, &g, &b, &a);
		image.GetAlpha(in.Coordinate(), in.Coordinate(), &a);
		image.GetPixel(in.Coordinate(), in.Coordinate());
		break;
	}
	case 5:
		image.SetAlpha(in.Coordinate(), in.Coordinate(), in.Byte());
		image.CopyAlpha(in.Coordinate(), in.Coordinate(), in.Byte());
		break;
	case 6:
		image.SetAntiAliasing(in.Byte() & 1);
		break;
	case 7:
		image.SetColor(uint32_t(in.Int32()));
		break;
	case 8:
		image.SetColor(in.Byte(), in.Byte(), in.Byte(), in.Byte());
		break;
	case 9:
		image.HLine(in.Coordinate(), in.Coordinate(), in.Coordinate());
		break;
	case 10:
		image.Line(in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate());
		break;
	case 11:
		image.Line(BPoint(in.Float(), in.Float()), BPoint(in.Float(), in.Float()));
		break;
	case 12:
		image.Rectangle(in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate(),
		                in.Byte() & 1);
		break;
	case 13:
		image.Rectangle(BPoint(in.Float(), in.Float()), BPoint(in.Float(), in.Float()),
		                in.Byte() & 1);
		break;
	case 14:
		image.SRectangle(in.Small(200), in.Small(200), in.Small(300), in.Small(300), in.Float(),
		                 in.Byte() & 1);
		break;
	case 15:
		image.Triangle(BPoint(in.Float(), in.Float()), BPoint(in.Float(), in.Float()),
		               BPoint(in.Float(), in.Float()), in.Byte() & 1);
		break;
	case 16:
		image.Circle(in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Byte() & 1);
		break;
	case 17:
		image.Ellipse(in.Small(200), in.Small(200), in.Small(300), in.Small(300), in.Float(),
		              in.Byte() & 1, in.Small(20));
		break;
	case 18: {
		Polygon polygon(in, true);
		image.FillSimplePoly(polygon.list.data(), polygon.Count());
		break;
	}
	case 19: {
		Polygon polygon(in, true);
		image.FillComplexPoly(polygon.list.data(), polygon.Count());
		break;
	}
	case 20: {
		// Unbounded, unlike for the fills above: these calls also get huge, infinite and NaN
		// points.
		Polygon polygon(in, false);
		image.Polygon(polygon.list.data(), polygon.Count(), in.Byte() & 1);
		break;
	}
	case 21: {
		Polygon polygon(in, false);
		image.Spline(polygon.list.data(), polygon.Count(), in.Small(64));
		break;
	}
	case 22:
		image.Spline(in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate(),
		             in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate(),
		             in.Small(64), in.Byte() & 1);
		break;
	case 23: {
		Polygon polygon(in, false);
		image.TranslatePoly(polygon.list.data(), polygon.Count(), in.Float(), in.Float());
		image.RotatePoly(polygon.list.data(), polygon.Count(), in.Float(), in.Float(), in.Float());
		image.ScalePoly(polygon.list.data(), polygon.Count(), in.Float());
		image.ScalePoly(polygon.list.data(), polygon.Count(), in.Float(), in.Float(), in.Float());
		// The result is the caller's to delete; deleting a null pointer does nothing.
		delete image.GetPolyLimits(polygon.list.data(), polygon.Count());
		break;
	}
	case 24:
		image.ClearBitmap(uint32_t(in.Int32()));
		image.MakeBitmapAlpha(in.Byte());
		break;
	case 25:
		image.Rotate(in.Float());
		KeepSmall(image);
		break;
	case 26:
		image.Resize(SmallRect(in));
		break;
	case 27: {
		BRect rect = SmallRect(in);
		rect.OffsetBy(in.Float(), in.Float());
		// The offset may be any float. An infinite or NaN one makes the width or height NaN, the
		// comparison fails and the call is skipped.
		if (rect.Width() < 96 && rect.Height() < 96)
			image.Truncate(rect);
		break;
	}
	case 28:
	case 29: {
		BRegion region;
		// No rectangle at all is one of the choices and leaves the region empty.
		int rects = in.Byte() % 4;
		for (int i = 0; i < rects; i++) {
			BRect rect = SmallRect(in);
			rect.OffsetBy(-16, -16);
			region.Include(rect);
		}
		std::unique_ptr<alBitmap> piece(in.Byte() & 1 ? image.Cut(&region) : image.Copy(&region));
		// The new origin need not be where the piece was taken from, and may lie far outside the
		// image.
		piece->originx = in.Coordinate();
		piece->originy = in.Coordinate();
		image.SubmitChange(piece.get());
		// An image that saves its changes keeps the submitted piece, so ownership is given up
		// here; otherwise the piece is deleted at the end of the scope.
		if (image.IsSavingChanges())
			piece.release();
		break;
	}
	case 30:
		// The last argument runs from -4 to 4, so zero and negative values are tried too.
		image.SaveChanges(in.Byte() & 1, in.Byte() & 1, in.Small(4));
		break;
	case 31:
		image.Undo();
		break;
	case 32:
		image.ClearCache();
		break;
	case 33:
		image.PaintBitmap(in.Coordinate(), in.Coordinate(), &other);
		image.PaintBitmap(in.Coordinate(), in.Coordinate(), in.Byte(), &other);
		break;
	case 34:
		image.PaintBitmap(in.Coordinate(), in.Coordinate(), &other,
		                  BRect(in.Float(), in.Float(), in.Float(), in.Float()));
		image.PaintBitmap(in.Coordinate(), in.Coordinate(), in.Byte(), &other,
		                  BRect(in.Float(), in.Float(), in.Float(), in.Float()));
		break;
	case 35:
		image.TileWithBitmap(in.Coordinate(), in.Coordinate(), &other, in.Byte());
		break;
	case 36:
		image.PaintBitmap(in.Coordinate(), in.Coordinate(), &platform);
		image.PaintBitmap(in.Coordinate(), in.Coordinate(), in.Byte(), &platform);
		break;
	case 37:
		image.PaintBitmap(in.Coordinate(), in.Coordinate(), &platform,
		                  BRect(in.Float(), in.Float(), in.Float(), in.Float()));
		image.PaintBitmap(in.Coordinate(), in.Coordinate(), in.Byte(), &platform,
		                  BRect(in.Float(), in.Float(), in.Float(), in.Float()));
		break;
	case 38:
		image.TileWithBitmap(in.Coordinate(), in.Coordinate(), &platform, in.Byte());
		break;
	case 39:
		delete image.GetBBitmap();
		break;
	case 40: {
		BRect segment = SmallRect(in);
		segment.OffsetBy(in.Float(), in.Float());
		delete image.GetBBitmap(segment);
		break;
	}
	case 41: {
		int width = in.Small(40);
		int height = in.Small(40);
		// Both sides are tested because two negative ones would multiply to a positive size. 10 by
		// 5 gives 200 bytes; a side of zero or less gives an empty array, though the sides are
		// passed on unchanged.
		size_t bytes = width > 0 && height > 0 ? size_t(width) * size_t(height) * 4 : 0;
		// The image takes over the array, which is not deleted here. The parentheses zero it, so
		// no uninitialised bytes are read later.
		image.SetBits(new unsigned char[bytes](), width, height);
		break;
	}
	case 42: {
		// A round trip through the platform's bitmap and back. Declared first, made is destroyed
		// after the bitmap built from it.
		std::unique_ptr<BBitmap> made(image.GetBBitmap());
		alBitmap back(made.get());
		other.PaintBitmap(in.Coordinate(), in.Coordinate(), &back);
		break;
	}
	case 43:
		// Gives the painting source other sizes than the 1 to 8 it starts with.
		other.Rotate(in.Float());
		KeepSmall(other);
		break;
	}
}

} // namespace

// The leading bytes set up three new bitmaps for each run, and the remaining ones drive the
// operations on them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	Input in(data, size);
	// Sides of 0 to 32, so an empty image is among the starting points; the other bitmap has at
	// least one pixel.
	alBitmap image(in.Byte() % 33, in.Byte() % 33);
	image.ClearBitmap(uint32_t(in.Int32()));
	alBitmap other(1 + in.Byte() % 8, 1 + in.Byte() % 8);
	other.ClearBitmap(uint32_t(in.Int32()));
	BBitmap platform(BRect(0, 0, in.Byte() % 8, in.Byte() % 8), B_RGB32);
	// Bits is null when the bitmap could not be set up, and there is then nothing to fill.
	if (platform.Bits() != nullptr)
		std::memset(platform.Bits(), in.Byte(), size_t(platform.BitsLength()));
	// Each operation uses up at least one byte, so the loop ends with the input; the cap of 200
	// bounds the time a long input takes.
	for (int operations = 0; operations < 200 && !in.Empty(); operations++)
		RunOne(image, other, platform, in);
	return 0;
}
