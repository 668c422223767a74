/*
 * Describes a font by family, style and size, and measures text through the FontStrike that fits
 * them. The strike is looked up on first use and cached in fStrike, so a method that changes one
 * of the three must also clear or replace the cache, or text would be measured with the old font.
 * The strikes belong to FontLibrary, so copying a font copies only the pointer.
 */
#include "Font.h"

#include <cmath>
#include <cstring>

#include "FontLibrary.h"
#include "FontStrike.h"
#include "FontUtf8.h"

namespace {

// Constant initialisation makes these ready before the constructors of other files' globals run,
// which may already copy the plain font.
constinit BFont sPlainFont("DejaVu Sans", "Book", 12);
constinit BFont sBoldFont("DejaVu Sans", "Bold", 12);
constinit BFont sFixedFont("DejaVu Sans Mono", "Book", 12);

} // namespace

const BFont* be_plain_font = &sPlainFont;
const BFont* be_bold_font = &sBoldFont;
const BFont* be_fixed_font = &sFixedFont;

BFont::BFont() : BFont(sPlainFont) {}

// An atomic has no copy constructor, so the members are copied by hand.
BFont::BFont(const BFont& font) : fSize(font.fSize), fStrike(font.fStrike.load())
{
	std::memcpy(fFamily, font.fFamily, sizeof(fFamily));
	std::memcpy(fStyle, font.fStyle, sizeof(fStyle));
}

BFont::BFont(const BFont* font) : BFont(font != nullptr ? *font : sPlainFont) {}

BFont& BFont::operator=(const BFont& font)
{
	if (this != &font) {
		std::memcpy(fFamily, font.fFamily, sizeof(fFamily));
		std::memcpy(fStyle, font.fStyle, sizeof(fStyle));
		fSize = font.fSize;
		fStrike.store(font.fStrike.load());
	}
	return *this;
}

bool BFont::operator==(const BFont& font) const
{
	// The cached strike is left out, as it may be unset in one of two equal fonts.
	return std::strcmp(fFamily, font.fFamily) == 0 && std::strcmp(fStyle, font.fStyle) == 0 &&
	       fSize == font.fSize;
}

status_t BFont::SetFamilyAndStyle(const font_family family, const font_style style)
{
	if (family == nullptr || !FontLibrary::Default().HasFamily(family))
		return B_NAME_NOT_FOUND;
	CopyName(fFamily, family);
	CopyName(fStyle, style != nullptr ? style : "");
	fStrike.store(nullptr);
	return B_OK;
}

void BFont::GetFamilyAndStyle(font_family* family, font_style* style) const
{
	if (family != nullptr)
		std::memcpy(*family, fFamily, sizeof(fFamily));
	if (style != nullptr)
		std::memcpy(*style, fStyle, sizeof(fStyle));
}

void BFont::SetSize(float size)
{
	// NaN needs its own test, because NaN <= 0 is false.
	if (std::isnan(size) || size <= 0)
		return;
	size = min_c(size, kMaximumSize);
	if (size == fSize)
		return;
	fSize = size;
	fStrike.store(nullptr);
}

void BFont::SetPropertiesFrom(const BFont& font, uint32 mask)
{
	if (mask & B_FONT_FAMILY_AND_STYLE) {
		std::memcpy(fFamily, font.fFamily, sizeof(fFamily));
		std::memcpy(fStyle, font.fStyle, sizeof(fStyle));
		fStrike.store(nullptr);
	}
	if (mask & B_FONT_SIZE) {
		fSize = font.fSize;
		fStrike.store(nullptr);
	}
	// With both properties taken, the other font's strike fits this one too and saves a look-up.
	// With only one taken, the cache stays empty.
	if ((mask & (B_FONT_FAMILY_AND_STYLE | B_FONT_SIZE)) == (B_FONT_FAMILY_AND_STYLE | B_FONT_SIZE))
		fStrike.store(font.fStrike.load());
}

const FontStrike* BFont::Strike() const
{
	const FontStrike* strike = fStrike.load(std::memory_order_acquire);
	if (strike == nullptr) {
		strike = FontLibrary::Default().StrikeFor(fFamily, fStyle, fSize);
		// Two threads may both get here, but the library returns the same strike for the same
		// request, so either store will do. A null result is not remembered, and the next call
		// asks again.
		fStrike.store(strike, std::memory_order_release);
	}
	return strike;
}

float BFont::StringWidth(const char* text) const
{
	return StringWidth(text, INT32_MAX);
}

float BFont::StringWidth(const char* text, int32 length) const
{
	if (text == nullptr || length <= 0)
		return 0;
	const FontStrike* strike = Strike();
	if (strike == nullptr)
		return 0;
	return static_cast<float>(strike->Width(text, font_utf8::EndOf(text, length)));
}

void BFont::GetHeight(font_height* height) const
{
	if (height == nullptr)
		return;
	*height = font_height{0, 0, 0};
	if (const FontStrike* strike = Strike())
		strike->GetHeight(height);
}
