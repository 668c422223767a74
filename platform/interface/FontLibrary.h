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

	// Null when fontconfig finds no file for the family, or the file cannot be loaded; the first
	// such failure is reported once on standard error.
	const FontStrike* StrikeFor(const char* family, const char* style, float size);
	// Whether an installed font has exactly this family (fontconfig would substitute another).
	bool HasFamily(const char* family);

	// Loads a strike from a given file, for fonts that are not installed.
	const FontStrike* StrikeForFile(const std::string& file, float size);

	// The library FreeType needs to make faces; callers hold LibraryLock() while using it.
	void* FreeTypeLibrary();
	std::mutex& LibraryLock() { return fLock; }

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
