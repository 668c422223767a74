#pragma once

#include <sys/stat.h>

#include <EntryRef.h>

class BNode;

// Decides which entries a file panel lists; the panel asks once for every entry it reads.
class BRefFilter {
public:
	virtual ~BRefFilter() = default;
	// False hides the entry.
	virtual bool Filter(const entry_ref* ref, BNode* node, struct stat* status,
	                    const char* mimeType) = 0;
};
