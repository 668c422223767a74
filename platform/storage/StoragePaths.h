#pragma once

#include <string>

#include <SupportDefs.h>

// Path handling shared by the storage classes; not part of the public API.
namespace storage_paths {

// An absolute path with "//", "." and ".." taken out by text alone (".." of the root is the
// root); a relative path is taken from the current folder. Empty when that is unknown.
std::string Normalized(const std::string& path);

// The folder part and the leaf of a normalized absolute path ("/" has the leaf "").
std::string ParentOf(const std::string& normalizedPath);
std::string LeafOf(const std::string& normalizedPath);

// B_OK, or B_NAME_TOO_LONG when a leaf or the whole path is longer than the platform allows.
status_t CheckLengths(const std::string& path);

} // namespace storage_paths
