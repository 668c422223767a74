#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

// Coverage of rendered text, cut tightly around its ink so that callers can centre what is seen.
struct TextMask {
	int width = 0;
	int height = 0;
	std::vector<std::uint8_t> coverage; // row by row, 0 (no ink) … 255 (full ink)
};

// One font face found through fontconfig and rendered by FreeType.
class GlyphFont {
public:
	// Finds the font that fontconfig gives for the pattern (for example "DejaVu Sans:bold") and
	// insists that its family is the one asked for, so that every build draws the same letters.
	static std::unique_ptr<GlyphFont> Find(const std::string& pattern,
	                                       const std::string& wantedFamily, std::string& error);

	~GlyphFont();
	GlyphFont(const GlyphFont&) = delete;
	GlyphFont& operator=(const GlyphFont&) = delete;

	const std::string& File() const { return file_; }
	TextMask Render(const std::string& text, int pixelSize, std::string& error) const;

private:
	GlyphFont(FT_Library library, FT_Face face, std::string file);

	FT_Library library_;
	FT_Face face_;
	std::string file_;
};
