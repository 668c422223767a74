/*
 * Finds a font file through fontconfig, opens it with FreeType and renders a line of text into a
 * coverage mask. Find returns an object only when both the family match and the loading succeed,
 * and that object then owns the FreeType library and face until it is destroyed. Render lays the
 * glyphs along a pen position, merges them into one mask and crops that to its ink. Each call sets
 * the size on the shared face, so calls on one font must not run at the same time.
 */
#include "GlyphFont.h"

#include <algorithm>
#include <climits>

#include <fontconfig/fontconfig.h>

namespace {

// A rendered glyph and where its top-left pixel lies relative to the pen's start on the baseline.
struct PlacedGlyph {
	int left;
	// Rows grow downwards, so a glyph that rises above the baseline has a negative top.
	int top;
	int width;
	int height;
	std::vector<std::uint8_t> coverage;
};

TextMask CropToInk(const TextMask& mask)
{
	// The bounds start inside out, so the first inked pixel sets all four. If there is none, right
	// stays at -1 and the result is an empty 0 × 0 mask.
	int left = mask.width, right = -1, top = mask.height, bottom = -1;
	for (int y = 0; y < mask.height; y++) {
		for (int x = 0; x < mask.width; x++) {
			if (mask.coverage[static_cast<size_t>(y) * mask.width + x] == 0)
				continue;
			left = std::min(left, x);
			right = std::max(right, x);
			top = std::min(top, y);
			bottom = std::max(bottom, y);
		}
	}
	TextMask cropped;
	if (right < 0)
		return cropped;
	cropped.width = right - left + 1;
	cropped.height = bottom - top + 1;
	cropped.coverage.resize(static_cast<size_t>(cropped.width) * cropped.height);
	for (int y = 0; y < cropped.height; y++) {
		for (int x = 0; x < cropped.width; x++) {
			cropped.coverage[static_cast<size_t>(y) * cropped.width + x] =
			    mask.coverage[static_cast<size_t>(y + top) * mask.width + x + left];
		}
	}
	return cropped;
}

std::string MatchFontFile(const std::string& pattern, const std::string& wantedFamily,
                          std::string& error)
{
	// A configuration of its own, separate from fontconfig's current one, which is why it is
	// destroyed at the end.
	FcConfig* config = FcInitLoadConfigAndFonts();
	if (config == nullptr) {
		error = "fontconfig could not be initialised";
		return {};
	}
	std::string file;
	FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
	// Both substitutions must come before the match: they apply the configured rules and fill in
	// what the pattern leaves open.
	FcConfigSubstitute(config, query, FcMatchPattern);
	FcDefaultSubstitute(query);
	FcResult result = FcResultNoMatch;
	FcPattern* match = FcFontMatch(config, query, &result);
	FcChar8* family = nullptr;
	FcChar8* path = nullptr;
	if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
	    FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
		// Fontconfig offers its closest font when the wanted one is not installed, so a match
		// alone proves nothing and the family name has to be compared.
		if (wantedFamily == reinterpret_cast<const char*>(family))
			file = reinterpret_cast<const char*>(path);
		else
			error = "fontconfig offers \"" + std::string(reinterpret_cast<const char*>(family)) +
			        "\" for \"" + pattern + "\"; install fonts-dejavu-core";
	} else {
		error = "fontconfig finds no font for \"" + pattern + "\"; install fonts-dejavu-core";
	}
	// The family and path strings belong to the match. They have been copied into std::string by
	// now, so it can be released.
	if (match != nullptr)
		FcPatternDestroy(match);
	FcPatternDestroy(query);
	FcConfigDestroy(config);
	return file;
}

} // namespace

std::unique_ptr<GlyphFont> GlyphFont::Find(const std::string& pattern,
                                           const std::string& wantedFamily, std::string& error)
{
	std::string file = MatchFontFile(pattern, wantedFamily, error);
	if (file.empty())
		return nullptr;
	FT_Library library = nullptr;
	if (FT_Init_FreeType(&library) != 0) {
		error = "FreeType could not be initialised";
		return nullptr;
	}
	FT_Face face = nullptr;
	if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
		// No GlyphFont owns the library yet, so it has to be released by hand on this path.
		FT_Done_FreeType(library);
		error = "FreeType cannot read the font " + file;
		return nullptr;
	}
	return std::unique_ptr<GlyphFont>(new GlyphFont(library, face, file));
}

GlyphFont::GlyphFont(FT_Library library, FT_Face face, std::string file)
    : library_(library), face_(face), file_(std::move(file))
{
}

GlyphFont::~GlyphFont()
{
	// The face belongs to the library and must go first.
	FT_Done_Face(face_);
	FT_Done_FreeType(library_);
}

TextMask GlyphFont::Render(const std::string& text, int pixelSize, std::string& error) const
{
	// A width of 0 tells FreeType to use the height for both directions.
	if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
		error = "FreeType cannot set the size " + std::to_string(pixelSize);
		return {};
	}
	std::vector<PlacedGlyph> glyphs;
	int penX = 0;
	FT_UInt previous = 0;
	// Each byte is looked up as a character code of its own, so a multi-byte UTF-8 sequence counts
	// as several characters.
	for (unsigned char character : text) {
		FT_UInt index = FT_Get_Char_Index(face_, character);
		// Index 0 stands for the start of the text or a glyph the font lacks; neither has a pair
		// to kern.
		if (previous != 0 && FT_HAS_KERNING(face_)) {
			FT_Vector kerning{};
			FT_Get_Kerning(face_, previous, index, FT_KERNING_DEFAULT, &kerning);
			// FreeType counts in 1/64 pixel here: a kerning of -128 moves the pen back by 2
			// pixels.
			penX += static_cast<int>(kerning.x >> 6);
		}
		if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER) != 0 ||
		    face_->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
			error = std::string("FreeType cannot render the glyph for '") + char(character) + "'";
			return {};
		}
		// The next load overwrites the face's glyph slot, so the pixels are copied out now. Rows
		// are copied singly because the pitch can differ from the width.
		const FT_Bitmap& bitmap = face_->glyph->bitmap;
		PlacedGlyph glyph{penX + face_->glyph->bitmap_left,
		                  -face_->glyph->bitmap_top,
		                  static_cast<int>(bitmap.width),
		                  static_cast<int>(bitmap.rows),
		                  {}};
		for (unsigned row = 0; row < bitmap.rows; row++) {
			const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
			glyph.coverage.insert(glyph.coverage.end(), line, line + bitmap.width);
		}
		glyphs.push_back(std::move(glyph));
		penX += static_cast<int>(face_->glyph->advance.x >> 6);
		previous = index;
	}
	// Right and bottom are exclusive: a glyph at left 1 with width 7 ends at 8.
	int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
	for (const PlacedGlyph& glyph : glyphs) {
		left = std::min(left, glyph.left);
		top = std::min(top, glyph.top);
		right = std::max(right, glyph.left + glyph.width);
		bottom = std::max(bottom, glyph.top + glyph.height);
	}
	TextMask mask;
	// Text without ink, such as a lone space, gives an empty mask and no error.
	if (glyphs.empty() || right <= left || bottom <= top)
		return mask;
	mask.width = right - left;
	mask.height = bottom - top;
	mask.coverage.assign(static_cast<size_t>(mask.width) * mask.height, 0);
	for (const PlacedGlyph& glyph : glyphs) {
		for (int y = 0; y < glyph.height; y++) {
			for (int x = 0; x < glyph.width; x++) {
				std::uint8_t& target =
				    mask.coverage[static_cast<size_t>(glyph.top - top + y) * mask.width +
				                  glyph.left - left + x];
				// Neighbouring glyphs can overlap. Taking the stronger coverage keeps the value
				// within a byte, where a sum could wrap around.
				target = std::max(target, glyph.coverage[static_cast<size_t>(y) * glyph.width + x]);
			}
		}
	}
	return CropToInk(mask);
}
