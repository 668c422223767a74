/*
 * Stores null strings as empty text and joins folder and leaf into a path.
 */
#include "EntryRef.h"

entry_ref::entry_ref(const char* directory, const char* leaf)
    : directoryPath(directory != nullptr ? directory : ""), leafName(leaf != nullptr ? leaf : "")
{
}

status_t entry_ref::set_name(const char* leaf)
{
	leafName = leaf != nullptr ? leaf : "";
	return B_OK;
}

std::string entry_ref::path() const
{
	if (directoryPath.empty())
		return leafName;
	// "/" and "tmp" give "/tmp", not "//tmp".
	if (directoryPath.back() == '/')
		return directoryPath + leafName;
	return directoryPath + "/" + leafName;
}
