/*
 * Holds one descriptor per node and keeps named attributes on it as extended attributes. Opening
 * goes through OpenNode, which releases the old descriptor and hands the new one to
 * AdoptDescriptor, so fd, status and the listing position change together. An attribute written
 * here is a pair, the value under "user." and its type code under "user.type_code.", and the
 * methods that write, remove, describe and list attributes must agree on that pair. While status
 * is an error, the attribute methods return it at once.
 */
#include "Node.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "Entry.h"
#include "ErrnoStatus.h"

namespace {

const std::string kNamespace = "user.";
const std::string kTypePrefix = "user.type_code.";

// The extended attribute name for an attribute, or empty when the name cannot be one.
std::string AttributeKey(const char* name)
{
	if (name == nullptr || name[0] == '\0')
		return std::string();
	return kNamespace + name;
}

std::string TypeKey(const char* name)
{
	return kTypePrefix + name;
}

status_t CheckKey(const std::string& key)
{
	if (key.empty())
		return B_BAD_VALUE;
	// Measures the longer companion key, so that both fit: for "abc" the key "user.abc" has 8
	// characters, and 8 + 15 - 5 = 18 is the length of "user.type_code.abc".
	if (key.size() + kTypePrefix.size() - kNamespace.size() >= B_ATTR_NAME_LENGTH)
		return B_NAME_TOO_LONG;
	return B_OK;
}

// The whole value of an extended attribute; a missing one gives B_ENTRY_NOT_FOUND.
status_t ReadValue(int fd, const std::string& key, std::vector<char>* value)
{
	// The size can be out of date by the second call; a value that outgrows its buffer four times
	// gives B_BUSY instead of an endless loop.
	for (int attempt = 0; attempt < 4; attempt++) {
		ssize_t size = fgetxattr(fd, key.c_str(), nullptr, 0);
		if (size < 0)
			return status_for_errno(errno);
		value->resize(static_cast<size_t>(size));
		ssize_t read = fgetxattr(fd, key.c_str(), value->data(), value->size());
		if (read >= 0) {
			value->resize(static_cast<size_t>(read));
			return B_OK;
		}
		// The value grew between the two calls: ask again.
		if (errno != ERANGE)
			return status_for_errno(errno);
	}
	return B_BUSY;
}

status_t WriteValue(int fd, const std::string& key, const void* data, size_t size)
{
	if (fsetxattr(fd, key.c_str(), data, size, 0) != 0)
		return status_for_errno(errno);
	return B_OK;
}

std::string DescriptorPath(int fd)
{
	return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace

BNode::BNode() = default;

BNode::BNode(const entry_ref* ref)
{
	SetTo(ref);
}

BNode::BNode(const BEntry* entry)
{
	SetTo(entry);
}

BNode::BNode(const char* path)
{
	SetTo(path);
}

BNode::BNode(const BNode& other)
{
	*this = other;
}

BNode& BNode::operator=(const BNode& other)
{
	if (this == &other)
		return *this;
	// In an assignment this runs a derived class's override too, so a subclass must copy its own
	// fields after calling this operator.
	Unset();
	status = other.status;
	if (other.fd >= 0) {
		// A copy is a node of its own, with its own position, as a second open would give.
		int flags = fcntl(other.fd, F_GETFL);
		// Opening through /proc/self/fd starts from the descriptor, so the file may have been
		// renamed since. Creation and truncation flags are masked out so that copying cannot empty
		// the file.
		int copy = flags < 0 ? -1
		                     : open(DescriptorPath(other.fd).c_str(),
		                            flags & ~(O_CREAT | O_EXCL | O_TRUNC));
		if (copy < 0)
			copy = fcntl(other.fd, F_DUPFD_CLOEXEC, 0);
		status = copy < 0 ? status_for_errno(errno) : AdoptDescriptor(copy);
	}
	return *this;
}

BNode::~BNode()
{
	if (fd >= 0)
		close(fd);
}

status_t BNode::SetTo(const entry_ref* ref)
{
	if (ref == nullptr || ref->directory() == nullptr) {
		Unset();
		return status = B_BAD_VALUE;
	}
	return SetTo(ref->path().c_str());
}

status_t BNode::SetTo(const BEntry* entry)
{
	entry_ref ref;
	if (entry == nullptr || entry->GetRef(&ref) != B_OK) {
		Unset();
		return status = B_BAD_VALUE;
	}
	return SetTo(&ref);
}

status_t BNode::SetTo(const char* path)
{
	if (path == nullptr || path[0] == '\0') {
		Unset();
		return status = B_BAD_VALUE;
	}
	return OpenNode(path, O_RDONLY);
}

void BNode::Unset()
{
	if (fd >= 0)
		close(fd);
	fd = -1;
	status = B_NO_INIT;
	nextAttribute = 0;
}

status_t BNode::OpenNode(const std::string& path, int flags, mode_t createMode)
{
	// The old descriptor goes first, so a failed open leaves the node closed with the error as its
	// status.
	Unset();
	int opened = open(path.c_str(), flags | O_CLOEXEC, createMode);
	if (opened < 0)
		return status = status_for_errno(errno);
	return AdoptDescriptor(opened);
}

status_t BNode::AdoptDescriptor(int descriptor)
{
	if (fd >= 0 && fd != descriptor)
		close(fd);
	fd = descriptor;
	nextAttribute = 0;
	return status = B_OK;
}

ssize_t BNode::WriteAttr(const char* name, type_code type, off_t offset, const void* buffer,
                         size_t length)
{
	if (status != B_OK)
		return status;
	std::string key = AttributeKey(name);
	if (status_t check = CheckKey(key))
		return check;
	if (buffer == nullptr || offset < 0 ||
	    length > static_cast<size_t>(std::numeric_limits<ssize_t>::max()))
		return B_BAD_VALUE;

	std::vector<char> value;
	// At offset 0 the value starts empty and the write replaces it; a later offset needs the old
	// bytes, and a missing attribute counts as empty.
	if (offset > 0) {
		status_t read = ReadValue(fd, key, &value);
		if (read != B_OK && read != B_ENTRY_NOT_FOUND)
			return read;
	}
	size_t end;
	if (static_cast<uint64>(offset) > std::numeric_limits<size_t>::max() ||
	    __builtin_add_overflow(static_cast<size_t>(offset), length, &end))
		return B_BAD_VALUE;
	// With 4 bytes stored, offset 6 and length 3 give end = 9, and bytes 4 and 5 become zero.
	// Offset 1 and length 2 give end = 3, so byte 3 is kept.
	if (value.size() < end)
		value.resize(end, 0);
	if (length > 0)
		std::memcpy(value.data() + offset, buffer, length);

	// The bytes first: if the file system refuses attributes, nothing has changed yet.
	if (status_t written = WriteValue(fd, key, value.data(), value.size()))
		return written;
	uint32 typeBytes = type;
	if (status_t written = WriteValue(fd, TypeKey(name), &typeBytes, sizeof typeBytes))
		return written;
	return static_cast<ssize_t>(length);
}

// The type argument is ignored. The whole value is fetched and the wanted part copied: from 10
// bytes, offset 8 with length 5 gives 2 bytes, and an offset at or past the end gives 0.
ssize_t BNode::ReadAttr(const char* name, type_code, off_t offset, void* buffer,
                        size_t length) const
{
	if (status != B_OK)
		return status;
	std::string key = AttributeKey(name);
	if (status_t check = CheckKey(key))
		return check;
	if (buffer == nullptr || offset < 0)
		return B_BAD_VALUE;
	std::vector<char> value;
	if (status_t read = ReadValue(fd, key, &value))
		return read;
	if (static_cast<uint64>(offset) >= value.size())
		return 0;
	size_t count = std::min(length, value.size() - static_cast<size_t>(offset));
	std::memcpy(buffer, value.data() + offset, count);
	return static_cast<ssize_t>(count);
}

status_t BNode::RemoveAttr(const char* name)
{
	if (status != B_OK)
		return status;
	std::string key = AttributeKey(name);
	if (status_t check = CheckKey(key))
		return check;
	if (fremovexattr(fd, key.c_str()) != 0)
		return status_for_errno(errno);
	// The companion may be missing, as when another tool wrote the value, so this result is
	// ignored.
	fremovexattr(fd, TypeKey(name).c_str());
	return B_OK;
}

status_t BNode::GetAttrInfo(const char* name, attr_info* info) const
{
	if (status != B_OK)
		return status;
	std::string key = AttributeKey(name);
	if (status_t check = CheckKey(key))
		return check;
	if (info == nullptr)
		return B_BAD_VALUE;
	ssize_t size = fgetxattr(fd, key.c_str(), nullptr, 0);
	if (size < 0)
		return status_for_errno(errno);
	uint32 type = B_RAW_TYPE;
	uint32 stored;
	// A companion that is missing or not exactly four bytes long leaves the type at B_RAW_TYPE.
	if (fgetxattr(fd, TypeKey(name).c_str(), &stored, sizeof stored) == sizeof stored)
		type = stored;
	info->type = type;
	info->size = size;
	return B_OK;
}

status_t BNode::GetNextAttrName(char* buffer)
{
	if (status != B_OK)
		return status;
	if (buffer == nullptr)
		return B_BAD_VALUE;
	std::vector<char> names;
	ssize_t size = flistxattr(fd, nullptr, 0);
	if (size < 0)
		return status_for_errno(errno);
	names.resize(static_cast<size_t>(size));
	size = flistxattr(fd, names.data(), names.size());
	if (size < 0)
		return status_for_errno(errno);
	// index counts the visible names in a freshly read list. With user.a, user.type_code.a and
	// user.b and nextAttribute at 1, a is passed over, its companion is not counted and b is
	// returned. The position is a count, so call RewindAttrs after adding or removing attributes.
	size_t index = 0;
	for (size_t start = 0; start < static_cast<size_t>(size);) {
		std::string key(names.data() + start);
		start += key.size() + 1;
		if (key.rfind(kNamespace, 0) != 0 || key.rfind(kTypePrefix, 0) == 0)
			continue;
		if (index++ < nextAttribute)
			continue;
		nextAttribute++;
		std::string name = key.substr(kNamespace.size());
		// strncpy pads with zeros, so the buffer needs all B_ATTR_NAME_LENGTH bytes even for a
		// short name.
		std::strncpy(buffer, name.c_str(), B_ATTR_NAME_LENGTH - 1);
		buffer[B_ATTR_NAME_LENGTH - 1] = '\0';
		return B_OK;
	}
	return B_ENTRY_NOT_FOUND;
}

status_t BNode::RewindAttrs()
{
	if (status != B_OK)
		return status;
	nextAttribute = 0;
	return B_OK;
}

status_t BNode::Sync() const
{
	if (status != B_OK)
		return status;
	return fsync(fd) == 0 ? B_OK : status_for_errno(errno);
}
