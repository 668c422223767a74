#pragma once

// What a file panel shows of one folder: its entries, folders first and then the rest, each
// group sorted by name; hidden entries (names starting with a dot) left out.

#include <string>
#include <vector>

#include <EntryRef.h>
#include <SupportDefs.h>

class BRefFilter;

struct FilePanelEntry {
	std::string name;
	bool isFolder = false;
};

class FilePanelFolder {
public:
	// Reads the folder at once; a folder that cannot be read has no entries and a status.
	explicit FilePanelFolder(const std::string& path, BRefFilter* filter = nullptr);

	const std::string& Path() const { return fPath; }
	const std::vector<FilePanelEntry>& Entries() const { return fEntries; }
	status_t Status() const { return fStatus; }
	entry_ref RefOf(const FilePanelEntry& entry) const;

	// Case-insensitive first, so that "apple" and "Banana" stand in the order a reader expects.
	static bool ComesBefore(const FilePanelEntry& a, const FilePanelEntry& b);

private:
	std::string fPath;
	std::vector<FilePanelEntry> fEntries;
	status_t fStatus = B_OK;
};
