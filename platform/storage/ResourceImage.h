#pragma once

#include <string>
#include <vector>

#include <SupportDefs.h>

class BPositionIO;

// The resources of an executable: finds the resource section by the file's ELF headers (32- or
// 64-bit, little-endian) and checks the blob in it. Every offset, size and count is checked
// against the bytes that are really there, so a truncated or hostile file is refused cleanly.
class ResourceImage {
public:
	struct Resource {
		type_code type;
		int32 id;
		std::string name;
		size_t offset; // into the blob
		size_t size;
	};

	// B_BAD_DATA for a file that is no ELF or whose headers or blob do not hold together,
	// B_ENTRY_NOT_FOUND for an ELF file without a resource section, or a read error.
	status_t Parse(BPositionIO* file);
	void Clear();

	const std::vector<Resource>& Resources() const { return resources; }
	const unsigned char* Data(const Resource& resource) const
	{
		return blob.data() + resource.offset;
	}

private:
	status_t FindSection(BPositionIO* file, off_t fileSize, off_t* offset, size_t* size);
	status_t ParseBlob();

	std::vector<unsigned char> blob;
	std::vector<Resource> resources;
};
