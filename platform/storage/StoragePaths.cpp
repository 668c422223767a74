/*
 * Cleans, splits and measures paths as text; the system is asked only for the current folder, when
 * a path is relative. ParentOf and LeafOf cut at the last slash, so they rely on the form
 * Normalized returns, where no slash trails except in the root itself.
 */
#include "StoragePaths.h"

#include <unistd.h>

#include <climits>
#include <vector>

#include "StorageDefs.h"

namespace storage_paths {

namespace {

std::string CurrentFolder()
{
	std::vector<char> buffer(PATH_MAX);
	if (getcwd(buffer.data(), buffer.size()) == nullptr)
		return std::string();
	return std::string(buffer.data());
}

} // namespace

std::string Normalized(const std::string& path)
{
	std::string absolute = path;
	if (absolute.empty() || absolute[0] != '/') {
		std::string folder = CurrentFolder();
		if (folder.empty())
			return std::string();
		absolute = folder + "/" + absolute;
	}
	std::vector<std::string> parts;
	size_t start = 0;
	// Works piece by piece between slashes: "/a/./b/../c" pushes a, skips ".", pushes b, pops it
	// at ".." and pushes c, giving "/a/c".
	while (start <= absolute.size()) {
		size_t end = absolute.find('/', start);
		if (end == std::string::npos)
			end = absolute.size();
		std::string part = absolute.substr(start, end - start);
		if (part == "..") {
			if (!parts.empty())
				parts.pop_back();
		} else if (!part.empty() && part != ".") {
			parts.push_back(part);
		}
		start = end + 1;
	}
	std::string result;
	for (const std::string& part : parts)
		result += "/" + part;
	return result.empty() ? "/" : result;
}

std::string ParentOf(const std::string& path)
{
	size_t slash = path.rfind('/');
	if (slash == std::string::npos || path == "/")
		return "/";
	return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LeafOf(const std::string& path)
{
	size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

status_t CheckLengths(const std::string& path)
{
	// The limits count the terminating zero, hence >=: a leaf of 255 bytes passes and one of 256
	// fails.
	if (path.size() >= B_PATH_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	size_t start = 0;
	while (start < path.size()) {
		size_t end = path.find('/', start);
		if (end == std::string::npos)
			end = path.size();
		if (end - start >= B_FILE_NAME_LENGTH)
			return B_NAME_TOO_LONG;
		start = end + 1;
	}
	return B_OK;
}

} // namespace storage_paths
