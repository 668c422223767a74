#pragma once

#include <string>

#include <SupportDefs.h>

// A reference to a file system entry: the path of the folder that holds it and its leaf name.
// The entry itself need not exist.
struct entry_ref {
	entry_ref() = default;
	entry_ref(const char* directoryPath, const char* leafName);

	status_t set_name(const char* leafName);

	// The folder's path and the leaf name; null when the reference is empty.
	const char* directory() const
	{
		return directoryPath.empty() ? nullptr : directoryPath.c_str();
	}
	const char* name() const { return leafName.empty() ? nullptr : leafName.c_str(); }
	// The full path, folder and leaf joined.
	std::string path() const;

	bool operator==(const entry_ref& other) const
	{
		return directoryPath == other.directoryPath && leafName == other.leafName;
	}
	bool operator!=(const entry_ref& other) const { return !(*this == other); }

	std::string directoryPath;
	std::string leafName;
};
