/*
 * Builds binary test input as plain byte vectors. Blob writes a header, a table of fixed-size
 * records and then the names and data those records point to, while Elf places such a blob behind
 * an ELF header, followed by the section names and the section table. Both write their numbers
 * through Put, which patches or extends the vector. Elf can also report the offsets it chose, so a
 * caller can use Put again to change one field in the finished image.
 */
#pragma once

// Small ELF files made in memory: a resource section with a blob, and a section name table.
// Tests bend single fields of them to see that the reader refuses what does not hold together.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace resources_test {

struct BlobEntry {
	uint32_t type;
	int32_t id;
	std::string name;
	std::string data;
};

// Writes the low bytes of value in little-endian order, whatever the host's order: 0x0102 with
// width 2 becomes 02 01. Bytes already there are overwritten, and a vector that is too short grows
// with zeros.
inline void Put(std::vector<unsigned char>* bytes, size_t at, uint64_t value, size_t width)
{
	if (bytes->size() < at + width)
		bytes->resize(at + width);
	for (size_t i = 0; i < width; i++)
		(*bytes)[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

inline std::vector<unsigned char> Blob(const std::vector<BlobEntry>& entries)
{
	std::vector<unsigned char> blob = {'R', 'S', 'R', 'C', 'B', 'L', 'O', 'B'};
	Put(&blob, 8, 1, 4);
	Put(&blob, 12, entries.size(), 4);
	// Offsets count from the start of the blob; with two entries the payload starts at 16 + 48 =
	// 64.
	size_t payload = 16 + 24 * entries.size();
	for (size_t i = 0; i < entries.size(); i++) {
		const BlobEntry& entry = entries[i];
		size_t at = 16 + 24 * i;
		Put(&blob, at, entry.type, 4);
		Put(&blob, at + 4, static_cast<uint32_t>(entry.id), 4);
		Put(&blob, at + 8, payload, 4);
		Put(&blob, at + 12, entry.name.size(), 4);
		// In the first round this makes room for the whole record table, so inserting at the end
		// lands on the offset just recorded. Later rounds find the size already equal to payload.
		blob.resize(payload);
		blob.insert(blob.end(), entry.name.begin(), entry.name.end());
		payload += entry.name.size();
		Put(&blob, at + 16, payload, 4);
		Put(&blob, at + 20, entry.data.size(), 4);
		blob.insert(blob.end(), entry.data.begin(), entry.data.end());
		payload += entry.data.size();
	}
	return blob;
}

// Where the builder put things, so a test can bend them.
struct ElfLayout {
	size_t sectionTable;
	size_t sectionHeaderSize;
	size_t blobOffset;
	size_t namesOffset;
};

inline std::vector<unsigned char> Elf(const std::vector<unsigned char>& blob, bool is64 = true,
                                      const std::string& sectionName = ".resources",
                                      ElfLayout* layout = nullptr)
{
	const size_t word = is64 ? 8 : 4;
	const size_t headerSize = is64 ? 64 : 52;
	const size_t sectionHeaderSize = is64 ? 64 : 40;
	// The explicit length keeps each NUL, which a plain literal would lose. With the default name,
	// .resources starts at 1 and .shstrtab at 12.
	std::string names = std::string("\0", 1) + sectionName + std::string("\0", 1) + ".shstrtab" +
	                    std::string("\0", 1);
	size_t blobOffset = headerSize;
	size_t namesOffset = blobOffset + blob.size();
	// Rounds up to a multiple of 8: an end at 102 puts the table at 104.
	size_t table = (namesOffset + names.size() + 7) / 8 * 8;

	std::vector<unsigned char> file(table + 3 * sectionHeaderSize, 0);
	std::memcpy(file.data(),
	            "\x7f"
	            "ELF",
	            4);
	file[4] = is64 ? 2 : 1;
	file[5] = 1;
	file[6] = 1;
	Put(&file, 16, 2, 2);             // an executable
	Put(&file, 18, is64 ? 62 : 3, 2); // x86-64 or i386
	Put(&file, 20, 1, 4);
	Put(&file, 24 + 2 * word, table, word); // the section table
	size_t counts = 24 + 3 * word + 4;
	Put(&file, counts, headerSize, 2);
	Put(&file, counts + 6, sectionHeaderSize, 2);
	Put(&file, counts + 8, 3, 2);
	Put(&file, counts + 10, 2, 2);
	std::memcpy(file.data() + blobOffset, blob.data(), blob.size());
	std::memcpy(file.data() + namesOffset, names.data(), names.size());

	// Fields not written here stay zero from the vector's construction, and so does the whole of
	// header 0, the null section ELF requires.
	auto section = [&](size_t index, uint32_t name, uint32_t type, uint64_t offset, uint64_t size) {
		size_t at = table + index * sectionHeaderSize;
		Put(&file, at, name, 4);
		Put(&file, at + 4, type, 4);
		Put(&file, at + 8 + 2 * word, offset, word);
		Put(&file, at + 8 + 3 * word, size, word);
	};
	section(1, 1, 1, blobOffset, blob.size());
	section(2, static_cast<uint32_t>(2 + sectionName.size()), 3, namesOffset, names.size());
	if (layout != nullptr)
		*layout = {table, sectionHeaderSize, blobOffset, namesOffset};
	return file;
}

} // namespace resources_test
