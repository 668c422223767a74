#pragma once

#include <sys/types.h>

#include <string>

#include <EntryRef.h>
#include <StorageDefs.h>

class BDirectory;
class BPath;

// A named entry in a folder. The folder must exist; the entry itself need not, so a BEntry can
// name a file that is about to be created.
class BEntry {
public:
	BEntry();
	BEntry(const char* path, bool traverse = false);
	BEntry(const entry_ref* ref, bool traverse = false);
	BEntry(const BDirectory* directory, const char* path, bool traverse = false);
	BEntry(const BEntry& other) = default;
	BEntry& operator=(const BEntry& other) = default;
	virtual ~BEntry();

	// With traverse, a symbolic link stands for what it points at.
	status_t SetTo(const char* path, bool traverse = false);
	status_t SetTo(const entry_ref* ref, bool traverse = false);
	status_t SetTo(const BDirectory* directory, const char* path, bool traverse = false);
	void Unset();
	status_t InitCheck() const { return status; }

	bool Exists() const;
	bool IsFile() const;
	bool IsDirectory() const;
	bool IsSymLink() const;
	status_t GetSize(off_t* size) const;

	status_t GetRef(entry_ref* ref) const;
	status_t GetPath(BPath* path) const;
	// name holds at least B_FILE_NAME_LENGTH bytes.
	status_t GetName(char* name) const;
	status_t GetParent(BEntry* parent) const;

	status_t Remove();
	// A plain name stays in the same folder; without clobber an existing target is kept.
	status_t Rename(const char* path, bool clobber = false);

	bool operator==(const BEntry& other) const;
	bool operator!=(const BEntry& other) const { return !(*this == other); }

private:
	std::string folder;
	std::string leaf;
	status_t status = B_NO_INIT;

	std::string FullPath() const;
	int StatMode(bool* exists) const;
};
