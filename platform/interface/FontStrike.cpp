/*
 * Renders the glyphs of one font file at one size and keeps them for measuring and drawing. Glyph
 * first tries the lock-free table for low code points, then falls back to Render, which looks
 * again under fRenderLock and rasterises what is still not there. The lock also guards the
 * FreeType face, whose single glyph slot is overwritten by each load. Finished glyphs are not
 * changed or removed while the strike lives, so callers may keep the pointers.
 */
#include "FontStrike.h"

#include <cmath>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "FontLibrary.h"
#include "FontUtf8.h"

namespace {

FT_Face FaceOf(void* face)
{
	return static_cast<FT_Face>(face);
}

float Pixels(FT_Pos value)
{
	// FreeType measures in 64ths of a pixel: 736 is 11.5.
	return static_cast<float>(value) / 64.0f;
}

} // namespace

// Called with the library's lock held: FreeType makes faces one at a time per library.
FontStrike::FontStrike(const std::string& file, int32 faceIndex, float size)
{
	FontLibrary& library = FontLibrary::Default();
	FT_Library freeType = static_cast<FT_Library>(library.FreeTypeLibrary());
	if (freeType == nullptr || file.empty())
		return;
	FT_Face face = nullptr;
	if (FT_New_Face(freeType, file.c_str(), faceIndex, &face) != 0)
		return;
	FT_F26Dot6 size64 = static_cast<FT_F26Dot6>(std::lround(size * 64));
	// At 72 dots per inch a point is a pixel; a width of 0 means the same as the height.
	if (FT_Set_Char_Size(face, 0, size64, 72, 72) != 0) {
		FT_Done_Face(face);
		return;
	}
	// Set only once the size is accepted; Glyph and Width take a null face to mean that nothing
	// can be drawn.
	fFace = face;
	const FT_Size_Metrics& metrics = face->size->metrics;
	fHeight.ascent = Pixels(metrics.ascender);
	// FreeType gives the descender as negative below the baseline; fHeight keeps it positive.
	fHeight.descent = Pixels(-metrics.descender);
	fHeight.leading = max_c(0.0f, Pixels(metrics.height) - fHeight.ascent - fHeight.descent);
	// The font's bounding box, with a pixel to spare for hinting and anti-aliasing.
	FT_Pos above = FT_MulFix(face->bbox.yMax, metrics.y_scale);
	FT_Pos below = FT_MulFix(-face->bbox.yMin, metrics.y_scale);
	// Rounds up to whole rows: 700 gives (700 + 63) / 64 = 11, plus 2 is 13.
	fMostRowsAbove = static_cast<int32>((max_c(above, FT_Pos(metrics.ascender)) + 63) / 64) + 2;
	fMostRowsBelow = static_cast<int32>((max_c(below, FT_Pos(-metrics.descender)) + 63) / 64) + 2;
}

FontStrike::~FontStrike()
{
	// Only the library destroys strikes, holding its lock, as FreeType wants.
	if (fFace != nullptr)
		FT_Done_Face(FaceOf(fFace));
}

void FontStrike::GetHeight(font_height* height) const
{
	if (height != nullptr)
		*height = fHeight;
}

const FontGlyph* FontStrike::Glyph(uint32 codePoint) const
{
	if (fFace == nullptr)
		return nullptr;
	if (codePoint < fLatin.size()) {
		// Acquire pairs with the release store in Render, so a pointer seen here leads to a
		// completely filled glyph.
		const FontGlyph* glyph = fLatin[codePoint].load(std::memory_order_acquire);
		if (glyph != nullptr)
			return glyph;
	}
	return Render(codePoint);
}

const FontGlyph* FontStrike::Render(uint32 codePoint) const
{
	std::lock_guard<std::mutex> lock(fRenderLock);
	if (codePoint < fLatin.size()) {
		// Another thread may have made the glyph while this one waited. Relaxed is enough, as the
		// mutex already orders the two.
		if (const FontGlyph* glyph = fLatin[codePoint].load(std::memory_order_relaxed))
			return glyph;
	} else if (auto found = fOthers.find(codePoint); found != fOthers.end()) {
		return found->second;
	}
	auto glyph = std::make_unique<FontGlyph>();
	FT_Face face = FaceOf(fFace);
	// A character the font lacks becomes its "missing" glyph (index 0), which still advances.
	FT_UInt index = FT_Get_Char_Index(face, codePoint);
	if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) == 0 &&
	    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
		FT_GlyphSlot slot = face->glyph;
		const FT_Bitmap& bitmap = slot->bitmap;
		// Rounds to the nearest pixel: 469 gives 501 >> 6 = 7, and 480 gives 512 >> 6 = 8.
		glyph->advance = static_cast<int32>((slot->advance.x + 32) >> 6);
		glyph->left = slot->bitmap_left;
		glyph->top = slot->bitmap_top;
		if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.width > 0 && bitmap.rows > 0) {
			glyph->width = static_cast<int32>(bitmap.width);
			glyph->rows = static_cast<int32>(bitmap.rows);
			glyph->coverage = std::make_unique<uint8[]>(size_t(glyph->width) * glyph->rows);
			for (int32 row = 0; row < glyph->rows; row++) {
				// FreeType's rows may be padded to pitch bytes; the copy is packed to width bytes
				// a row.
				std::memcpy(glyph->coverage.get() + size_t(row) * glyph->width,
				            bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch,
				            glyph->width);
			}
		}
	}
	// Must precede publishing, since other threads read a stored glyph without the lock.
	CropToBounds(*glyph);
	const FontGlyph* made = glyph.get();
	// fGlyphs owns the glyph and the tables only point to it. One that failed to load is kept too,
	// so it is not tried again.
	fGlyphs.push_back(std::move(glyph));
	if (codePoint < fLatin.size())
		fLatin[codePoint].store(made, std::memory_order_release);
	else
		fOthers.emplace(codePoint, made);
	return made;
}

// A glyph outside the font's own box (a broken font) loses what sticks out, so that callers may
// trust MostRowsAbove() and MostRowsBelow().
void FontStrike::CropToBounds(FontGlyph& glyph) const
{
	if (glyph.top > fMostRowsAbove) {
		// With top 20, a limit of 15 and 12 rows, the first 5 rows go and 7 move up.
		int32 skip = min_c(glyph.top - fMostRowsAbove, glyph.rows);
		if (glyph.coverage) {
			std::memmove(glyph.coverage.get(), glyph.coverage.get() + size_t(skip) * glyph.width,
			             size_t(glyph.rows - skip) * glyph.width);
		}
		glyph.rows -= skip;
		glyph.top = fMostRowsAbove;
	}
	// rows - top is the depth below the baseline: 10 rows with top 3 reach 7 down, and a limit of
	// 4 leaves 7 rows.
	if (glyph.rows - glyph.top > fMostRowsBelow)
		glyph.rows = max_c(0, glyph.top + fMostRowsBelow);
}

int32 FontStrike::Width(const char* text, const char* end) const
{
	if (fFace == nullptr)
		return 0;
	int32 width = 0;
	while (text < end) {
		if (const FontGlyph* glyph = Glyph(font_utf8::Next(text, end)))
			width += glyph->advance;
	}
	return width;
}
