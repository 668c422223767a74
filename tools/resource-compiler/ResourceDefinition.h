#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One resource as a definition line gives it.
struct ResourceEntry {
	uint32_t type = 0;
	int32_t id = 0;
	std::string name;
	std::vector<unsigned char> data;
};

// A definition file: one resource per line,
//     <type> <id> <name> <kind> <value>
// type  four characters in single quotes ('BMPX'), id a decimal integer, name a quoted string;
// kind and value one of
//     file "path"      the bytes of a file, looked up beside the definition, then in the
//                      search folders
//     string "text"    the text with a terminating zero
//     hex "0a 1b ..."  bytes as hexadecimal digits, blanks between them allowed
//     int32 <n>        a little-endian 32-bit integer (uint32 alike)
//     fill <n> <byte>  n bytes of one value
// '#' starts a comment line; quoted strings know \" \\ \n \t and \xHH.
class ResourceDefinition {
public:
	// False with a message naming the line when the definition is wrong.
	bool Load(const std::filesystem::path& file,
	          const std::vector<std::filesystem::path>& searchFolders, std::string* error);

	const std::vector<ResourceEntry>& Entries() const { return entries; }
	// Every file the resources were read from, for the build's dependency list.
	const std::vector<std::filesystem::path>& Inputs() const { return inputs; }

	// The blob in the layout of ResourceBlobFormat.h.
	std::vector<unsigned char> Blob() const;

private:
	bool ParseLine(const std::string& line, std::string* error);
	bool ReadFile(const std::string& name, std::vector<unsigned char>* data, std::string* error);

	std::vector<std::filesystem::path> folders;
	std::vector<ResourceEntry> entries;
	std::vector<std::filesystem::path> inputs;
};
