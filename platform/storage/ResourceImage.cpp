/*
 * Finds the resource section of a little-endian ELF file, reads it into memory and decodes its
 * directory. Parse runs the steps in order: FindSection gives an offset and size that lie inside
 * the file, the bytes go into blob, and ParseBlob fills resources with positions inside blob, so
 * the two must change together. When Parse returns an error, both are empty.
 */
#include "ResourceImage.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include <DataIO.h>

#include "ResourceBlobFormat.h"

namespace {

// Sections beyond this count are not looked at; real executables have a few dozen.
constexpr uint64 kMaximumSections = 65535;
// Section names are looked for in at most this much of the name table.
constexpr uint64 kMaximumNameTable = 1 << 20;

// width may be at most 8, the bytes that value can hold; the bytes 0x34, 0x12 give 0x1234.
uint64 Little(const unsigned char* bytes, size_t width)
{
	uint64 value = 0;
	for (size_t i = 0; i < width; i++)
		value |= static_cast<uint64>(bytes[i]) << (8 * i);
	return value;
}

// The fields of the ELF file and section headers that matter here, for either class.
struct ElfLayout {
	bool is64;
	size_t word; // the size of an address or offset field
	size_t headerSize;
	size_t sectionHeaderSize;
};

struct SectionHeader {
	uint32 name;
	uint32 type;
	uint64 offset;
	uint64 size;
};

constexpr uint32 kSectionNoBits = 8;
constexpr uint16 kExtendedIndex = 0xffff;

SectionHeader DecodeSection(const unsigned char* bytes, const ElfLayout& layout)
{
	SectionHeader header;
	header.name = static_cast<uint32>(Little(bytes, 4));
	header.type = static_cast<uint32>(Little(bytes + 4, 4));
	// name, type, flags, address, offset, size; flags and address are one word each.
	size_t offsetField = 8 + 2 * layout.word;
	// The offset field is at 8 + 2 * 4 = 16 in a 32-bit header and at 8 + 2 * 8 = 24 in a 64-bit
	// one; the size follows one word later.
	header.offset = Little(bytes + offsetField, layout.word);
	header.size = Little(bytes + offsetField + layout.word, layout.word);
	return header;
}

bool Inside(uint64 offset, uint64 size, uint64 total)
{
	// Subtracts instead of adding, because offset + size could wrap around. With a total of 100,
	// offset 90 and size 20 fail, since only 10 bytes remain.
	return offset <= total && size <= total - offset;
}

status_t ReadExactly(BPositionIO* file, uint64 offset, void* buffer, size_t size)
{
	if (offset > static_cast<uint64>(std::numeric_limits<off_t>::max()))
		return B_BAD_DATA;
	ssize_t read = file->ReadAt(static_cast<off_t>(offset), buffer, size);
	if (read < 0)
		return static_cast<status_t>(read);
	return static_cast<size_t>(read) == size ? B_OK : B_BAD_DATA;
}

} // namespace

void ResourceImage::Clear()
{
	blob.clear();
	resources.clear();
}

status_t ResourceImage::Parse(BPositionIO* file)
{
	Clear();
	if (file == nullptr)
		return B_BAD_VALUE;
	off_t fileSize = 0;
	if (status_t status = file->GetSize(&fileSize))
		return status;
	off_t offset = 0;
	size_t size = 0;
	if (status_t status = FindSection(file, fileSize, &offset, &size))
		return status;
	if (size < resource_blob::kHeaderSize)
		return B_BAD_DATA;
	try {
		blob.resize(size);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	if (status_t status = ReadExactly(file, static_cast<uint64>(offset), blob.data(), size)) {
		Clear();
		return status;
	}
	status_t status = ParseBlob();
	if (status != B_OK)
		Clear();
	return status;
}

status_t ResourceImage::FindSection(BPositionIO* file, off_t fileSize, off_t* sectionOffset,
                                    size_t* sectionSize)
{
	unsigned char header[64] = {};
	// The 32-bit header has 52 bytes, the 64-bit one 64. A file shorter than 64 is read only as
	// far as the former, and the test against headerSize below turns it away if it claims to be
	// 64-bit.
	if (fileSize < 52 || ReadExactly(file, 0, header, fileSize < 64 ? 52 : 64) != B_OK)
		return B_BAD_DATA;
	// The string is split after \x7f because E is a hexadecimal digit and would join the escape.
	// Byte 4 is the class, 1 for 32-bit and 2 for 64-bit; byte 5 is 1 for little-endian.
	if (std::memcmp(header,
	                "\x7f"
	                "ELF",
	                4) != 0 ||
	    header[5] != 1 || (header[4] != 1 && header[4] != 2))
		return B_BAD_DATA;
	ElfLayout layout;
	layout.is64 = header[4] == 2;
	layout.word = layout.is64 ? 8 : 4;
	layout.headerSize = layout.is64 ? 64 : 52;
	layout.sectionHeaderSize = layout.is64 ? 64 : 40;
	if (static_cast<uint64>(fileSize) < layout.headerSize)
		return B_BAD_DATA;

	// The section table's offset follows ident, type, machine, version, entry and the program
	// table's offset; then come flags and five 16-bit sizes and counts.
	const unsigned char* tableField = header + 24 + 2 * layout.word;
	uint64 tableOffset = Little(tableField, layout.word);
	// In a 64-bit file tableField is at 24 + 16 = 40 and counts at 40 + 8 + 4 = 52; entry size,
	// count and name index are then at 58, 60 and 62.
	const unsigned char* counts = tableField + layout.word + 4;
	uint64 entrySize = Little(counts + 6, 2);
	uint64 count = Little(counts + 8, 2);
	uint64 namesIndex = Little(counts + 10, 2);
	if (tableOffset == 0)
		return B_ENTRY_NOT_FOUND;
	if (entrySize != layout.sectionHeaderSize)
		return B_BAD_DATA;

	uint64 total = static_cast<uint64>(fileSize);
	unsigned char entry[64];
	auto section = [&](uint64 index, SectionHeader* out) -> status_t {
		uint64 at = tableOffset + index * entrySize;
		if (!Inside(tableOffset, (index + 1) * entrySize, total))
			return B_BAD_DATA;
		if (status_t status = ReadExactly(file, at, entry, layout.sectionHeaderSize))
			return status;
		*out = DecodeSection(entry, layout);
		return B_OK;
	};

	// Very many sections keep the count and the name table's index in the first section header.
	SectionHeader first;
	if (status_t status = section(0, &first))
		return status;
	if (count == 0)
		count = first.size;
	if (namesIndex == kExtendedIndex) {
		size_t linkField = 8 + 4 * layout.word;
		// entry still holds the bytes of section 0 here, so no other section may be read before
		// this.
		namesIndex = Little(entry + linkField, 4);
	}
	// count is limited before it is multiplied, so the product cannot overflow. A count above the
	// limit fails the whole parse.
	if (count == 0 || count > kMaximumSections || namesIndex >= count ||
	    !Inside(tableOffset, count * entrySize, total))
		return B_BAD_DATA;

	SectionHeader names;
	if (status_t status = section(namesIndex, &names))
		return status;
	// A section of the no-bits type takes no space in the file, so its offset and size describe
	// nothing that could be read.
	if (names.type == kSectionNoBits || !Inside(names.offset, names.size, total))
		return B_BAD_DATA;
	if (names.size == 0)
		return B_ENTRY_NOT_FOUND;
	std::vector<char> nameTable(static_cast<size_t>(std::min(names.size, kMaximumNameTable)));
	if (status_t status = ReadExactly(file, names.offset, nameTable.data(), nameTable.size()))
		return status;

	const std::string wanted = resource_blob::kSectionName;
	// Section 0 is reserved by ELF and holds no content.
	for (uint64 index = 1; index < count; index++) {
		SectionHeader candidate;
		if (status_t status = section(index, &candidate))
			return status;
		// Compares the name with its terminating zero, 11 bytes, so ".resources2" does not match.
		// The size tests come first to keep the comparison inside the table, which may have been
		// cut at kMaximumNameTable.
		if (candidate.name >= nameTable.size() ||
		    nameTable.size() - candidate.name < wanted.size() + 1 ||
		    std::memcmp(nameTable.data() + candidate.name, wanted.c_str(), wanted.size() + 1) != 0)
			continue;
		if (candidate.type == kSectionNoBits || !Inside(candidate.offset, candidate.size, total) ||
		    candidate.size > std::numeric_limits<size_t>::max())
			return B_BAD_DATA;
		*sectionOffset = static_cast<off_t>(candidate.offset);
		*sectionSize = static_cast<size_t>(candidate.size);
		return B_OK;
	}
	return B_ENTRY_NOT_FOUND;
}

status_t ResourceImage::ParseBlob()
{
	using namespace resource_blob;
	// The section may be padded after the blob, never shorter than it claims.
	if (blob.size() < kHeaderSize || std::memcmp(blob.data(), kMagic, sizeof kMagic) != 0 ||
	    ReadLittle32(blob.data() + 8) != kVersion)
		return B_BAD_DATA;
	uint64 count = ReadLittle32(blob.data() + 12);
	// Dividing avoids an overflow and bounds the reserve below: a blob of 100 bytes has room for
	// (100 - 16) / 24 = 3 entries.
	if (count > (blob.size() - kHeaderSize) / kEntrySize)
		return B_BAD_DATA;
	resources.reserve(static_cast<size_t>(count));
	for (uint64 i = 0; i < count; i++) {
		const unsigned char* entry = blob.data() + kHeaderSize + i * kEntrySize;
		uint64 nameOffset = ReadLittle32(entry + 8);
		uint64 nameLength = ReadLittle32(entry + 12);
		uint64 dataOffset = ReadLittle32(entry + 16);
		uint64 dataSize = ReadLittle32(entry + 20);
		if (!Inside(nameOffset, nameLength, blob.size()) ||
		    !Inside(dataOffset, dataSize, blob.size()))
			return B_BAD_DATA;
		Resource resource;
		resource.type = ReadLittle32(entry);
		resource.id = static_cast<int32>(ReadLittle32(entry + 4));
		resource.name.assign(reinterpret_cast<const char*>(blob.data() + nameOffset),
		                     static_cast<size_t>(nameLength));
		// The name is copied, but the data stays in blob and is known by its offset, so blob must
		// live as long as the resources.
		resource.offset = static_cast<size_t>(dataOffset);
		resource.size = static_cast<size_t>(dataSize);
		resources.push_back(std::move(resource));
	}
	return B_OK;
}
