#pragma once

#include <dirent.h>

#include <string>

#include <Node.h>

class BEntry;
class BFile;

// An open folder: its entries, and new files and folders made in it.
class BDirectory : public BNode {
public:
	BDirectory();
	BDirectory(const entry_ref* ref);
	BDirectory(const BEntry* entry);
	BDirectory(const char* path);
	BDirectory(const BDirectory& other);
	BDirectory& operator=(const BDirectory& other);
	~BDirectory() override;

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* path);
	void Unset() override;

	status_t GetEntry(BEntry* entry) const;
	// Relative paths are taken from this folder.
	bool Contains(const char* path, int32 nodeFlags = B_ANY_NODE) const;
	status_t FindEntry(const char* path, BEntry* entry, bool traverse = false) const;

	// The file is opened for reading and writing. With failIfExists an existing entry of that
	// name is left alone and B_FILE_EXISTS returned; without it an existing file is emptied.
	status_t CreateFile(const char* path, BFile* file, bool failIfExists = false);
	status_t CreateDirectory(const char* path, BDirectory* directory);

	// The entries in the folder's order, without "." and ".."; B_ENTRY_NOT_FOUND after the last.
	status_t GetNextEntry(BEntry* entry, bool traverse = false);
	status_t GetNextRef(entry_ref* ref);
	status_t Rewind();
	int32 CountEntries() const;

private:
	std::string path;
	DIR* listing = nullptr;

	status_t Open(const std::string& folderPath);
	std::string PathOf(const char* relative) const;
	// The next entry's name, or empty at the end.
	std::string NextName();
};
