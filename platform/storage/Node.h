#pragma once

#include <sys/types.h>

#include <string>

#include <EntryRef.h>
#include <StorageDefs.h>

class BEntry;

struct attr_info {
	uint32 type;
	off_t size;
};

// An open file or folder with named, typed attributes. Attributes are the file system's extended
// attributes in the "user." namespace: the bytes are stored as they are, so that other tools
// read them, and the type code travels in a companion attribute.
class BNode {
public:
	BNode();
	BNode(const entry_ref* ref);
	BNode(const BEntry* entry);
	BNode(const char* path);
	BNode(const BNode& other);
	BNode& operator=(const BNode& other);
	virtual ~BNode();

	status_t SetTo(const entry_ref* ref);
	status_t SetTo(const BEntry* entry);
	status_t SetTo(const char* path);
	virtual void Unset();
	status_t InitCheck() const { return status; }

	// Writing at offset 0 replaces the attribute; at a later offset it keeps the bytes around
	// the ones written. A file system without attributes gives B_UNSUPPORTED and nothing changes.
	ssize_t WriteAttr(const char* name, type_code type, off_t offset, const void* buffer,
	                  size_t length);
	ssize_t ReadAttr(const char* name, type_code type, off_t offset, void* buffer,
	                 size_t length) const;
	status_t RemoveAttr(const char* name);
	status_t GetAttrInfo(const char* name, attr_info* info) const;
	// Names without the namespace; B_ENTRY_NOT_FOUND after the last one.
	status_t GetNextAttrName(char* buffer);
	status_t RewindAttrs();

	status_t Sync() const;
	// The descriptor of the open node, for the kits built on it; -1 when not initialised.
	int Descriptor() const { return fd; }

protected:
	// Opens path with the open(2) flags; the node takes the descriptor.
	status_t OpenNode(const std::string& path, int flags, mode_t createMode = 0666);
	status_t AdoptDescriptor(int descriptor);
	status_t SetStatus(status_t newStatus) { return status = newStatus; }

private:
	int fd = -1;
	status_t status = B_NO_INIT;
	size_t nextAttribute = 0;
};
