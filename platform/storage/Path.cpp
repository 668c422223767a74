/*
 * Holds an absolute path as text together with a status. The other SetTo forms and Append end in
 * the text form of SetTo, which joins, normalizes and checks the length before it stores anything,
 * so a path that fails there stays empty and Path returns null.
 */
#include "Path.h"

#include <cstring>

#include "Entry.h"
#include "StoragePaths.h"

BPath::BPath() = default;

BPath::BPath(const char* path, const char* leaf, bool normalize)
{
	SetTo(path, leaf, normalize);
}

BPath::BPath(const entry_ref* ref)
{
	SetTo(ref);
}

BPath::BPath(const BEntry* entry)
{
	SetTo(entry);
}

status_t BPath::SetTo(const char* newPath, const char* leaf, bool)
{
	// Clears the stored text first, so neither argument may point into this path.
	Unset();
	if (newPath == nullptr || newPath[0] == '\0')
		return status = B_BAD_VALUE;
	if (leaf != nullptr && leaf[0] == '/')
		return status = B_BAD_VALUE;
	std::string joined = newPath;
	if (leaf != nullptr && leaf[0] != '\0')
		joined.append("/").append(leaf);
	std::string normalized = storage_paths::Normalized(joined);
	if (normalized.empty())
		return status = B_ENTRY_NOT_FOUND;
	status_t lengths = storage_paths::CheckLengths(normalized);
	if (lengths != B_OK)
		return status = lengths;
	path = normalized;
	return status = B_OK;
}

status_t BPath::SetTo(const entry_ref* ref)
{
	if (ref == nullptr || ref->directory() == nullptr) {
		Unset();
		return status = B_BAD_VALUE;
	}
	return SetTo(ref->directory(), ref->name());
}

status_t BPath::SetTo(const BEntry* entry)
{
	entry_ref ref;
	if (entry == nullptr || entry->GetRef(&ref) != B_OK) {
		Unset();
		return status = B_BAD_VALUE;
	}
	return SetTo(&ref);
}

status_t BPath::Append(const char* relative, bool)
{
	if (status != B_OK)
		return status;
	if (relative == nullptr || relative[0] == '/')
		return B_BAD_VALUE;
	// SetTo clears path, hence the copy. A refused argument leaves the path as it was, but a
	// failure inside SetTo leaves it uninitialised.
	std::string base = path;
	return SetTo(base.c_str(), relative);
}

void BPath::Unset()
{
	path.clear();
	status = B_NO_INIT;
}

const char* BPath::Path() const
{
	return status == B_OK ? path.c_str() : nullptr;
}

const char* BPath::Leaf() const
{
	if (status != B_OK)
		return nullptr;
	// For "/a/b" the last slash is at 2 and the result is "b"; for "/" it is an empty string. The
	// pointer lasts until the path changes.
	return path.c_str() + path.rfind('/') + 1;
}

status_t BPath::GetParent(BPath* parent) const
{
	if (parent == nullptr)
		return B_BAD_VALUE;
	if (status != B_OK)
		return status;
	if (path == "/")
		return B_ENTRY_NOT_FOUND;
	return parent->SetTo(storage_paths::ParentOf(path).c_str());
}

bool BPath::operator==(const BPath& other) const
{
	return status == other.status && path == other.path;
}

bool BPath::operator==(const char* other) const
{
	const char* mine = Path();
	// An uninitialised path equals a null pointer.
	if (mine == nullptr || other == nullptr)
		return mine == other;
	return std::strcmp(mine, other) == 0;
}
