/*
 * Turns the lines of a resource definition into entries and packs those into one binary blob. Load
 * sets the lookup folders and hands each line to ParseLine, which picks it apart from left to
 * right with a LineReader and calls ReadFile where the data comes from a file. The first bad line
 * stops the load, and the entries of the lines before it stay. A second Load replaces the folders
 * but adds to the entries and inputs, so ids must be unique across loads. Blob can be called once
 * the entries are in.
 */
#include "ResourceDefinition.h"

#include <cctype>
#include <climits>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>

#include <ResourceBlobFormat.h>

namespace {

// Resources are read into memory whole; a fill larger than this is a typing error.
constexpr long long kMostFillBytes = 64ll << 20;

// Reads the words of one line: bare words, 'xxxx' type codes and "quoted" strings.
class LineReader {
public:
	// Keeps a reference to the text, not a copy, so the string must outlive the reader.
	explicit LineReader(const std::string& text) : text(text) {}

	bool AtEnd()
	{
		SkipBlanks();
		return position >= text.size();
	}

	// Ends at a blank or the end of the line and at nothing else, so a quote is part of the word.
	// False when no text is left.
	bool Word(std::string* word)
	{
		SkipBlanks();
		size_t start = position;
		while (position < text.size() && !std::isspace(static_cast<unsigned char>(text[position])))
			position++;
		*word = text.substr(start, position - start);
		return !word->empty();
	}

	bool TypeCode(uint32_t* type)
	{
		SkipBlanks();
		if (position + 6 > text.size() || text[position] != '\'' || text[position + 5] != '\'')
			return false;
		*type = 0;
		// The first character ends up in the highest byte: 'BMPX' becomes 0x424D5058. The cast
		// keeps a byte above 127 from being sign-extended over the characters before it.
		for (size_t i = 1; i <= 4; i++)
			*type = *type << 8 | static_cast<unsigned char>(text[position + i]);
		position += 6;
		return true;
	}

	bool Quoted(std::string* value, std::string* error)
	{
		SkipBlanks();
		if (position >= text.size() || text[position] != '"') {
			*error = "expected a quoted string";
			return false;
		}
		value->clear();
		// Starts on the opening quote, which the first step skips. Escape leaves the position on
		// the last character of its sequence, so this same step moves on to the next one.
		for (position++; position < text.size(); position++) {
			char c = text[position];
			if (c == '"') {
				position++;
				return true;
			}
			if (c != '\\') {
				value->push_back(c);
				continue;
			}
			// A backslash at the end of the line escapes nothing and counts as an unterminated
			// string.
			if (++position >= text.size())
				break;
			if (!Escape(value, error))
				return false;
		}
		*error = "unterminated string";
		return false;
	}

private:
	bool Escape(std::string* value, std::string* error)
	{
		switch (text[position]) {
		case 'n':
			value->push_back('\n');
			return true;
		case 't':
			value->push_back('\t');
			return true;
		case '"':
		case '\\':
			value->push_back(text[position]);
			return true;
		case 'x':
			// Takes exactly two digits, unlike C, where an escape runs on as long as digits
			// follow: \x41B is "A" and then "B".
			if (position + 2 < text.size() &&
			    std::isxdigit(static_cast<unsigned char>(text[position + 1])) &&
			    std::isxdigit(static_cast<unsigned char>(text[position + 2]))) {
				value->push_back(
				    static_cast<char>(std::stoi(text.substr(position + 1, 2), nullptr, 16)));
				position += 2;
				return true;
			}
			break;
		default:
			break;
		}
		*error = "unknown escape in string";
		return false;
	}

	void SkipBlanks()
	{
		while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position])))
			position++;
	}

	const std::string& text;
	size_t position = 0;
};

// Accepts a word that is a number as a whole and lies from low to high, both included. Base 0 lets
// the prefix choose the base: 0x1F is 31 and 010 is 8.
bool ParseInteger(const std::string& word, long long low, long long high, long long* value)
{
	if (word.empty())
		return false;
	size_t used = 0;
	try {
		*value = std::stoll(word, &used, 0);
	} catch (...) {
		// stoll throws when there are no digits or the number does not fit a long long; both count
		// as a bad word.
		return false;
	}
	// Rejects trailing text: "12ab" parses as 12 but uses two of its four characters.
	return used == word.size() && *value >= low && *value <= high;
}

bool ParseHex(const std::string& digits, std::vector<unsigned char>* data)
{
	// Blanks are dropped before pairing, so they may even split a pair: "0 a1 b" gives 0x0A and
	// 0x1B. Nothing is appended unless the digits are valid and even in number.
	std::string compact;
	for (char c : digits) {
		if (std::isspace(static_cast<unsigned char>(c)))
			continue;
		if (!std::isxdigit(static_cast<unsigned char>(c)))
			return false;
		compact.push_back(c);
	}
	if (compact.size() % 2 != 0)
		return false;
	for (size_t i = 0; i < compact.size(); i += 2)
		data->push_back(static_cast<unsigned char>(std::stoi(compact.substr(i, 2), nullptr, 16)));
	return true;
}

void AppendLittle32(std::vector<unsigned char>* data, uint32_t value)
{
	unsigned char bytes[4];
	resource_blob::WriteLittle32(bytes, value);
	data->insert(data->end(), bytes, bytes + 4);
}

} // namespace

bool ResourceDefinition::Load(const std::filesystem::path& file,
                              const std::vector<std::filesystem::path>& searchFolders,
                              std::string* error)
{
	std::ifstream in(file);
	if (!in) {
		*error = file.string() + ": cannot be read";
		return false;
	}
	folders.clear();
	// The definition's own folder comes first, so a file beside it wins over one of the same name
	// in a search folder.
	folders.push_back(file.parent_path());
	folders.insert(folders.end(), searchFolders.begin(), searchFolders.end());
	// The definition itself is an input too: a change to it must also trigger a rebuild.
	inputs.push_back(file);

	std::string line;
	for (int number = 1; std::getline(in, line); number++) {
		std::string lineError;
		if (!ParseLine(line, &lineError)) {
			*error = file.string() + ":" + std::to_string(number) + ": " + lineError;
			return false;
		}
	}
	return true;
}

bool ResourceDefinition::ParseLine(const std::string& line, std::string* error)
{
	LineReader reader(line);
	// AtEnd must be asked first: it makes sure that the line has a character for the search to
	// find. A '#' after a value is not a comment but an error.
	if (reader.AtEnd() || line[line.find_first_not_of(" \t")] == '#')
		return true;

	// Filled here and moved into the list at the very end, so a line that fails leaves no
	// half-made entry.
	ResourceEntry entry;
	std::string word;
	long long number = 0;
	if (!reader.TypeCode(&entry.type)) {
		*error = "the type must be four characters in single quotes";
		return false;
	}
	if (!reader.Word(&word) || !ParseInteger(word, INT32_MIN, INT32_MAX, &number)) {
		*error = "the id must be a 32-bit integer";
		return false;
	}
	entry.id = static_cast<int32_t>(number);
	if (!reader.Quoted(&entry.name, error))
		return false;
	std::string kind;
	// The result can be ignored: a missing kind leaves the word empty, which ends in the message
	// about kinds below.
	reader.Word(&kind);
	std::string value;
	if (kind == "int32" || kind == "uint32") {
		bool isSigned = kind == "int32";
		if (!reader.Word(&word) || !ParseInteger(word, isSigned ? INT32_MIN : 0,
		                                         isSigned ? INT32_MAX : UINT32_MAX, &number)) {
			*error = "expected a " + kind + " value";
			return false;
		}
		// Both kinds store the same four bytes for the same bit pattern: int32 -1 and uint32
		// 4294967295 each give FF FF FF FF.
		AppendLittle32(&entry.data, static_cast<uint32_t>(number));
	} else if (kind == "fill") {
		long long count = 0;
		long long byte = 0;
		std::string byteWord;
		if (!reader.Word(&word) || !ParseInteger(word, 0, kMostFillBytes, &count) ||
		    !reader.Word(&byteWord) || !ParseInteger(byteWord, 0, 255, &byte)) {
			*error = "fill needs a count and a byte value";
			return false;
		}
		entry.data.assign(static_cast<size_t>(count), static_cast<unsigned char>(byte));
	} else if (kind == "string" || kind == "hex" || kind == "file") {
		if (!reader.Quoted(&value, error))
			return false;
		// The hex and file branches do their work inside their conditions, and their bodies run on
		// failure only.
		if (kind == "string") {
			entry.data.assign(value.begin(), value.end());
			entry.data.push_back(0);
		} else if (kind == "hex" && !ParseHex(value, &entry.data)) {
			*error = "hex data needs pairs of hexadecimal digits";
			return false;
		} else if (kind == "file" && !ReadFile(value, &entry.data, error)) {
			return false;
		}
	} else {
		*error = "the kind must be file, string, hex, fill, int32 or uint32";
		return false;
	}
	if (!reader.AtEnd()) {
		*error = "unexpected text after the value";
		return false;
	}
	// Type and id together form the key; two resources may share a name, or an id under different
	// types.
	for (const ResourceEntry& existing : entries) {
		if (existing.type == entry.type && existing.id == entry.id) {
			*error = "a resource of this type and id is already defined";
			return false;
		}
	}
	entries.push_back(std::move(entry));
	return true;
}

bool ResourceDefinition::ReadFile(const std::string& name, std::vector<unsigned char>* data,
                                  std::string* error)
{
	std::filesystem::path wanted(name);
	std::vector<std::filesystem::path> candidates;
	// An absolute path is tried as it is, without the folders.
	if (wanted.is_absolute()) {
		candidates.push_back(wanted);
	} else {
		for (const std::filesystem::path& folder : folders)
			candidates.push_back(folder / wanted);
	}
	for (const std::filesystem::path& candidate : candidates) {
		std::ifstream in(candidate, std::ios::binary);
		if (!in)
			continue;
		// Binary mode keeps the bytes as they are on disk. The candidate that opened is recorded
		// as an input, not the name as written.
		data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
		inputs.push_back(candidate);
		return true;
	}
	*error = "file \"" + name + "\" not found";
	return false;
}

std::vector<unsigned char> ResourceDefinition::Blob() const
{
	using namespace resource_blob;
	std::vector<unsigned char> blob(kMagic, kMagic + sizeof kMagic);
	AppendLittle32(&blob, kVersion);
	AppendLittle32(&blob, static_cast<uint32_t>(entries.size()));
	// Offsets count from the start of the blob, so the payload begins after the header and the
	// whole table. The sizes used here must match the bytes actually written: each entry takes six
	// 32-bit words.
	size_t next = kHeaderSize + kEntrySize * entries.size();
	std::vector<unsigned char> payload;
	for (const ResourceEntry& entry : entries) {
		AppendLittle32(&blob, entry.type);
		AppendLittle32(&blob, static_cast<uint32_t>(entry.id));
		// Each offset is taken before its bytes are appended. With a name of 5 bytes and data of
		// 4, the name is at next, the data at next + 5 and the following name at next + 9, without
		// padding. Names have no terminating zero, so readers need the stored length.
		AppendLittle32(&blob, static_cast<uint32_t>(next + payload.size()));
		AppendLittle32(&blob, static_cast<uint32_t>(entry.name.size()));
		payload.insert(payload.end(), entry.name.begin(), entry.name.end());
		AppendLittle32(&blob, static_cast<uint32_t>(next + payload.size()));
		AppendLittle32(&blob, static_cast<uint32_t>(entry.data.size()));
		payload.insert(payload.end(), entry.data.begin(), entry.data.end());
	}
	blob.insert(blob.end(), payload.begin(), payload.end());
	return blob;
}
