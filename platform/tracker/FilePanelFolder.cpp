/*
 * Reads a folder once, in the constructor, into a sorted list without hidden, dangling or
 * filtered-out entries. The list does not follow later changes on disk, so a current view needs a
 * new object.
 */
#include "FilePanelFolder.h"

#include <Directory.h>
#include <Entry.h>
#include <Node.h>

#include <algorithm>
#include <strings.h>

#include "RefFilter.h"

namespace {

bool Accepted(BRefFilter* filter, const entry_ref& ref, bool isFolder)
{
	if (filter == nullptr)
		return true;
	// stat follows links, so the filter sees the status of what a link points at; a failed stat
	// leaves the zeroes.
	struct stat status = {};
	stat(ref.path().c_str(), &status);
	BNode node(&ref);
	return filter->Filter(&ref, &node, &status,
	                      isFolder ? "application/x-vnd.Be-directory" : "application/octet-stream");
}

} // namespace

FilePanelFolder::FilePanelFolder(const std::string& path, BRefFilter* filter) : fPath(path)
{
	BDirectory folder(path.c_str());
	fStatus = folder.InitCheck();
	if (fStatus != B_OK)
		return;
	entry_ref ref;
	while (folder.GetNextRef(&ref) == B_OK) {
		if (ref.leafName.empty() || ref.leafName[0] == '.')
			continue;
		// Links stand for what they point at; a link to nothing cannot be opened, so it is left
		// out.
		BEntry entry(&ref, true);
		if (!entry.Exists())
			continue;
		FilePanelEntry item{ref.leafName, entry.IsDirectory()};
		if (Accepted(filter, ref, item.isFolder))
			fEntries.push_back(std::move(item));
	}
	std::sort(fEntries.begin(), fEntries.end(), ComesBefore);
}

entry_ref FilePanelFolder::RefOf(const FilePanelEntry& entry) const
{
	return entry_ref(fPath.c_str(), entry.name.c_str());
}

bool FilePanelFolder::ComesBefore(const FilePanelEntry& a, const FilePanelEntry& b)
{
	// Names equal but for case fall through to the byte comparison, which keeps the order
	// definite: "A.txt" comes before "a.txt".
	if (a.isFolder != b.isFolder)
		return a.isFolder;
	int folded = strcasecmp(a.name.c_str(), b.name.c_str());
	if (folded != 0)
		return folded < 0;
	return a.name < b.name;
}
