#pragma once

#include <atomic>

#include <SupportDefs.h>

// The system fonts, found through fontconfig and drawn with FreeType:
//   be_plain_font  "DejaVu Sans" "Book", 12
//   be_bold_font   "DejaVu Sans" "Bold", 12
//   be_fixed_font  "DejaVu Sans Mono" "Book", 12
// A size is in pixels (the screen is taken as 72 dots per inch, so points and pixels agree).

typedef char font_family[64];
typedef char font_style[64];

enum : uint32 {
	B_FONT_FAMILY_AND_STYLE = 0x00000001,
	B_FONT_SIZE = 0x00000002,
	B_FONT_SHEAR = 0x00000004,
	B_FONT_ROTATION = 0x00000008,
	B_FONT_SPACING = 0x00000010,
	B_FONT_ENCODING = 0x00000020,
	B_FONT_FACE = 0x00000040,
	B_FONT_FLAGS = 0x00000080,
	B_FONT_ALL = 0x000000ff,
};

struct font_height {
	float ascent;
	float descent;
	float leading;
};

// Extra advance, in pixels, after each character that is not a space and after each space.
struct escapement_delta {
	float nonspace;
	float space;
};

class FontStrike;

class BFont {
public:
	BFont(); // the plain font
	BFont(const BFont& font);
	BFont(const BFont* font);
	constexpr BFont(const char* family, const char* style, float size) : fSize(size)
	{
		CopyName(fFamily, family);
		CopyName(fStyle, style);
	}
	BFont& operator=(const BFont& font);
	bool operator==(const BFont& font) const;
	bool operator!=(const BFont& font) const { return !(*this == font); }

	// B_NAME_NOT_FOUND, and the font unchanged, when no installed font has that family.
	status_t SetFamilyAndStyle(const font_family family, const font_style style);
	void GetFamilyAndStyle(font_family* family, font_style* style) const;
	// Sizes that are not a number or not above 0 are ignored; sizes above kMaximumSize are held
	// at it.
	void SetSize(float size);
	float Size() const { return fSize; }

	// Takes the properties that `mask` names (B_FONT_FAMILY_AND_STYLE, B_FONT_SIZE) from `font`.
	void SetPropertiesFrom(const BFont& font, uint32 mask);

	// Widths in pixels of UTF-8 text; `length` counts bytes, and a NUL ends the text earlier.
	float StringWidth(const char* text) const;
	float StringWidth(const char* text, int32 length) const;
	void GetHeight(font_height* height) const;

	// The glyphs at this family, style and size: null when no font file could be loaded.
	const FontStrike* Strike() const;

	static constexpr float kMaximumSize = 1000;

private:
	static constexpr void CopyName(char* to, const char* from)
	{
		int i = 0;
		for (; from != nullptr && from[i] != '\0' && i < 63; i++)
			to[i] = from[i];
		for (; i < 64; i++)
			to[i] = '\0';
	}

	font_family fFamily = {};
	font_style fStyle = {};
	float fSize = 12;
	// Found on first use and kept, since finding it means a look-up under a lock.
	mutable std::atomic<const FontStrike*> fStrike = nullptr;
};

extern const BFont* be_plain_font;
extern const BFont* be_bold_font;
extern const BFont* be_fixed_font;
