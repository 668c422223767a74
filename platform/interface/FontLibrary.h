#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

class FontStrike;

// The process's fonts: fontconfig finds the file of a family and style, and each size of a file
// gets one FontStrike that lives as long as the process.
class FontLibrary {
public:
	static FontLibrary& Default();

	// fontconfig's nearest match stands in for a family that is not installed. Null when there is
	// no font file at all or it cannot be loaded; the first such failure is reported once on
	// standard error.
	const FontStrike* StrikeFor(const char* family, const char* style, float size);
	// Whether an installed font has exactly this family (fontconfig would substitute another).
	bool HasFamily(const char* family);

	// Loads a strike from a given file, for fonts that are not installed.
	const FontStrike* StrikeForFile(const std::string& file, float size);

	// The FreeType library that strikes make their faces with; only used under the library's
	// lock, since FreeType makes faces one at a time per library.
	void* FreeTypeLibrary();

private:
	FontLibrary();
	~FontLibrary();

	struct Location {
		std::string file;
		int32_t index = 0;
		std::string family;
	};
	const Location& Find(const std::string& family, const std::string& style);
	const FontStrike* StrikeAt(const Location& location, float size);
	void ReportMissing(const std::string& what);

	std::mutex fLock;
	void* fFreeType = nullptr;
	std::map<std::string, Location> fLocations;
	std::map<std::pair<std::string, int64_t>, std::unique_ptr<FontStrike>> fStrikes;
	bool fReported = false;
};
