#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <Font.h>

// One rendered glyph: grey coverage 0…255, placed relative to the pen on the baseline.
struct FontGlyph {
	int32 advance = 0; // whole pixels
	int32 left = 0;    // from the pen to the first column
	int32 top = 0;     // from the baseline up to the first row
	int32 width = 0;
	int32 rows = 0;
	std::unique_ptr<uint8[]> coverage; // rows × width bytes
};

// A font file at one size with the glyphs rendered so far. Any thread may ask for glyphs: a glyph
// once made never changes or moves, so the common case reads it without taking a lock.
class FontStrike {
public:
	FontStrike(const std::string& file, int32 faceIndex, float size);
	~FontStrike();
	FontStrike(const FontStrike&) = delete;
	FontStrike& operator=(const FontStrike&) = delete;

	bool IsUsable() const { return fFace != nullptr; }
	const FontGlyph* Glyph(uint32 codePoint) const;
	void GetHeight(font_height* height) const;
	// No glyph reaches more than this many rows above the baseline, or below it.
	int32 MostRowsAbove() const { return fMostRowsAbove; }
	int32 MostRowsBelow() const { return fMostRowsBelow; }
	// Width of the text in whole pixels, without escapement deltas.
	int32 Width(const char* text, const char* end) const;

private:
	const FontGlyph* Render(uint32 codePoint) const;
	void CropToBounds(FontGlyph& glyph) const;

	void* fFace = nullptr; // FT_Face, kept opaque so that users need no FreeType headers
	font_height fHeight = {0, 0, 0};
	int32 fMostRowsAbove = 0;
	int32 fMostRowsBelow = 0;
	mutable std::mutex fRenderLock; // FreeType faces are not safe for concurrent use
	mutable std::array<std::atomic<const FontGlyph*>, 256> fLatin = {};
	mutable std::unordered_map<uint32, const FontGlyph*> fOthers;
	mutable std::vector<std::unique_ptr<FontGlyph>> fGlyphs;
};
