#pragma once

// alBitmap's parts: alBitmap.cpp holds the pixels, colours, alpha, anti-aliasing and clearing;
// alBitmapShapes.cpp lines, rectangles, triangles, circles and ellipses; alBitmapPolygons.cpp
// point lists, polylines, fills and curves; alBitmapCompositing.cpp painting other images and
// platform bitmaps in, tiling, and platform bitmaps made from the image; alBitmapRegions.cpp
// copying and cutting a region; alBitmapTransforms.cpp turning, scaling, cropping and the change
// history; alBitmapFile.cpp the file form.

#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>

class BBitmap;
class BFile;
class BList;
class BRegion;
struct entry_ref;

// Colour codes for SetColor(unsigned int): a colour in the low byte, a transparency level in the
// second byte, added together (RED + GLASS).
constexpr unsigned int WHITE = 1;
constexpr unsigned int BRIGHT_GREY = 2;
constexpr unsigned int GREY = 3;
constexpr unsigned int DARK_GREY = 4;
constexpr unsigned int BLACK = 5;
constexpr unsigned int BRIGHT_BLUE = 6;
constexpr unsigned int BLUE = 7;
constexpr unsigned int DARK_BLUE = 8;
constexpr unsigned int BRIGHT_RED = 9;
constexpr unsigned int RED = 10;
constexpr unsigned int DARK_RED = 11;
constexpr unsigned int BRIGHT_GREEN = 12;
constexpr unsigned int GREEN = 13;
constexpr unsigned int DARK_GREEN = 14;
constexpr unsigned int BRIGHT_YELLOW = 15;
constexpr unsigned int YELLOW = 16;
constexpr unsigned int DARK_YELLOW = 17;
constexpr unsigned int BRIGHT_CYAN = 18;
constexpr unsigned int CYAN = 19;
constexpr unsigned int DARK_CYAN = 20;
constexpr unsigned int BRIGHT_MAGENTA = 21;
constexpr unsigned int MAGENTA = 22;
constexpr unsigned int DARK_MAGENTA = 23;
constexpr unsigned int BRIGHT_PINK = 24;
constexpr unsigned int PINK = 25;
constexpr unsigned int DARK_PINK = 26;
constexpr unsigned int BRIGHT_BROWN = 27;
constexpr unsigned int BROWN = 28;
constexpr unsigned int DARK_BROWN = 29;
constexpr unsigned int BRIGHT_VIOLETE = 30;
constexpr unsigned int VIOLETE = 31;
constexpr unsigned int DARK_VIOLETE = 32;
constexpr unsigned int BRIGHT_ORANGE = 33;
constexpr unsigned int ORANGE = 34;
constexpr unsigned int DARK_ORANGE = 35;

constexpr unsigned int TRANSPARENT = 0x100;
constexpr unsigned int GLASS = 0x300;
constexpr unsigned int HALFTONE = 0x500;
constexpr unsigned int HARDTOSEE = 0x700;
constexpr unsigned int OPAQUE = 0x900;

// A 32-bit software image: pixels of 4 bytes (blue, green, red, alpha), rows following each other
// without padding, with a current colour, alpha blending, an optional anti-aliasing spread,
// drawing primitives, transforms and an undo history. Every primitive ends in the virtual pixel
// operations, so a derived class that overrides one changes all drawing. Not thread-safe.
class alBitmap {
public:
	alBitmap(int width, int height);
	alBitmap(BBitmap* source);
	alBitmap(const char* filename);
	alBitmap(BFile Datei);
	alBitmap(const alBitmap&) = delete;
	alBitmap& operator=(const alBitmap&) = delete;

	// B_OK, or why the file constructors could not read the image (it is then 1 × 1 and
	// transparent): the file's or its node's error, or B_BAD_DATA for a missing or unbelievable
	// size.
	status_t InitCheck() const;

	// The virtual operations keep this declaration order: it is the order of the table that
	// derived classes override.
	virtual ~alBitmap();
	virtual void WriteToFile(entry_ref* path, const char* filename);
	virtual unsigned int Unify(unsigned char red, unsigned char green, unsigned char blue,
	                           unsigned char alpha);
	virtual void CopyPixel(int x, int y, unsigned char red, unsigned char green, unsigned char blue,
	                       unsigned char alpha);
	virtual void CopyPixel(int x, int y, unsigned int data);
	virtual void CopyPixel(int x, int y);
	virtual void SetPixel(int x, int y, unsigned char red, unsigned char green, unsigned char blue,
	                      unsigned char alpha);
	virtual void SetPixel(int x, int y);
	virtual void GetPixel(int x, int y, unsigned char* red, unsigned char* green,
	                      unsigned char* blue, unsigned char* alpha);
	virtual unsigned int GetPixel(int x, int y);
	virtual void GetAlpha(int x, int y, unsigned char* alpha);
	virtual void CopyAlpha(int x, int y, unsigned char alpha);
	virtual void SetAlpha(int x, int y, unsigned char alpha);
	virtual bool IsAntiAliasing();
	virtual void SetAntiAliasing(bool alias);
	virtual int GetWidth();
	virtual int GetHeight();
	virtual void* Bits();
	// Takes RGB32Data (an array allocation) as the pixels and releases the old ones. Handed its
	// own memory it only reshapes, and keeps its size when the new one needs more pixels.
	virtual void SetBits(void* RGB32Data, int width, int height);
	virtual void PaintBitmap(int x, int y, alBitmap* source);
	virtual void PaintBitmap(int x, int y, unsigned char alph, alBitmap* source);
	virtual void PaintBitmap(int x, int y, alBitmap* source, BRect constrain);
	virtual void PaintBitmap(int x, int y, unsigned char alph, alBitmap* source, BRect constrain);
	virtual void TileWithBitmap(int x, int y, alBitmap* source, unsigned char alph);
	virtual void PaintBitmap(int x, int y, BBitmap* source);
	virtual void PaintBitmap(int x, int y, unsigned char alph, BBitmap* source);
	virtual void PaintBitmap(int x, int y, BBitmap* source, BRect constrain);
	virtual void PaintBitmap(int x, int y, unsigned char alph, BBitmap* source, BRect constrain);
	virtual void TileWithBitmap(int x, int y, BBitmap* source, unsigned char alph);
	// A new B_RGB32 bitmap of the whole image, bounds (0, 0, W - 1, H - 1); the caller owns it.
	virtual BBitmap* GetBBitmap();
	virtual BBitmap* GetBBitmap(BRect segment);
	virtual void HLine(int x1, int y, int x2);
	virtual void TranslatePoly(BPoint** Points, int numPoint, float byX, float byY);
	virtual void RotatePoly(BPoint** Points, int numPoint, float angle, float x, float y);
	virtual void ScalePoly(BPoint** Points, int numPoint, float scale);
	virtual void ScalePoly(BPoint** Points, int numPoint, float x, float y, float scale);
	virtual BRect* GetPolyLimits(BPoint** Points, int numPoints);
	virtual void Line(int x1, int y1, int x2, int y2);
	virtual void Line(BPoint A, BPoint B);
	virtual void Rectangle(int x1, int y1, int x2, int y2, bool fill);
	virtual void Rectangle(BPoint A, BPoint B, bool fill);
	virtual void SRectangle(int x1, int y1, int width, int height, float angle, bool fill);
	virtual void Triangle(BPoint A, BPoint B, BPoint C, bool fill);
	virtual void FillSimplePoly(BPoint** PunkteListe, int numPoints);
	virtual void FillComplexPoly(BPoint** Points, int numPoints);
	virtual void Polygon(BPoint** Points, int numPoints, bool closed);
	virtual void Spline(int x1, int y1, int x2, int y2, int chx1, int chy1, int chx2, int chy2,
	                    int steps, bool drawhandles);
	virtual void Spline(BPoint** Points, int numPoints, int steps);
	virtual void Circle(int x, int y, int r, bool fill);
	virtual void Ellipse(int x, int y, int rx, int ry, float angle, bool fill, int quality);
	virtual void ClearBitmap();
	virtual void ClearBitmap(unsigned int dat);
	virtual void ClearBitmap(unsigned char red, unsigned char green, unsigned char blue,
	                         unsigned char alpha);
	virtual void MakeBitmapAlpha(unsigned int alpha);
	virtual void Rotate(float angle);
	virtual void Resize(BRect newsize);
	virtual void Truncate(BRect newsize);
	virtual alBitmap* Copy(BRegion* tobecopied);
	virtual alBitmap* Cut(BRegion* tobecopied);

	void SaveChanges(bool save, bool clear_cache, int max_changes_cacheable);
	bool IsSavingChanges();
	void ClearCache();
	void Undo();
	void SubmitChange(alBitmap* savedRegion);

	void SetColor(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha);
	void SetColor(unsigned int color_code);
	void GetColor(unsigned char* red, unsigned char* green, unsigned char* blue,
	              unsigned char* alpha);

	int32 BitmapWidth;
	int32 BitmapHeight;
	unsigned char* BitmapData;
	unsigned char color_red;
	unsigned char color_green;
	unsigned char color_blue;
	unsigned char color_alpha;
	uint32 color_data;
	int32 originx;
	int32 originy;
	bool Aliasing;
	bool save_changes;
	int32 max_saveable_changes;
	BList* saved_changes;

private:
	status_t fReadStatus = B_OK;

	void InitEmpty();
	void Allocate(int64 width, int64 height);
	void ReadFrom(BFile& file);
	unsigned char* PixelAt(int x, int y);
	void Blend(int x, int y, int red, int green, int blue, int alpha);
	void Spread(int x, int y, int weightDivisor);
	void RunAt(int64 xFrom, int64 y, int64 xTo);
	void LineAt(int64 x1, int64 y1, int64 x2, int64 y2);
	void Bresenham(int x1, int y1, int x2, int y2, bool drawEnd);
	void FillTriangle(BPoint A, BPoint B, BPoint C);
	int64 FirstVisibleRow(int64 start, int64 from);
	int64 LastVisibleRow(int64 start, int64 to);
	void FillEarsOf(BPoint** Points, int numPoints);
	void PaintImage(int x, int y, int alph, alBitmap* source, const BRect* constrain);
	void PaintPlatformBitmap(int x, int y, int alph, BBitmap* source, const BRect* constrain);
	void TakePixelsOf(alBitmap* replacement);
	alBitmap* CopyRegion(BRegion* region, bool cut);
};
