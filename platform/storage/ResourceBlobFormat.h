#pragma once

// The layout of a resource blob, as the resource compiler writes it and BResources reads it back.
// Everything is little-endian; offsets count from the start of the blob.
//
//   header   magic[8] = "RSRCBLOB", uint32 version, uint32 count
//   entries  count times: uint32 type, int32 id, uint32 nameOffset, uint32 nameLength,
//            uint32 dataOffset, uint32 dataSize
//   then the names (not terminated) and the data, in any order.

#include <cstddef>
#include <cstdint>

namespace resource_blob {

constexpr char kMagic[8] = {'R', 'S', 'R', 'C', 'B', 'L', 'O', 'B'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 16;
constexpr size_t kEntrySize = 24;

// The ELF section of an executable that holds its blob.
constexpr const char* kSectionName = ".resources";

inline uint32_t ReadLittle32(const unsigned char* bytes)
{
	return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
	       static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

inline void WriteLittle32(unsigned char* bytes, uint32_t value)
{
	for (int i = 0; i < 4; i++)
		bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace resource_blob
