#pragma once

#include <string>

#include <EntryRef.h>
#include <SupportDefs.h>

class BEntry;

// An absolute path as text. Paths are made absolute from the current folder and normalized by
// text alone ("." and ".." and doubled slashes go); the entry need not exist.
class BPath {
public:
	BPath();
	BPath(const char* path, const char* leaf = nullptr, bool normalize = false);
	BPath(const entry_ref* ref);
	BPath(const BEntry* entry);
	BPath(const BPath& other) = default;
	BPath& operator=(const BPath& other) = default;

	// A leaf must be relative; the normalize flag is accepted for callers that pass it, every
	// path is normalized.
	status_t SetTo(const char* path, const char* leaf = nullptr, bool normalize = false);
	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t Append(const char* path, bool normalize = false);
	void Unset();
	status_t InitCheck() const { return status; }

	// Null when the path is not initialised.
	const char* Path() const;
	const char* Leaf() const;
	status_t GetParent(BPath* parent) const;

	bool operator==(const BPath& other) const;
	bool operator!=(const BPath& other) const { return !(*this == other); }
	bool operator==(const char* path) const;

private:
	std::string path;
	status_t status = B_NO_INIT;
};
