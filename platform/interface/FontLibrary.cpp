/*
 * Finds font files through fontconfig and keeps one strike for each file, face index and size.
 * StrikeFor takes the lock, has Find turn the names into a Location, then has StrikeAt fetch or
 * build the strike; StrikeForFile skips the first step. Find, StrikeAt and ReportMissing touch the
 * shared maps and flag without locking, so their callers must hold fLock. Both maps only grow,
 * which keeps the references and strike pointers handed out valid.
 */
#include "FontLibrary.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "FontStrike.h"

#if defined(__SANITIZE_ADDRESS__)
// fontconfig loses a few bytes while parsing its configuration, and D-Bus (which SDL opens on a
// real display) keeps a buffer to the end, once per process each; nothing of ours is hidden by
// leaving their allocations out of the leak report. Every program that draws text links this file.
extern "C" const char* __lsan_default_suppressions()
{
	return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif

FontLibrary& FontLibrary::Default()
{
	// Never destroyed: window threads may still draw while the process exits.
	static FontLibrary* library = new FontLibrary();
	return *library;
}

FontLibrary::FontLibrary()
{
	FT_Library freeType = nullptr;
	// On failure fFreeType stays null, and strikes then load no face.
	if (FT_Init_FreeType(&freeType) == 0)
		fFreeType = freeType;
	if (!FcInit())
		std::fprintf(stderr, "fonts: fontconfig could not be initialised\n");
}

FontLibrary::~FontLibrary() = default;

void* FontLibrary::FreeTypeLibrary()
{
	return fFreeType;
}

const FontLibrary::Location& FontLibrary::Find(const std::string& family, const std::string& style)
{
	// The newline keeps the two names apart, so that "A" with "BC" and "AB" with "C" get different
	// keys.
	std::string key = family + '\n' + style;
	auto found = fLocations.find(key);
	if (found != fLocations.end())
		return found->second;
	Location location;
	FcPattern* pattern = FcPatternCreate();
	if (pattern != nullptr) {
		FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
		if (!style.empty())
			FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
		// fontconfig needs both substitutions done on the pattern before FcFontMatch.
		FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
		FcDefaultSubstitute(pattern);
		FcResult result = FcResultNoMatch;
		FcPattern* match = FcFontMatch(nullptr, pattern, &result);
		if (match != nullptr) {
			FcChar8* file = nullptr;
			FcChar8* matchedFamily = nullptr;
			int index = 0;
			if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
				location.file = reinterpret_cast<const char*>(file);
			if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
				location.index = index;
			if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
				location.family = reinterpret_cast<const char*>(matchedFamily);
			// The strings read above belong to the match, so they must be copied into the location
			// before this.
			FcPatternDestroy(match);
		}
		FcPatternDestroy(pattern);
	}
	// A failed search is stored as well, with an empty file, and is not repeated.
	return fLocations.emplace(key, location).first->second;
}

bool FontLibrary::HasFamily(const char* family)
{
	if (family == nullptr || family[0] == '\0')
		return false;
	std::lock_guard<std::mutex> lock(fLock);
	const Location& location = Find(family, "");
	// fontconfig may answer with another family, so the one it found is compared with the one
	// asked for, ignoring case.
	return !location.file.empty() && strcasecmp(location.family.c_str(), family) == 0;
}

const FontStrike* FontLibrary::StrikeAt(const Location& location, float size)
{
	// Sizes are keyed in 64ths of a pixel, the step FontStrike rounds to: 12 and 12.001 both give
	// 768 and share a strike.
	auto key = std::make_pair(location.file + '\n' + std::to_string(location.index),
	                          static_cast<int64_t>(std::lround(size * 64)));
	auto found = fStrikes.find(key);
	// The FontStrike constructor calls back into FreeTypeLibrary() while fLock is held, so that
	// method must not lock: the mutex is not recursive.
	if (found == fStrikes.end())
		found =
		    fStrikes.emplace(key, std::make_unique<FontStrike>(location.file, location.index, size))
		        .first;
	// An unusable strike stays in the map, so a bad file is not opened again for this size.
	return found->second->IsUsable() ? found->second.get() : nullptr;
}

const FontStrike* FontLibrary::StrikeFor(const char* family, const char* style, float size)
{
	std::lock_guard<std::mutex> lock(fLock);
	const Location& location = Find(family != nullptr ? family : "", style != nullptr ? style : "");
	const FontStrike* strike = StrikeAt(location, size);
	if (strike == nullptr)
		ReportMissing(std::string("\"") + (family ? family : "") + "\" \"" + (style ? style : "") +
		              "\"");
	return strike;
}

const FontStrike* FontLibrary::StrikeForFile(const std::string& file, float size)
{
	std::lock_guard<std::mutex> lock(fLock);
	Location location;
	location.file = file;
	const FontStrike* strike = StrikeAt(location, size);
	if (strike == nullptr)
		ReportMissing(file);
	return strike;
}

void FontLibrary::ReportMissing(const std::string& what)
{
	if (fReported)
		return;
	fReported = true;
	std::fprintf(
	    stderr,
	    "fonts: cannot load the font %s (is fonts-dejavu-core installed?); text in it is not "
	    "drawn\n",
	    what.c_str());
}
